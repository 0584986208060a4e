#!/usr/bin/env bash
# The browser part of the benchmarks: builds the page and its yardstick page
# (scripts/web.sh with PINNUVO_WEB_BENCH=1) and measures both in headless
# Chromium with bench/web.py, which writes bench/RESULTS.md's "In the
# browser" section. Runs in the Debian 13 tree on another release, with the
# checkout's bench/ folder mounted there.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/scripts/cross-release.sh"
on_debian13_release "build-web bench" scripts/bench-web.sh
PINNUVO_WEB_BENCH=1 "$source_dir/scripts/web.sh"
"$source_dir/scripts/install-deps.sh" chromium chromium-driver python3-selenium
python3 "$source_dir/bench/web.py" "$source_dir/build-web"
