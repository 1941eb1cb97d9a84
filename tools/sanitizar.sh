#!/usr/bin/env bash
# Builds the program, the tools and the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (its own CMake options, the
# normal build/ untouched), runs the whole test suite under them, then
# starts the real program ARRANQUES times on a scratch copy of the demo
# database with the command time-out row TIMEOUT at 0 (which counts as
# 360 s, and which the start-up writes back) while another program, the
# sqlite3 shell, holds the main file or the statistics file beside it: by
# turns the write lock (BEGIN IMMEDIATE) or the whole file (BEGIN
# EXCLUSIVE), released after up to 4 s by COMMIT, by ROLLBACK or by killing
# the shell. Each start waits for the release and is then closed by the
# CERRAR key (F8), as a user would close it; it must end with status 0,
# leave its access-log row with its exit time and no sanitizer report.
#
#   tools/sanitizar.sh [--jobs N] [--sin-suite] [--sin-inicios] [--arranques N] [-- CTEST_ARGS...]
#
# --jobs N        parallel compile jobs and test programs (6 by default); the build runs under nice
# --sin-suite     skips the test suite
# --sin-inicios   skips the start-ups
# --arranques N   how many start-ups (50 by default)
# CTEST_ARGS      replace the default ctest arguments, which leave out two
#                 tests that measure what the sanitizers change by design:
#                 the C library allocator's tuning (ASan has an allocator of
#                 its own) and the length of a read slice (every statement
#                 runs several times slower)
# The reports and every start's output are kept in the folder the script
# names at the end (SANITIZAR_LOGS to choose it). Exit status 0 when the
# suite passed, every start ended well and no report was written.
# It installs only what paquetes.sh installs (sqlite3 among them).
set -uo pipefail
cd "$(dirname "$0")/.."

JOBS=6
SUITE=1
INICIOS=1
ARRANQUES=50
CTEST_ARGS=(-E "^MemoriaProceso[.]ElMonticulo|^LecturaDeAccionTest[.]CadaRebanadaDuraLoQueDebe$")
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) JOBS="$2"; shift 2 ;;
    --sin-suite) SUITE=0; shift ;;
    --sin-inicios) INICIOS=0; shift ;;
    --arranques) ARRANQUES="$2"; shift 2 ;;
    --) shift; CTEST_ARGS=("$@"); break ;;
    *) sed -n '2,/^# It installs/p' "$0" >&2; exit 2 ;;
  esac
done

. ./paquetes.sh

B=build-asan
# UBSan recoverable, so that its suppressions apply; UBSAN_OPTIONS below
# stops at the first report all the same.
SAN="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || exit 1
nice cmake --build "$B" -j "$JOBS" || exit 1

LOGS="${SANITIZAR_LOGS:-$(mktemp -d /tmp/sanitizar.XXXXXX)}"
mkdir -p "$LOGS/informes"
# Every process of the run (the tests' children too) writes its report, if
# any, into a file of its own there; an abort prints where it came from.
# Left out, as faults of the libraries and not of this program: leaks (Qt
# and WebEngine keep memory to the end of the process on purpose), the
# sized delete of WebEngine's browser engine, which frees objects through
# a base type of another size, and what tools/sanitizar.supp lists.
export ASAN_OPTIONS="detect_leaks=0:new_delete_type_mismatch=0:handle_abort=1:detect_stack_use_after_return=1:log_path=$LOGS/informes/asan:log_exe_name=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/sanitizar.supp:log_path=$LOGS/informes/ubsan:log_exe_name=1"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
mal=0

if [ "$SUITE" = 1 ]; then
  echo "== suite (registro: $LOGS/suite.log)"
  (cd "$B" && nice ctest -j "$JOBS" --output-on-failure --timeout 1500 "${CTEST_ARGS[@]}") >"$LOGS/suite.log" 2>&1 || mal=1
  tail -n 3 "$LOGS/suite.log"
fi

if [ "$INICIOS" = 1 ]; then
  echo "== $ARRANQUES inicios con TIMEOUT 0 y la base tomada por otro programa (registro: $LOGS/inicios.log)"
  molde="$LOGS/molde"
  rm -rf "$molde" && mkdir -p "$molde"
  "$B/bin/sqlrun" --demo "$molde/demo.db" </dev/null >/dev/null || exit 1
  parametros() {
    echo "@server=sqlite; @dbname=$1/demo.db; @usuario=JUAN; @Password=; @ParametroAdicional=; @UsuarioLogeado=JUAN; @Caja=1;"
  }
  # a first start, alone, creates the statistics database beside the file
  KV_TECLAS_PRUEBA=F8 timeout 300 "$B/bin/brisomar" "$(parametros "$molde")" >"$LOGS/molde.log" 2>&1 || {
    echo "el primer inicio, sin otro programa, falló: $LOGS/molde.log"; exit 1; }
  printf "UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'TIMEOUT'\n" |
    "$B/bin/sqlrun" "$molde/RB_MOLVENTIPRAC.db" >/dev/null || exit 1
  bien=0
  for ((i = 1; i <= ARRANQUES; i++)); do
    dir="$LOGS/inicio-$i"
    rm -rf "$dir" && cp -r "$molde" "$dir"
    rm -f "$dir"/*.log
    if ((i % 2)); then toma="BEGIN IMMEDIATE"; else toma="BEGIN EXCLUSIVE"; fi
    if (((i / 2) % 2)); then tomado=RB_MOLVENTIPRAC.db; else tomado=demo.db; fi
    case $((i % 3)) in 0) suelta=COMMIT ;; 1) suelta=ROLLBACK ;; 2) suelta=kill ;; esac
    espera=$(printf '0.%d' $(((i * 7) % 10)))
    espera=$(awk -v e="$espera" -v i="$i" 'BEGIN { print e + (i % 4) }')  # 0 to 3.9 s
    coproc SHELL_SQL { exec sqlite3 "$dir/$tomado" 2>&1; }
    shell=$SHELL_SQL_PID
    echo "$toma; SELECT 'tomada';" >&"${SHELL_SQL[1]}"
    linea=""
    read -r -t 30 linea <&"${SHELL_SQL[0]}"
    if [ "$linea" != tomada ]; then
      echo "inicio $i: el shell no tomó la base ($linea)" | tee -a "$LOGS/inicios.log"
      kill -9 "$shell" 2>/dev/null; wait "$shell" 2>/dev/null
      mal=1; continue
    fi
    desde=$(date +%s.%N)
    KV_TECLAS_PRUEBA=F8 timeout 600 "$B/bin/brisomar" "$(parametros "$dir")" >"$dir/programa.log" 2>&1 &
    programa=$!
    sleep "$espera"
    if [ "$suelta" = kill ]; then
      kill -9 "$shell"
    else
      echo "$suelta;" >&"${SHELL_SQL[1]}"
      eval "exec ${SHELL_SQL[1]}>&-"
    fi
    wait "$shell" 2>/dev/null
    wait "$programa"
    rc=$?
    hasta=$(date +%s.%N)
    dura=$(awk -v a="$desde" -v b="$hasta" 'BEGIN { printf "%.1f", b - a }')
    estado="bien"
    # the first start's row and this one's, both closed
    cerrados=$(printf "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL\n" | "$B/bin/sqlrun" "$dir/demo.db" | tail -n 1)
    if [ "$rc" != 0 ] || [ "$cerrados" != 2 ] ||
      grep -qiE "runtime error|AddressSanitizer|Aborted|terminate called" "$dir/programa.log"; then
      estado="MAL"; mal=1
    else
      bien=$((bien + 1))
    fi
    echo "inicio $i: $toma en $tomado, soltado por $suelta a los $espera s; salida $rc en $dura s, accesos cerrados $cerrados: $estado" |
      tee -a "$LOGS/inicios.log"
  done
  echo "inicios bien: $bien de $ARRANQUES" | tee -a "$LOGS/inicios.log"
fi

if compgen -G "$LOGS/informes/*" >/dev/null; then
  echo "== informes de los sanitizadores:"
  ls "$LOGS/informes"
  mal=1
else
  echo "== ningún informe de los sanitizadores"
fi
echo "registros en $LOGS"
exit "$mal"
