#!/usr/bin/env bash
# A build for users (-DBUILD_TESTING=OFF), configured on this machine as on
# one without what only tests need: Qt6::Test is made unfindable, and the
# configuration must not look for it, for xcb-damage (the program itself
# links xcb) or for the SoundFont at all. Its targets are the program's own,
# no test and no benchmark.
# usage: build_for_users.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake -S "$source" -B "$work/build" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    --trace-expand --trace-redirect="$work/trace" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configuring without the tests"; }

# What our own files look for.
looked=$(grep -E "^$source/[^ ]*\([0-9]+\): +(find_package|pkg_check_modules|find_file|find_library)\(" "$work/trace" |
    sed 's/^[^ ]* *//')
echo "$looked"
grep -Eq 'Test|xcb-damage|TimGM6mb|sf2' <<<"$looked" && fail "a build for users looks for what only tests need"

targets=$(cmake --build "$work/build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' |
    grep -Ev '^(all|clean|depend|install.*|list_install_components|edit_cache|rebuild_cache|package.*)$|_autogen$|\.[ios]$')
echo "targets:" $targets
grep -Eq '^(tst_|bench|benchmarks$|window_log$|sound_tools$|yrne_testsupport$|yrne_resources$)' <<<"$targets" &&
    fail "a build for users has test or benchmark targets"
grep -qx yrne <<<"$targets" && grep -qx yrne-sound <<<"$targets" && grep -qx yrne-help <<<"$targets" ||
    fail "a build for users lacks the program, its sound module or its help viewer"
echo "PASS: build for users: the program's targets only, nothing only tests need"
