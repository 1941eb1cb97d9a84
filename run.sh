#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, creates the demo database on
# the first run (an existing one is never replaced) and opens the requisition
# window on it for the demo user. Arguments replace the parameter string,
# e.g.  ./run.sh "/?"
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no hay pantalla (DISPLAY vacío): la ventana de brisomar no se puede abrir." >&2
  echo "        Ejecútelo en una sesión gráfica, o bajo xvfb-run para probarlo." >&2
  exit 3
fi

. ./paquetes.sh

JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target brisomar sqlrun

BASE=build/bin/demo.db
if [ ! -e "$BASE" ]; then
  echo "Creando la base de demostración $BASE"
  build/bin/sqlrun --demo "$BASE" </dev/null >/dev/null
fi

if [ $# -gt 0 ]; then
  exec build/bin/brisomar "$@"
fi
exec build/bin/brisomar "@server=sqlite; @dbname=demo.db; @usuario=JUAN; @Password=; @ParametroAdicional=; @UsuarioLogeado=JUAN; @Caja=1;"
