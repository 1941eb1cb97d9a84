#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

PAQUETES=(cmake g++ make pkg-config
          qt6-base-dev libgl-dev
          libsqlite3-dev unixodbc-dev tdsodbc libsqliteodbc
          qt6-webengine-dev libxlsxwriter-dev unzip poppler-utils
          libgtest-dev libgmock-dev)

faltan=()
for p in "${PAQUETES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  echo "Instalando: ${faltan[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi

# no display is needed: the widget tests run on Qt's offscreen platform
export QT_QPA_PLATFORM=offscreen
# the viewer tests' embedded browser runs as root in CI
export QTWEBENGINE_DISABLE_SANDBOX=1
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
cd build
ctest --output-on-failure -j "$JOBS" "$@"
