#!/bin/sh
# The .ts files hold every text the sources ask for, each one translated: lupdate run over the sources
# into copies changes nothing, and no entry is unfinished, vanished or obsolete.
set -eu
LUPDATE=$1
SOURCE=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$SOURCE"/translations/vesmora_*.ts; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    (cd "$SOURCE" && "$LUPDATE" -silent -no-obsolete -locations none app base schedule store ui tools -ts "$copy")
    if ! diff -u "$ts" "$copy"; then
        echo "$(basename "$ts"): not in step with the sources; run translations/update.sh and translate" >&2
        status=1
    fi
    if grep -n -E 'type="(unfinished|vanished|obsolete)"' "$ts" >&2; then
        echo "$(basename "$ts"): entries above are not translated" >&2
        status=1
    fi
done
exit $status
