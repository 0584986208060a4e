#!/usr/bin/env bash
# Tests the browser build on this Debian machine: makes the page's zip with
# scripts/web.sh (the first run also builds Qt for WebAssembly), then checks
# it in Debian's Chromium (headless) and in WebKitGTK, the engine family of
# the iPad's Safari (its MiniBrowser, on an Xvfb display of its own), each
# driven through its WebDriver by tests/web/web-check.sh; then what a screen
# reader is told in the page while three suns are worked by keys in Chromium,
# by tests/web/reader-check.sh; then what Orca speaks of it, in a Chromium
# with its window (tests/web/orca-page.py). Ends with one line saying how it
# went. Runs on Debian 13, in the Debian 13 tree when this machine runs
# another release (scripts/cross-release.sh).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/scripts/cross-release.sh"
on_debian13_release "build-web" scripts/test-web.sh

mkdir -p "$source_dir/build-web"
"$source_dir/scripts/web.sh" | tee "$source_dir/build-web/artefacts.txt"
zip=$(tail -n 1 "$source_dir/build-web/artefacts.txt")

# The browsers and their WebDriver servers, Selenium to drive them, Xvfb for
# WebKitGTK's window, ImageMagick to read the screenshots' colours.
"$source_dir/scripts/install-deps.sh" chromium chromium-driver webkitgtk-webdriver \
    libwebkit2gtk-4.1-0 python3-selenium xvfb xauth imagemagick unzip

source "$source_dir/tests/xserver.sh"
open_session
trap end_session EXIT
start_xvfb "$work" 1920x1200x24

failed=()
for browser in chromium webkit; do
    echo "The page in $browser"
    "$source_dir/tests/web/web-check.sh" "$browser" "$zip" || failed+=("$browser")
done
echo "What a screen reader is told in the page while three suns are worked by keys"
"$source_dir/tests/web/reader-check.sh" "$zip" || failed+=("the live region")
echo "What Orca speaks of the page's live region in Chromium, as a sun is opened by keys"
/usr/bin/python3 "$source_dir/tests/web/orca-page.py" "$zip" || failed+=("Orca")
if [ ${#failed[@]} -eq 0 ]; then
    echo "Browser: the page passed its checks in Chromium and WebKitGTK, every step's news reached its live region, and Orca spoke it."
    exit 0
fi
echo "Browser: the page failed its checks in ${failed[*]} (the FAIL lines above)." >&2
exit 1
