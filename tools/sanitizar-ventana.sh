#!/usr/bin/env bash
# A scripted clerk drives the real requisition window, built with
# AddressSanitizer and UndefinedBehaviorSanitizer by tools/sanitizar.sh
# (build-asan/), on an Xvfb of its own, RONDAS times. Each round starts the
# program on a scratch copy of the demo database (with 1,000 more articles
# and a work order 000100000888X of 1,000 inputs) and, through real keys
# and clicks (xdotool):
#   types two lines and saves them (F4), closes the print preview (Escape);
#   types a line, leaves its cell with Escape, cancels it (F9, Sí);
#   starts a new requisition (F2);
#   shows the first pending requisition's origin voucher ("Ver Comprobante
#   Origen", the embedded browser) and closes it (Salir);
#   loads the first pending requisition (double click) and deletes it
#   (BORRAR: F3, Sí);
#   loads the work order's 1,000 inputs ("Orden de Trabajo") and cancels;
#   changes the user ("Cambiar Usuario": ANA, demo) and closes the window
#   (CERRAR, F8).
# A round stops at its first step that fails. A round is good when the
# program ended with status 0, said nothing of a sanitizer, an abort or an
# uncaught exception, left no sanitizer report and no abnormal end in its
# DNERR.LOG, and every step found the window it waited for. It is a
# developer's run, not part of the test suite.
#
#   tools/sanitizar-ventana.sh [--jobs N] [--rondas N] [--sin-construir]
#
# --jobs N          parallel compile jobs (6 by default)
# --rondas N        how many rounds (50 by default)
# --sin-construir   uses build-asan/ as it stands
# The X server is started with -noreset: a server that resets when its last
# client leaves refuses the next round's window while it does.
# UndefinedBehaviorSanitizer of this compiler writes its reports to the
# program's standard error, not to log_path: each round's standard error is
# kept (programa.log) and read as well as the report files. Everything is
# kept in the folder the script names at the end (SANITIZAR_LOGS to choose
# it). Exit status 0 when every round was good.
set -uo pipefail
cd "$(dirname "$0")/.."

JOBS=6
RONDAS=50
CONSTRUIR=1
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) JOBS="$2"; shift 2 ;;
    --rondas) RONDAS="$2"; shift 2 ;;
    --sin-construir) CONSTRUIR=0; shift ;;
    *) sed -n '2,/^# it\. Exit status/p' "$0" >&2; exit 2 ;;
  esac
done

. ./paquetes.sh
B=build-asan
if [ "$CONSTRUIR" = 1 ]; then
  tools/sanitizar.sh --jobs "$JOBS" --sin-suite --sin-inicios >/dev/null || { echo "la construcción falló"; exit 1; }
fi
[ -x "$B/bin/brisomar" ] && [ -x "$B/bin/sqlrun" ] || { echo "falta $B/bin/brisomar: tools/sanitizar.sh lo construye"; exit 1; }

LOGS="${SANITIZAR_LOGS:-$(mktemp -d /tmp/sanitizar-ventana.XXXXXX)}"
mkdir -p "$LOGS/informes"
# As tools/sanitizar.sh, which says why each option is there.
export ASAN_OPTIONS="detect_leaks=0:new_delete_type_mismatch=0:handle_abort=1:detect_stack_use_after_return=1:log_path=$LOGS/informes/asan:log_exe_name=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/sanitizar.supp:log_path=$LOGS/informes/ubsan:log_exe_name=1"
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# The X server, kept for the whole run.
mkfifo "$LOGS/pantalla"
exec {tubo}<>"$LOGS/pantalla"
Xvfb -displayfd "$tubo" -noreset -nolisten tcp -screen 0 1280x1024x24 >"$LOGS/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
read -r -t 20 numero <&"$tubo" || { echo "Xvfb no dijo su pantalla"; exit 1; }
export DISPLAY=":$numero"

# The database every round starts from.
molde="$LOGS/molde"
rm -rf "$molde" && mkdir -p "$molde"
"$B/bin/sqlrun" --demo "$molde/demo.db" </dev/null >/dev/null || exit 1
{
  echo "UPDATE TA_USUARIOS SET CHKBRISOMARSINOT = 1 WHERE NOMBRE = 'JUAN'"
  echo GO
  echo "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, UNEGOCIO, APROBADO, FINALIZADA, ANULADA, ANTICIPO) VALUES ('OT', '000100000888X', 0, '11301001', 'Cliente Demo S.A.', '20240310', '   1', 1, 0, 0, 0)"
  echo GO
  for ((i = 1; i <= 1000; i++)); do
    a=$(printf 'ART%05d' "$i")
    echo "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, IDTIPO, CODIGOBARRA, PRESENTACION, COSTO, SUSPENDIDO, SUSPENDIDOC, USASERIE, USALOTE, PERECEDERO, USATALLE, PIDEEQUIVALENCIA, PESABLE, EXENTO, TASAIVA, ENCOMODATO) VALUES ('$a', 'Articulo de paseo $i', 'UN', 'FIJ', '$(printf '779%010d' "$i")', 'Unidad', $((1 + i % 50)), 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0)"
    echo "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDARTICULO, IDLISTA, TIPOLISTA, CONIVA) VALUES ('$a', 'L1', 'V', 0)"
    echo "INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('$a', 'UN', '0001', $((5000 + i % 100)))"
    echo "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) VALUES ('OT', '000100000888X', 0, $i, '$a', 'Insumo $i', 'UN', $((2 + i % 5)), 1)"
  done
  echo GO
} | "$B/bin/sqlrun" "$molde/demo.db" >"$LOGS/molde.log" 2>&1 || { echo "la base del paseo no se armó: $LOGS/molde.log"; exit 1; }

parametros() {
  echo "@server=sqlite; @dbname=$1/demo.db; @usuario=JUAN; @Password=; @ParametroAdicional=; @UsuarioLogeado=JUAN; @Caja=1;"
}

# ---- the clerk ---------------------------------------------------------------
teclas() { xdotool key --delay 40 "$@"; }
escribe() { xdotool type --delay 40 "$1"; }
# The titles of the program's visible windows, one a line.
ventanas() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$programa" 2>/dev/null); do xdotool getwindowname "$id" 2>/dev/null; done
}
# Waits up to $2 seconds (30) for a window of the program whose title
# matches $1.
espera() {
  local hasta=$((SECONDS + ${2:-30}))
  while ((SECONDS < hasta)); do
    ventanas | grep -qE "$1" && return 0
    kill -0 "$programa" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Waits up to $2 seconds (30) until no window of the program has a title
# matching $1.
espera_fin() {
  local hasta=$((SECONDS + ${2:-30}))
  while ((SECONDS < hasta)); do
    ventanas | grep -qE "$1" || return 0
    sleep 0.2
  done
  return 1
}
# Waits up to $1 seconds until the requisition window is the program's only
# window, for a second.
sola() {
  local hasta=$((SECONDS + $1))
  while ((SECONDS < hasta)); do
    if [ "$(ventanas | wc -l)" = 1 ]; then
      sleep 1
      [ "$(ventanas | wc -l)" = 1 ] && return 0
    fi
    kill -0 "$programa" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
# Waits up to $2 seconds (30) until the window with the keyboard is one of
# the program's whose title matches $1: keys typed before that are lost.
activa() {
  local hasta=$((SECONDS + ${2:-30})) id
  while ((SECONDS < hasta)); do
    id=$(xdotool getwindowfocus 2>/dev/null)
    [ -n "$id" ] && xdotool getwindowname "$id" 2>/dev/null | grep -qE "$1" && return 0
    kill -0 "$programa" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
falla() { echo "paso fallido: $*" >>"$dir/pasos.log"; }

# Places in the requisition window, which opens over the whole screen
# (1280x1024, no window manager): the first row of the pending list and the
# toolbar's "Cambiar Usuario" and "Ver Comprobante Origen", the
# promised-date box; the voucher
# viewer's "Salir" (the viewer opens at the screen's corner). Measured on
# screenshots.
PENDIENTE="80 120"
USUARIO="508 36"
VER="574 36"
FECHA="672 554"
SALIR="625 26"

ronda() {
  activa "^Solicitud" 180 || { falla "la ventana no se abrió"; return; }
  sleep 1
  # two lines typed and saved, the print preview closed (a click puts the
  # keyboard in the promised-date box: keys typed while the window still
  # sets its focus go nowhere)
  xdotool mousemove $FECHA click 1
  sleep 0.5
  escribe 20/12/2026; teclas alt+a
  escribe TOR840; teclas Return; escribe 2; teclas Return Return Return Return Return Return Return Return Return Home
  escribe GUANIT; teclas Return; escribe 1; teclas Return
  teclas F4
  if espera "^Solicitud 0" 120; then
    teclas Escape
    espera_fin "^Solicitud 0" || { falla "la vista previa no se cerró"; return; }
  else
    { falla "la vista previa de GRABAR"; return; }
  fi
  sleep 1
  # a line typed, its cell left with Escape, the requisition cancelled
  xdotool mousemove $FECHA click 1
  sleep 0.5
  escribe 21/12/2026; teclas alt+a
  escribe ARA10; teclas Return Escape F9
  if espera "^Aviso al Operador" 30; then teclas alt+s; else { falla "la pregunta de CANCELAR"; return; }; fi
  espera_fin "^Aviso al Operador" || { falla "la pregunta de CANCELAR no se cerró"; return; }
  teclas F2
  sleep 1
  # the first pending requisition's origin voucher shown ("Ver Comprobante
  # Origen", an embedded browser) and closed (Salir)
  xdotool mousemove $PENDIENTE click 1
  sleep 1
  xdotool mousemove $VER click 1
  if espera "^Detalle del Comprobante" 120; then
    sleep 2
    xdotool mousemove $SALIR click 1
    espera_fin "^Detalle del Comprobante" 60 || { falla "el visor no se cerró"; return; }
  else
    { falla "Ver Comprobante Origen"; return; }
  fi
  sleep 1
  # the first pending requisition loaded and deleted
  xdotool mousemove $PENDIENTE click --repeat 2 --delay 80 1
  sleep 2
  teclas F3
  if espera "^Atenci" 30; then teclas alt+s; else { falla "la pregunta de BORRAR"; return; }; fi
  espera_fin "^Atenci" || { falla "la pregunta de BORRAR no se cerró"; return; }
  sleep 1
  # the work order's 1,000 inputs (the newest order, first in the list)
  teclas alt+o
  if espera "^Consulta de Comprobantes" 60; then
    teclas Return
    espera_fin "^Consulta de Comprobantes" 60 || { falla "el buscador de órdenes no se cerró"; return; }
    # the load shows its progress banner, a window of its own: a key pressed
    # meanwhile goes to the banner
    sleep 2
    sola 600 || { falla "la carga de la orden no terminó"; return; }
    teclas F9
    if espera "^Aviso al Operador" 600; then teclas alt+s; else { falla "la pregunta de CANCELAR tras la orden"; return; }; fi
    espera_fin "^Aviso al Operador" || { falla "la pregunta de CANCELAR tras la orden no se cerró"; return; }
  else
    { falla "el buscador de órdenes"; return; }
  fi
  sleep 1
  # Cambiar Usuario: ANA (selected first), password demo
  xdotool mousemove $USUARIO click 1
  if espera "^Introduzca contrase" 30; then
    escribe demo; teclas Return
    espera "^Solicitud de Compra: ANA" 60 || { falla "el ingreso de ANA"; return; }
  else
    { falla "Cambiar Usuario"; return; }
  fi
  sleep 1
  teclas F8
}

bien=0
for ((i = 1; i <= RONDAS; i++)); do
  dir="$LOGS/ronda-$i"
  rm -rf "$dir" && cp -r "$molde" "$dir"
  rm -f "$dir"/*.log
  : >"$dir/pasos.log"
  desde=$SECONDS
  TEMP="$dir" "$B/bin/brisomar" "$(parametros "$dir")" >"$dir/programa.log" 2>&1 &
  programa=$!
  ronda
  # a minute for the window to close; then it is ended
  for ((s = 0; s < 600; s++)); do
    kill -0 "$programa" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$programa" 2>/dev/null; then
    falla "la ventana no se cerró con F8"
    kill "$programa" 2>/dev/null
  fi
  wait "$programa"
  rc=$?
  estado=bien
  if [ "$rc" != 0 ] || [ -s "$dir/pasos.log" ] ||
    grep -qiE "runtime error|AddressSanitizer|Aborted|terminate called" "$dir/programa.log" ||
    grep -qaE "Rutina: - (qFatal|terminate|SIG)" "$dir/DNERR.LOG" 2>/dev/null; then
    estado=MAL
  else
    bien=$((bien + 1))
  fi
  echo "ronda $i: salida $rc en $((SECONDS - desde)) s: $estado $(tr '\n' ' ' <"$dir/pasos.log" 2>/dev/null)" | tee -a "$LOGS/rondas.log"
done
echo "rondas bien: $bien de $RONDAS" | tee -a "$LOGS/rondas.log"

mal=0
[ "$bien" = "$RONDAS" ] || mal=1
if compgen -G "$LOGS/informes/*" >/dev/null; then
  echo "== informes de los sanitizadores:"
  ls "$LOGS/informes"
  mal=1
fi
if grep -lE "runtime error|AddressSanitizer" "$LOGS"/ronda-*/programa.log 2>/dev/null; then
  echo "== (arriba) salidas de los programas con un informe"
  mal=1
fi
echo "registros en $LOGS"
exit "$mal"
