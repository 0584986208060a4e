#!/usr/bin/env bash
# What a browser's screen reader is told while a pupil works three suns by
# keys in the page of make web, in Chromium: after each key, the step's news
# must be in the page's live region, once, as tests/reader-walk.sh lists for
# every reader check. The live region is read through tests/web/page.py,
# which keeps every line the program writes there; a line reads
# "[caption of a window the focus entered: ]name, description".
#
# Usage: reader-check.sh ZIP [SUNS]
set -euo pipefail

zip=$(readlink -f "${1:?usage: reader-check.sh ZIP [SUNS]}")
suns=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xserver.sh"
source "$here/session.sh"
source "$here/../reader-walk.sh"
open_session

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

news_once=1
news_count() { page heard "$work/heard"; }
news_after() {
    page heard "$work/heard" >/dev/null
    tail -n +"$(($1 + 1))" "$work/heard" | awk '{
        split_at = index($0, ", ")
        head = split_at ? substr($0, 1, split_at - 1) : $0
        parts = split(head, words, ": ")
        print words[parts] "\t" (split_at ? substr($0, split_at + 2) : "") "\t1" }'
}
press() {
    # shellcheck disable=SC2086
    page keys $1 >/dev/null
}
now_focused() {
    page heard "$work/heard" >/dev/null
    echo "(last said) \"$(tail -n 1 "$work/heard")\""
}
program_running() { [ "$(page message)" = "-" ]; }
exercise_open() { windows_are "Dorvala Form1"; }
stop() { exit 1; }

start_page_session chromium "$zip"
page size 1280 800 >/dev/null
page open >/dev/null
windows_are "Dorvala" || fail "the start window, Dorvala, did not show"
echo "-- the page is open; said at the start: $(now_focused)"
read_suns "$suns" exercise_open
echo "-- $((checks - failures)) of $checks checks passed; $(news_count) lines reached the live region"
[ "$failures" -eq 0 ] || stop
