#!/usr/bin/env bash
# The user documents (README.md and docs/USING.md, the English and the Japanese manual
# page, the help file YRNE.HLP) are written by hand, each for its readers;
# where they state the same facts, they must state the same: the keys of the
# main window and of the Ico Menu strip, the settings keys and their
# defaults, and where the machine-wide store is looked for.
# usage: documents_agree.sh SOURCE_DIR
set -euo pipefail
src=$1
readme=$src/README.md
using=$src/docs/USING.md
man_en=$src/resources/man/yrne.1
man_ja=$src/resources/man/yrne.ja.1
help=$src/resources/help/YRNE.HLP
failed=0
differ() {
    echo "FAIL: $1"
    echo "  $2: $3"
    echo "  $4: $5"
    failed=1
}
# same WHAT NAME1 TEXT1 NAME2 TEXT2
same() { [ "$3" = "$5" ] || differ "$@"; }
plain() { sed 's/\\f[BIRP]//g; s/\\://g'; }
words() { tr -s ' ,' '\n\n' | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

# A README table's first column (its letters or keys), the table found by
# its heading row.
readme_column() {
    awk -v head="$1" '
        index($0, head) == 1 { on = 1; next }
        on && /^\|---/ { next }
        on && /^\|/ { split($0, cell, "|"); print cell[2]; next }
        on { exit }' "$readme" | tr -d '`'
}
# The letters a manual page gives in its key section (.TP then .B or .BR).
man_keys() {
    awk -v sect="$2" '
        $0 == ".SH " sect { on = 1; next }
        on && /^\.(SH|PP)/ { exit }
        on && prev == ".TP" { for (i = 2; i <= NF; i++) if ($i ~ /^[A-Z]$/) print $i }
        { prev = $0 }' "$1"
}
# The letters of a page of the help file ("## TITLE", then "K  what").
help_keys() {
    awk -v page="## $1" '
        $0 == page { on = 1; next }
        on && /^#/ { exit }
        on && /^[A-Z]  / { print $1 }' "$help"
}

readme_main=$(readme_column '| Key | Button |' | words)
readme_strip=$(readme_column '| Key | Picture |' | words)
same "the main window's keys" README "$readme_main" yrne.1 "$(man_keys "$man_en" KEYS | words)"
same "the main window's keys" README "$readme_main" yrne.ja.1 "$(man_keys "$man_ja" キー | words)"
same "the main window's keys" README "$readme_main" YRNE.HLP "$(help_keys 'メイン ウィンドウのキー' | words)"
same "the strip's keys" README "$readme_strip" YRNE.HLP "$(help_keys 'Ico Menu のキー' | words)"

# Settings keys with their defaults, one "Key=default" a key ("-" for none).
readme_settings=$(awk -F'|' '
    /^\| `\[(Position|MusicFile|Setup|Sound)\]`/ {
        gsub(/[` ]/, "", $3); gsub(/ /, "", $4)
        n = split($3, key, ","); split($4, value, ",")
        for (i = 1; i <= n; i++) {
            v = (i in value) ? value[i] : value[1]
            if (v == "none") v = "-"
            print key[i] "=" v
        }
    }' "$readme" | words)
help_settings=$(awk '
    /^# 設定ファイル/ { on = 1; next }
    on && /^# / { exit }
    on && /^[A-Za-z]+   */ {
        v = "-"
        if (match($0, /既定 [^）、]+/)) v = substr($0, RSTART + length("既定 "), RLENGTH - length("既定 "))
        print $1 "=" v
    }' "$help" | words)
same "the settings and their defaults" README "$readme_settings" YRNE.HLP "$help_settings"
readme_keys=$(sed 's/=[^ ]*//g' <<<"$readme_settings" | words)
for page in "$man_en" "$man_ja"; do
    keys=$(awk '/^\.SH (FILES|ファイル)/ { on = 1; next } on && /^\.SH/ { exit } on' "$page" | plain |
        grep -oE '\b((Main|SubMain|Setup)(With|Width|Height|Left|Top)|PlayFile|chkFullName|SoundFont)\b' | words)
    same "the settings keys" README "$readme_keys" "$(basename "$page")" "$keys"
done

# Where the machine-wide store is looked for, in this order.
order='XDG_CONFIG_DIRS <prefix>/etc/xdg /etc/xdg'
store_order() { grep -oE 'XDG_CONFIG_DIRS|<prefix>/etc/xdg|/etc/xdg' | awk '!seen[$0]++' | tr '\n' ' ' | sed 's/ $//'; }
same "the machine-wide store's folders" expected "$order" USING.md \
    "$(awk '/^## System information/ { on = 1; next } on && /^## / { exit } on' "$using" | store_order)"
same "the machine-wide store's folders" expected "$order" YRNE.HLP \
    "$(awk '/^# システム情報/ { on = 1; next } on && /^# / { exit } on' "$help" | store_order)"
for page in "$man_en" "$man_ja"; do
    same "the machine-wide store's folders" expected "$order" "$(basename "$page")" \
        "$(awk '/HKEY_LOCAL_MACHINE\.ini/ { on = 1; next } on && /^\.(TP|SH)/ { exit } on' "$page" |
            plain | store_order)"
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: the documents agree: main window keys ($readme_main), strip keys ($readme_strip)," \
    "$(wc -w <<<"$readme_settings") settings, the store's folders"
