# Where the cross-built files (Windows, the browser) are made; sourced by
# their scripts, not run. They are built with Debian 13's Qt 6.8 (a long-term
# release) and its cross tools (MinGW-w64, emscripten), and tested with its
# Wine 10 and browsers. On another release, on_debian13_release runs the
# calling script in the Debian 13 tree that make test-debian13 keeps, with
# the checkout's build folders $1 (a space-separated list) mounted there, so
# that what it makes lands where it always did, and with the folder of
# PINNUVO_QT_ARCHIVES mounted too; it prints the script's output with the
# tree's paths as this machine's, and exits with the script's status. On
# Debian 13 it returns and the script goes on here.
on_debian13_release() {
    local folders=$1 script=$2
    shift 2
    . /etc/os-release
    [ "${VERSION_ID:-}" != 13 ] || return 0
    echo "Running $script in the Debian 13 tree (Qt 6.8 and the cross tools of Debian 13)"
    local status=0 archives=
    if [ -n "${PINNUVO_QT_ARCHIVES:-}" ] && [ -d "$PINNUVO_QT_ARCHIVES" ]; then
        archives=$(cd "$PINNUVO_QT_ARCHIVES" && pwd)
    fi
    PINNUVO_DEBIAN13_MOUNT="$folders" PINNUVO_DEBIAN13_ARCHIVES="$archives" \
        "$source_dir/scripts/test-debian13.sh" "$script" "$@" |
        sed -u -e "s|/root/pinnuvo/|$source_dir/|g" -e '/^Debian 13: the command /d' ||
        status=$?
    exit "$status"
}

# Configures the build folder $1 with the cross-built Qt in $2 and the
# toolchain file $3, and the further CMake options given; a folder configured
# before from another place or with another Qt (the Debian 12 one, say)
# starts afresh.
configure_cross_build() {
    local build=$1 qt=$2 toolchain=$3
    shift 3
    if [ -f "$build/CMakeCache.txt" ] &&
        ! { grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$source_dir" "$build/CMakeCache.txt" &&
            grep -qF "$qt/" "$build/CMakeCache.txt"; }; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    "$qt/bin/qt-cmake" -S "$source_dir" -B "$build" -G Ninja \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DPINNUVO_BENCHMARKS=OFF "$@" >"$build/configure.log" 2>&1 || {
        tail -n 30 "$build/configure.log" >&2
        echo "Configuring the cross build in $build failed; the log is $build/configure.log" >&2
        exit 1
    }
}

# The Windows build folder $1 configured with the Qt for Windows in $2.
configure_windows_build() {
    local build=$1 qt=$2
    shift 2
    configure_cross_build "$build" "$qt" "$source_dir/packaging/windows/mingw-w64-x86_64.cmake" "$@"
}
