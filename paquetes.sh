# Sourced by run.sh and test.sh: installs the Debian 12 packages that the build,
# the program and the tests need, when any is missing.
PAQUETES=(cmake g++ make pkg-config
          qt6-base-dev libgl-dev
          libsqlite3-dev unixodbc-dev tdsodbc libsqliteodbc
          qt6-webengine-dev libxlsxwriter-dev unzip poppler-utils
          libgtest-dev libgmock-dev
          xvfb xauth xdotool sqlite3)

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
