#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

. ./paquetes.sh

# no display is needed: the widget tests run on Qt's offscreen platform
export QT_QPA_PLATFORM=offscreen
# the viewer tests' embedded browser runs as root in CI
export QTWEBENGINE_DISABLE_SANDBOX=1
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
cd build
ctest --output-on-failure -j "$JOBS" "$@"
