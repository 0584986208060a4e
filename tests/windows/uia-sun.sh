#!/usr/bin/env bash
# What a screen reader on Windows is told while a pupil works whole suns by
# keys: the portable program runs under Wine with tests/windows/uia-client.exe
# beside it, a UI Automation client that prints every focus change it receives
# with the element's name and description (as NVDA reads them). After each key
# the step's news must be in an element that a NEW focus change reached, as
# tests/reader-walk.sh lists, through three suns in a row.
# A failed check prints what the client read at that step and what is focused
# after it, and the run goes on to the next step. Every wait is bounded. A
# failed run ends with status 3 when UI Automation froze, else 1.
#
# Needs Wine 10 or later: Wine 8 (Debian 12) freezes Qt's provider as soon as a
# client reaches a child element, so there the check stops, unrun (status 77).
#
# Usage: uia-sun.sh ZIP CLIENT_EXE [SUNS]
# In the Wine prefix (WINEPREFIX) and on the X display (DISPLAY) that
# scripts/test-windows.sh sets up; without them it makes its own Xvfb and a
# fresh prefix in a scratch folder.
set -euo pipefail

zip=$(readlink -f "${1:?usage: uia-sun.sh ZIP CLIENT_EXE [SUNS]}")
client=$(readlink -f "${2:?usage: uia-sun.sh ZIP CLIENT_EXE [SUNS]}")
suns=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xserver.sh"
source "$here/wine.sh"
source "$here/../reader-walk.sh"

version=$("$wine_loader" --version 2>/dev/null || true)
major=$(sed -n 's/^wine-\([0-9]*\).*/\1/p' <<<"$version")
if [ -z "$major" ] || [ "$major" -lt 10 ]; then
    echo "uia-sun: not run: needs Wine 10 or later, this is ${version:-no Wine}" \
        "(Wine 8 freezes Qt's UI Automation provider when a client reaches a child element)" >&2
    exit 77
fi

open_session
client_pid=
own_prefix=
finish() {
    exec 5>&- 2>/dev/null || true
    # The client ends by itself once its input closes.
    [ -z "$client_pid" ] || kill "$client_pid" 2>/dev/null || true
    [ -z "$own_prefix" ] || wine_server -k 2>/dev/null || true
    end_session
}
trap finish EXIT
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
    start_xvfb "$work"
    new_prefix "$work/prefix"
    own_prefix=1
fi

out=$work/client.out

# --- What the client read ----------------------------------------------------

# The reader's news are the focus changes the client printed; a change is new
# when it reached another element than the one before it (by runtime id): a
# reader ignores a focus change to the element it already has.
news_count() { grep -c $'^focus\t' "$out" || true; }
news_after() {
    awk -F'\t' -v n="$1" '$1 == "focus" { fresh = ($5 != last); last = $5; if ($2 > n) print $3 "\t" $4 "\t" fresh }' "$out"
}
press() {
    # shellcheck disable=SC2086
    xdotool key --delay 150 $1
}
program_running() { kill -0 "$program_pid" 2>/dev/null; }
exercise_open() { timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null; }

lines() { grep -c "^$1"$'\t' "$out" || true; }
more_lines() { [ "$(lines "$1")" -gt "$2" ]; }
# The focused element now, as the client reads it when asked.
now_focused() {
    local before
    before=$(lines current)
    echo current >&5
    within 20 more_lines current "$before" || {
        touch "$work/frozen"
        echo "(the client did not answer)"
        return
    }
    grep $'^current\t' "$out" | tail -n 1 | awk -F'\t' '{ printf "\"%s\" \"%s\"", $3, $4 }'
}

# Ends a failed run: status 3 when UI Automation froze (the client's own call
# for the focused element got no answer), so that the caller can tell it from
# a step that was read wrong.
stop() {
    [ ! -e "$work/frozen" ] || exit 3
    exit 1
}

# --- The run ---------------------------------------------------------------

mkdir "$work/stick"
(cd "$work/stick" && unzip -q "$zip")
folder=$work/stick/Pinnuvo
[ -f "$folder/Pinnuvo.exe" ] || { echo "FAIL: the zip holds no Pinnuvo/Pinnuvo.exe"; exit 1; }
(cd "$folder" && exec "$wine_loader" Pinnuvo.exe) >"$work/program.log" 2>&1 &
program_pid=$!
start=$(timeout 60 xdotool search --sync --onlyvisible --name '^Dorvala$' | head -n 1) ||
    { echo "FAIL: the start window, Dorvala, did not appear"; exit 1; }

mkfifo "$work/client.in"
: >"$out"
"$wine_loader" "$client" <"$work/client.in" >"$out" 2>"$work/client.err" &
client_pid=$!
exec 5>"$work/client.in"
within 60 grep -q '^ready$' "$out" ||
    { echo "FAIL: the UI Automation client did not start: $(cat "$out" "$work/client.err")"; exit 1; }
echo "-- $version; the client listens; focused at the start: $(now_focused)"

xdotool windowfocus --sync "$start"
read_suns "$suns" exercise_open

echo "-- $((checks - failures)) of $checks checks passed; $(news_count) focus changes reached the client"
[ "$failures" -eq 0 ] || stop
