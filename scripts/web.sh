#!/usr/bin/env bash
# Makes Pinnuvo for the browser, on Debian, in build-web/ (or $1):
#   Pinnuvo-<version>-web.zip   a folder Pinnuvo/ that any static web server
#                               serves as it is: index.html, the program's
#                               .js and .wasm, Qt's loader, the icons, the
#                               manifest and service worker that let a tablet
#                               keep it on its home screen and start it with
#                               no network, and the licences
# and prints the zip's path on its last line.
#
# Installs the Debian packages it needs (root, or sudo), builds Qt for
# WebAssembly the first time with scripts/cross-qt.sh (kept outside the
# checkout and reused) and builds the program with that Qt's qt-cmake and
# Debian's emscripten. With PINNUVO_WEB_BENCH=1 it also builds the yardstick
# page of make bench (bench/text_window.cpp) into $1/bench. PINNUVO_WERROR
# applies as in every other build. All of it happens on Debian 13, in the
# Debian 13 tree when this machine runs another release
# (scripts/cross-release.sh).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/scripts/cross-release.sh"
on_debian13_release "build-web" scripts/web.sh "$@"
build=$(mkdir -p "${1:-$source_dir/build-web}" && cd "${1:-$source_dir/build-web}" && pwd)

# What the Linux build needs (CMake, Ninja, Qt's host tools, the fonts the
# page carries), then emscripten, zip and ImageMagick for the large icon.
"$source_dir/scripts/install-deps.sh"
"$source_dir/scripts/install-deps.sh" emscripten zip imagemagick

# Qt for WebAssembly; the script's last line is its prefix.
"$source_dir/scripts/cross-qt.sh" web | tee "$build/qt-prefix.txt" | sed '$d'
qt=$(tail -n 1 "$build/qt-prefix.txt")
[ -x "$qt/bin/qt-cmake" ] || { echo "No Qt for WebAssembly in $qt" >&2; exit 1; }

# Qt finds emscripten under $EMSDK, joining it with the EMSCRIPTEN_ROOT of
# $EMSDK/.emscripten; Debian's emscripten is not laid out as an SDK, so a
# folder of our own gives Qt that view of /usr/share/emscripten.
export EMSDK=$build/emsdk
mkdir -p "$EMSDK"
ln -sfn /usr "$EMSDK/usr"
echo "EMSCRIPTEN_ROOT = '/usr/share/emscripten'" >"$EMSDK/.emscripten"
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

echo "Building Pinnuvo for the browser in $build"
bench=OFF
[ "${PINNUVO_WEB_BENCH:-}" != 1 ] || bench=ON
# Debian's Qt CMake files leave a static build's plugins to the program; the
# page needs Qt's WebAssembly platform and its JPEG reader linked in.
configure_cross_build "$build" "$qt" "$emscripten_toolchain" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DPINNUVO_BENCHMARKS=$bench \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF
targets=(pinnuvo)
[ "$bench" = OFF ] || targets+=(bench_text_window)
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# The page's folder.
folder=$build/Pinnuvo
rm -rf "$folder"
mkdir -p "$folder/licenze"
cp "$source_dir/packaging/web/index.html" "$source_dir/packaging/web/page.js" \
    "$source_dir/packaging/web/manifest.webmanifest" "$folder/"
cp "$build/src/pinnuvo.js" "$build/src/pinnuvo.wasm" "$build/src/qtloader.js" "$folder/"
cp "$source_dir/assets/icona.png" "$source_dir/assets/icona-128.png" "$folder/"
# The icons of a tablet's home screen (180 px for iPadOS, 192 and 512 for the
# manifest), from the largest one drawn. iPadOS fills a transparent icon's
# background with black: they lie on the page's own peach.
for size in 180 192 512; do
    convert "$source_dir/assets/icona-128.png" -resize "${size}x$size" -background '#FFE0C0' \
        -flatten -alpha off -strip "$folder/icona-$size.png"
done

# The licences: the program's own, with the GPL it is under; Qt's, whose
# WebAssembly platform and loader are under the GPL too, and the copyright of
# everything in Qt's source (the libraries built into the .wasm among them);
# the fonts the page carries.
qt_source=${PINNUVO_WEB_CACHE:-/var/cache/pinnuvo/web}/src/qt6-base
cp "$source_dir/packaging/copyright" "$folder/licenze/Pinnuvo.txt"
cp /usr/share/common-licenses/GPL-3 "$folder/licenze/GPL-3.0.txt"
if [ -f "$qt_source/debian/copyright" ]; then
    cp "$qt_source/debian/copyright" "$folder/licenze/Qt-copyright.txt"
else
    cp /usr/share/doc/qt6-base-dev/copyright "$folder/licenze/Qt-copyright.txt"
fi
cp /usr/share/doc/fonts-liberation2/copyright "$folder/licenze/LiberationSans.txt"
qt_version=$(cut -d ' ' -f 2 "$qt/.pinnuvo-complete")
qt_options=$(sed 's/^[^:]*: //; s/ [0-9a-f]*$//' "$qt/.pinnuvo-complete")
cat >"$folder/licenze/Qt.txt" <<EOF
Pinnuvo uses the Qt toolkit, version ${qt_version%%+*}, linked into pinnuvo.wasm, and
Qt's loader qtloader.js, under the GNU General Public License version 3
(GPL-3.0.txt). They are built from the source below with no change of ours.

Their source code is Debian's source package qt6-base, version
$qt_version, which Debian's archive keeps; on a Debian machine with
deb-src entries, get it with

    apt-get source qt6-base=$qt_version

It was built for WebAssembly with Debian's emscripten, $(dpkg-query -W -f='${Version}' emscripten),
and these CMake options:

$(echo "$qt_options" | fold -s -w 72 | sed 's/ *$//; s/^/    /')

Qt-copyright.txt lists the copyright holders and licences of everything in
that source, including the libraries built into pinnuvo.wasm (FreeType,
HarfBuzz, libjpeg, libpng, zlib, PCRE2 and others). The page's text is
drawn with Liberation Sans (LiberationSans.txt, SIL Open Font License).
EOF

# The service worker, last: the digest of everything else in the folder
# changes it whenever a file does, so that browsers take up a rebuilt folder
# even under the same version.
digest=$(cd "$folder" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum)
sed "s/@VERSION@/$version/; s/@DIGEST@/sha256 ${digest%% *}/" \
    "$source_dir/packaging/web/service-worker.js" >"$folder/service-worker.js"

zip=$build/Pinnuvo-$version-web.zip
rm -f "$zip"
(cd "$build" && zip -q -r -X "$zip" Pinnuvo)

echo "The page's folder (serve Pinnuvo/ from any web server; .wasm as application/wasm):"
echo "$zip"
