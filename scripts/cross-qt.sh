#!/usr/bin/env bash
# Builds Qt for a cross target from Debian's own qt6-base source package, the
# same version as this machine's Qt, so that the host's moc, rcc and uic serve
# the cross build. Only what Pinnuvo and its tests use: Core, Gui, Widgets,
# Test and the target's platform plugin.
#
# Usage: cross-qt.sh TARGET            builds (or reuses) Qt for TARGET and
#                                      prints its prefix on its last line
#        cross-qt.sh --archive TARGET DIR
#                                      packs the finished prefix as
#                                      DIR/qt-TARGET-VERSION.tar.xz
# TARGET is a row of the table below: windows (64-bit, MinGW-w64) or web
# (WebAssembly, emscripten).
#
# The result is kept outside the checkout, in the target's cache folder
# ($PINNUVO_WINDOWS_CACHE or $PINNUVO_WEB_CACHE, by default
# /var/cache/pinnuvo/TARGET), and reused. It counts as made only when the
# stamp written after the install names this version and these options: an
# interrupted build resumes from its build folder, and its half-made install
# is removed and made again. With PINNUVO_QT_ARCHIVES=DIR, a prefix packed
# by --archive is unpacked from DIR in place of building, but only when the
# stamp inside it is the one this script would write.
#
# Needs root (apt-get) unless the packages and the Qt build are already there.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
archive_dir=
if [ "${1:-}" = --archive ]; then
    archive_dir=${3:?usage: cross-qt.sh --archive TARGET DIR}
    shift
fi
target=${1:?usage: cross-qt.sh TARGET}
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${version%%+*}
upstream=${upstream%%-*}

# Options every target shares: Qt's own tests, examples and benchmarks are
# not built; one compiler run for many sources (a unity build) saves a third
# of the time; the host's tools serve the build; and every module the program
# does not use is off.
options=(
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_UNITY_BUILD=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
case $target in
windows)
    cache=${PINNUVO_WINDOWS_CACHE:-/var/cache/pinnuvo/windows}
    triple=x86_64-w64-mingw32
    toolchain=$source_dir/packaging/windows/mingw-w64-x86_64.cmake
    configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")
    # Shared libraries, which the portable folder ships beside the program.
    # The tablet events stay off because Debian's source leaves out the
    # Wintab headers they need.
    options=(
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_SHARED_LIBS=ON
        "${options[@]}"
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
        -DFEATURE_tabletevent=OFF -DFEATURE_sessionmanager=OFF
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF -DFEATURE_system_zlib=OFF
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    )
    packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
    ;;
web)
    cache=${PINNUVO_WEB_CACHE:-/var/cache/pinnuvo/web}
    triple=wasm32-emscripten
    # Debian's emscripten ships its system libraries prebuilt in a frozen
    # cache, which a cache folder of our own (EM_CACHE) would hide.
    toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    configure=(emcmake cmake)
    # A page links Qt statically, single-threaded (a page served without
    # cross-origin isolation has no threads), built for size. The platform
    # plugin draws with OpenGL ES (WebGL), which stays on.
    options=(
        -DCMAKE_BUILD_TYPE=MinSizeRel
        -DBUILD_SHARED_LIBS=OFF
        "${options[@]}"
        -DFEATURE_thread=OFF
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    )
    packages=(emscripten)
    ;;
*)
    echo "cross-qt.sh: no target $target (windows or web)" >&2
    exit 2
    ;;
esac
# The stamp hashes the toolchain file, which comes with the packages.
"$source_dir/scripts/install-deps.sh" "${packages[@]}" dpkg-dev xz-utils
prefix=$cache/qt-$upstream
build=$cache/qt-build-$upstream
# The stamp reads "qt6-base <Debian version> for <target>: <options> <hash>";
# scripts/windows.sh reads the version and the options back from it.
stamp_text="qt6-base $version for $triple: ${options[*]} $(sha256sum "$toolchain" | cut -c1-16)"
stamp=$prefix/.pinnuvo-complete
archive_name=qt-$target-$version.tar.xz
finished() { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; }

if [ -n "$archive_dir" ]; then
    finished || { echo "No finished Qt for $target in $prefix to pack" >&2; exit 1; }
    mkdir -p "$archive_dir"
    tar -C "$cache" -cf - "qt-$upstream" | xz -T0 -6 >"$archive_dir/$archive_name.new"
    mv "$archive_dir/$archive_name.new" "$archive_dir/$archive_name"
    echo "$archive_dir/$archive_name"
    exit 0
fi

if finished; then
    echo "Reusing Qt $upstream for $target in $prefix"
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 8>"$cache/qt.lock"
if ! flock -n 8; then
    echo "Another run is building Qt in $cache; waiting for it." >&2
    flock 8
    if finished; then
        echo "$prefix"
        exit 0
    fi
fi

# A packed prefix whose stamp is this one is the same build: unpacked aside
# and moved in place, so that an interrupted unpack is never taken for Qt.
archive=${PINNUVO_QT_ARCHIVES:+$PINNUVO_QT_ARCHIVES/$archive_name}
if [ -n "$archive" ] && [ -f "$archive" ]; then
    if [ "$(tar -xJOf "$archive" "qt-$upstream/.pinnuvo-complete" 2>/dev/null)" = "$stamp_text" ]; then
        echo "Unpacking Qt $upstream for $target from $archive"
        rm -rf "$cache/unpack" "$prefix"
        mkdir -p "$cache/unpack"
        tar -C "$cache/unpack" -xJf "$archive"
        mv "$cache/unpack/qt-$upstream" "$prefix"
        rm -rf "$cache/unpack"
        finished || { echo "The unpacked Qt in $prefix has no stamp" >&2; exit 1; }
        echo "$prefix"
        exit 0
    fi
    echo "$archive was built with other options or another Qt; building Qt instead"
fi

# The source: a deb-src entry for this machine's own release on its own
# archive, in a sources list and package lists of our own, so that the
# system's apt configuration is left as it was. Each target's cache keeps its
# own copy, which the Windows licences are also read from.
sources=$cache/src
if [ ! -f "$sources/.unpacked-$version" ]; then
    . /etc/os-release
    repository=$(apt-get indextargets --format '$(REPO_URI)' "Codename: $VERSION_CODENAME" \
                     'Component: main' 'Identifier: Packages' 2>/dev/null | head -n 1)
    if [ -z "$repository" ]; then
        echo "No deb entry for $VERSION_CODENAME main in this machine's apt sources: Qt's source cannot be found." >&2
        exit 1
    fi
    apt_dir=$cache/apt
    mkdir -p "$apt_dir/lists/partial"
    echo "deb-src $repository $VERSION_CODENAME main" >"$apt_dir/sources.list"
    apt_options=(-o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
                 -o Dir::State::Lists="$apt_dir/lists" -o APT::Get::List-Cleanup=0 -o APT::Sandbox::User=root)
    echo "Fetching the source of qt6-base $version from $repository"
    apt-get "${apt_options[@]}" update -qq
    rm -rf "$sources"
    mkdir -p "$sources"
    (cd "$sources" && apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$version")
    (cd "$sources" && dpkg-source --no-check -x ./*.dsc qt6-base >/dev/null)
    touch "$sources/.unpacked-$version"
fi

echo "Building Qt $upstream for $target in $build (the first time takes a quarter to half an hour on two cores)"
"${configure[@]}" -S "$sources/qt6-base" -B "$build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${options[@]}" >"$cache/qt-configure.log" 2>&1 || {
    tail -n 30 "$cache/qt-configure.log" >&2
    echo "Configuring Qt failed; the log is $cache/qt-configure.log" >&2
    exit 1
}
cmake --build "$build" -j "${JOBS:-$(nproc)}" >"$cache/qt-build.log" 2>&1 || {
    grep -m 20 -B 2 -A 10 'error' "$cache/qt-build.log" >&2 || tail -n 30 "$cache/qt-build.log" >&2
    echo "Building Qt failed; the log is $cache/qt-build.log" >&2
    exit 1
}
rm -rf "$prefix"
cmake --install "$build" >"$cache/qt-install.log" 2>&1
echo "$stamp_text" >"$stamp"
echo "$prefix"
