#!/usr/bin/env bash
# The Debian package that make deb builds, from this build tree: its
# dependencies (the shared libraries, the fonts, a SoundFont), its
# recommendation, its files, every file under /etc a conffile, no
# maintainer script, and lintian's checks without an error or a warning
# (when lintian is installed).
# usage: deb_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/yrne_*.deb)
echo "built $(basename "$deb")"
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = yrne ] || fail "package name $(field Package)"
depends=$(field Depends)
for need in libqt6widgets6 libqt6dbus6 libfluidsynth3 libsndfile1 libsdl2-2.0-0 \
    fonts-ipafont-gothic fonts-ipafont-mincho timgm6mb-soundfont; do
    [[ $depends == *"$need"* ]] || fail "Depends lacks $need: $depends"
done
[[ $(field Recommends) == *hardinfo* ]] || fail "does not recommend hardinfo"
[[ $(field Suggests) == "fluid-soundfont-gm, fluid-soundfont-gs" ]] ||
    fail "suggests \"$(field Suggests)\", not the fluid SoundFonts"

dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/lib/yrne/yrne ./usr/lib/yrne/yrne-sound.so ./usr/lib/yrne/yrne-help ./usr/lib/yrne/YRNE.HLP \
    ./etc/xdg/YRNE/HKEY_LOCAL_MACHINE.ini ./usr/share/yrne/MEDIA/Canyon.mid ./usr/share/applications/io.github.yrne.yrne.desktop \
    ./usr/share/metainfo/io.github.yrne.yrne.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/io.github.yrne.yrne.svg \
    ./usr/share/icons/hicolor/48x48/apps/io.github.yrne.yrne.png ./usr/share/man/man1/yrne.1.gz \
    ./usr/share/man/ja/man1/yrne.1.gz ./usr/share/doc/yrne/copyright ./usr/share/doc/yrne/changelog.gz; do
    grep -q " $f\$" "$work/contents" || fail "no $f in the package"
done
grep -q ' ./usr/bin/yrne -> ../lib/yrne/yrne$' "$work/contents" || fail "no relative link usr/bin/yrne"

dpkg-deb -e "$deb" "$work/control"
etc=$(awk '$1 ~ /^-/ && $6 ~ /^\.\/etc\// {print substr($6, 2)}' "$work/contents" | sort)
listed=$(sort "$work/control/conffiles" 2>/dev/null || true)
[ "$etc" = "$listed" ] || fail "conffiles ($listed) are not the files under /etc ($etc)"
# The only shared object is the program's private module: nothing to run
# ldconfig for, and nothing else to do at installation.
for script in preinst postinst prerm postrm; do
    [ ! -e "$work/control/$script" ] || fail "the package has a $script: $(cat "$work/control/$script")"
done

dpkg-deb -x "$deb" "$work/root"
file "$work/root/usr/lib/yrne/yrne" | grep -q ', stripped' || fail "the program is not stripped"
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
        { cat "$work/lintian.log"; fail "lintian"; }
    echo "lintian: no error, no warning"
else
    echo "lintian is not installed: not checked"
fi
echo "PASS: package yrne: Depends $depends; Recommends $(field Recommends)"
