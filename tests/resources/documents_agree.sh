#!/usr/bin/env bash
# The user documents (docs/USING.md, the English and the Japanese manual
# page, the help file YRNE.HLP) tell in their own words where the
# machine-wide store is looked for; they must tell the same order. The keys,
# settings and options are written into them from one source (scripts/facts,
# checked by tst_facts_current).
# usage: documents_agree.sh SOURCE_DIR
set -euo pipefail
src=$1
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
echo "PASS: the documents agree on the store's folders: $order"
