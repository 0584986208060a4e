#!/usr/bin/env bash
# Checks the page of make web in one browser engine (chromium or webkit),
# driven through WebDriver by tests/web/page.py, which only drives the page
# and reads it; this script judges. Works from the zip, unpacked and served
# on 127.0.0.1 by tests/web/serve.py, as a school's server would serve it:
#   1. the start window shows with the focus on centre "0";
#   2. SPACE and ENTER alone choose the centre 7 and open the exercise;
#      a whole sun is then worked by taps alone (a touch pointer);
#   3. "Nuovo sole" by a tap, and the next sun worked by keys, from wrong
#      results through their correction to the celebration;
#   4. "Istruzioni" stays switched off as on the desktop; "Esco" closes the
#      exercise; "Autore" opens modal over the start window, which takes no
#      tap meanwhile, and ENTER closes it;
#   5. at each size a tablet, a Chromebook and a whiteboard give the page,
#      every window of the program lies inside it;
#   6. the close box closes the exercise in the middle of a sun; "Esci"
#      ends the program and the page says so and offers to start
#      again; the page kept only its service worker's cache, named for the
#      version, and asked for nothing but its own files;
#   7. with the server stopped, the page starts from that cache; a sun by the
#      digits of the numeric keypad.
# A sun is judged from the colours of the result boxes, as every other check
# of the real program does (tests/sun.sh), here in the page's screenshots.
# Every wait is bounded. Needs DISPLAY for webkit.
set -euo pipefail

browser=${1:?usage: web-check.sh chromium|webkit ZIP}
zip=$(readlink -f "${2:?usage: web-check.sh chromium|webkit ZIP}")
version=$(basename "$zip" -web.zip) version=${version#Pinnuvo-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xserver.sh"
source "$here/../sun.sh"
source "$here/session.sh"
open_session
checks=0

# Fails the check, leaving the page as it then was in build-web.
fail() {
    echo "FAIL ($browser): $*" >&2
    [ -n "${failing:-}" ] || { failing=1 page shot "$here/../../build-web/failure-$browser.png" >/dev/null; } || true
    exit 1
}
ok() {
    checks=$((checks + 1))
    echo "ok ($browser): $*"
}

start_page_session "$browser" "$zip"

# sun.sh's walk reads the page's screenshots and works the page.
shot() { page shot "$work/form.png" >/dev/null; }
answer() { page keys $(grep -o . <<<"$1") Return >/dev/null; }
answer_by_taps() {
    local digit
    for digit in $(grep -o . <<<"$1"); do page tap "$digit" >/dev/null; done
    page tap Avanti >/dev/null
}
# The colour of the pixel $2,$3 of the screenshot $1, as #RRGGBB.
colour_at() {
    convert "$1" -format "#%[hex:p{$2,$3}]" info: | cut -c 1-7
}
# Waits until the control named $1 in the frontmost window shows in the
# colour $2 a fifth of the way in from its left edge, clear of its border
# and of its caption.
control_colour_is() {
    local deadline=$((SECONDS + 60)) x y w h
    IFS=, read -r x y w h <<<"$(page place "$1")"
    x=$((x + w / 5)) y=$((y + h / 2))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot
        [ "$(colour_at "$work/form.png" "$x" "$y")" = "$2" ] && return 0
        sleep 0.2
    done
    return 1
}

# --- 1. The start window -----------------------------------------------------
page size 1280 800 >/dev/null
page open >/dev/null
windows_are "Dorvala" || fail "the start window, Dorvala, did not show alone"
[ "$(page message)" = "-" ] || fail "the page shows its message over the program"
# The curtains open over the buttons first; then "0" has the focus colour.
control_colour_is 0 '#FFC080' || fail "the focus is not on centre \"0\" once the curtains have opened"
ok "the start window shows, with the focus on centre \"0\""

# --- 2. Scanning, then a sun by taps ----------------------------------------
page keys space space space space space space space Return >/dev/null
page keys Return >/dev/null
windows_are "Dorvala Form1" || fail "SPACE and ENTER alone did not open the exercise"
ok "seven SPACEs, ENTER and ENTER chose the centre 7 and opened the exercise"
answer() { answer_by_taps "$1"; }
results=$(work_sun "$driver_pid") || fail "no whole sun by taps"
ok "a whole sun worked by taps alone, in $results results (the completed sun blinks)"

# --- 3. "Nuovo sole", and a sun by keys -----------------------------------------
page tap "Nuovo sole" >/dev/null
within 30 eval 'shot; [ "$(pixels "#FFFFC0")" -eq 0 ]' || fail "\"Nuovo sole\" did not start a new sun"
answer() { page keys $(grep -o . <<<"$1") Return >/dev/null; }
results=$(work_sun "$driver_pid") || fail "no whole sun by keys"
ok "\"Nuovo sole\" by a tap, then a sun worked by keys, wrong results corrected, in $results results"

# --- 4. The modal windows, "Esco" -------------------------------------------
# "Istruzioni" is switched off, as on the desktop: a tap on it opens nothing
# that would hold up the tap on "Esco" that follows.
page tap Istruzioni >/dev/null
page tap Esco >/dev/null
windows_are "Dorvala" || fail "\"Esco\" did not close the exercise"
ok "\"Istruzioni\" stays switched off, and \"Esco\" closed the exercise"
page tap Autore >/dev/null
windows_are "Dorvala Autore" || fail "\"Autore\" did not open its window"
# A tap on the centre 5 of the start window, beneath, must not choose it.
# The tap takes the keyboard to the start window a moment, until the page
# gives it back.
page tap 5 >/dev/null
within 10 eval '[ "$(page keyboard)" = Autore ]' || fail "after a tap on the start window, the keys reach $(page keyboard), not \"Autore\""
page keys Return >/dev/null
windows_are "Dorvala" || fail "ENTER did not close the author window"
[ "$(page has "Sole del 7")" = yes ] && [ "$(page has "Sole del 5")" = no ] ||
    fail "the start window took a tap while \"Autore\" was open"
ok "\"Autore\" opened modal over the start window and closed"

# --- 5. The page's sizes -------------------------------------------------------
page keys Return Return >/dev/null
windows_are "Dorvala Form1" || fail "ENTER ENTER did not open the exercise again"
for size in 1024x768 768x1024 1366x768 1920x1080 1280x800; do
    [ "$(page size "${size%x*}" "${size#*x}")" = "${size%x*} ${size#*x}" ] ||
        fail "the page could not be made $size"
    within 10 eval '
        windows=$(page windows)
        for window in $windows; do
            read -r x y w h <<<"$(tr "," " " <<<"${window%%:*}")"
            [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "${size%x*}" ] &&
                [ $((y + h)) -le "${size#*x}" ] || exit_code=1
        done
        [ -z "${exit_code:-}" ] || { unset exit_code; false; }' ||
        fail "at $size a window lies outside the page: $windows"
done
ok "at 1024x768, 768x1024, 1366x768 and 1920x1080 every window lies inside the page"

# --- 6. The end, and what the page kept -------------------------------------
page close >/dev/null
windows_are "Dorvala" || fail "the close box did not close the exercise"
ok "the exercise window's close box closed it in the middle of a sun"
# Each change of the page's size closed the start window's curtains again,
# and a tap on a curtain reaches no button: "Esci" waits until the window
# stands still.
stands_still 60 || fail "the start window's curtains did not open after the page's last change of size"
page tap Esci >/dev/null
within 30 eval '[ "$(page message)" = "Pinnuvo è terminato." ]' ||
    fail "after \"Esci\" the page does not say that Pinnuvo has ended"
ok "\"Esci\" ended the program, and the page offers to start again"
[ "$(page worker)" = "${url}service-worker.js" ] || fail "no service worker of the page's own is active"
kept=$(page kept)
[ "$kept" = "cookies=0 local=0 session=0 indexeddb=0 caches=pinnuvo-$version" ] || fail "the page kept: $kept"
sort -u "$work/requests" | while read -r path; do
    path=${path%%\?*}
    [ "$path" = / ] && path=/index.html
    [ -f "$site$path" ] || { echo "$path"; }
done >"$work/foreign"
[ ! -s "$work/foreign" ] || fail "the page asked for what is not its own: $(tr '\n' ' ' <"$work/foreign")"
ok "the page kept nothing but the cache pinnuvo-$version and asked only for its own files ($(sort -u "$work/requests" | wc -l) of them)"
if [ "$browser" = chromium ]; then
    [ "$(page installable)" = yes ] || fail "Chromium would not install the page: $(page installable)"
    ok "Chromium would install the page on a home screen"
fi

# --- 7. With no network --------------------------------------------------------
kill "$server_pid"
within 10 eval '! kill -0 "$server_pid" 2>/dev/null' || fail "the web server did not stop"
page reload >/dev/null
windows_are "Dorvala" || fail "with no server, the start window, Dorvala, did not show alone"
control_colour_is 0 '#FFC080' || fail "with no server, the focus is not on centre \"0\""
# This time the digits come from the numeric keypad.
page keys KP_7 Return Return >/dev/null
windows_are "Dorvala Form1" || fail "with no server, 7 ENTER ENTER on the numeric keypad did not open the exercise"
answer() { page keys $(sed 's/./KP_& /g' <<<"$1") Return >/dev/null; }
results=$(work_sun "$driver_pid") || fail "with no server, no whole sun by the numeric keypad"
ok "with the server stopped, the page started again from its worker's cache, and a sun was worked on the numeric keypad in $results results"
page quit >/dev/null
echo "$browser: all $checks checks of the page passed"
