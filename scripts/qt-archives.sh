#!/usr/bin/env bash
# Packs each finished cross-built Qt (scripts/cross-qt.sh) into
# build-qt-archives/qt-TARGET-VERSION.tar.xz, with its top folder and stamp
# file as the cache keeps them, for a folder that PINNUVO_QT_ARCHIVES names:
# a later run on a new machine unpacks it in place of building. A target not
# built yet is skipped. Runs in the Debian 13 tree on another release, where
# the caches are.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/scripts/cross-release.sh"
on_debian13_release "build-qt-archives" scripts/qt-archives.sh
packed=0
for target in windows web; do
    if "$source_dir/scripts/cross-qt.sh" --archive "$target" "$source_dir/build-qt-archives"; then
        packed=$((packed + 1))
    fi
done
echo "Packed $packed Qt builds into $source_dir/build-qt-archives"
