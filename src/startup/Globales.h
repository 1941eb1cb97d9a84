#pragma once
// The program-wide values and the one instance of each utility object. Objects
// are created on first use and released together at shut-down; tests reset
// everything between cases.
#include "platform/KelvaraFunciones.h"
#include "platform/KelvaraIni.h"
#include "platform/KelvaraSistema.h"
#include "platform/db/KelvaraDatos.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// ---- Utility objects -------------------------------------------------------------

// Main connection and the statistics connection.
KelvaraDatos& gDatos();
KelvaraDatos& gDatosEstadisticas();
// Whether the object exists now (without creating it).
bool gDatosCreado();

KelvaraFunciones& gFunciones();
KelvaraSistema& gSistema();
KelvaraIni& gIni();

// Objects that live in other libraries (banner, data-entry fields, table
// list, report printer) tell here how they are released, so that the
// shut-down releases everything in one order. A releaser must do nothing
// when its object does not exist.
enum class ObjetoGlobal { Cartel, Campos, Listado, Impresor };
void RegistraLiberacion(ObjetoGlobal objeto, std::function<void()> libera);

// ---- Records shared by the SQL builders ------------------------------------------

// A column and its value as a finished SQL literal (quoted text, number or
// "Null"). In the control-total list the first text is a group key and the
// second the group's running total.
struct CampoValor {
    QString Campo;
    QString Valor;
};

// ---- Values set by the start-up ----------------------------------------------------

// Current user, cash box, business unit and the additional parameter.
inline QString gUsuario;
inline QString gCaja;
inline QString gUNegocio;
inline QString gParametroAdicional;
// The launcher's menu value (kept; nothing reads it).
inline QString gMenu;
// Ini section of this machine and user: "MACHINE|USER", 50 characters at most.
inline QString gSeccionIni;
// Toolbar style read from the ini file.
inline double gFlatToolbars = 0;
// Back and fore colour of a focused text box (0x00BBGGRR).
inline qint32 gCFondo = 0;
inline qint32 gCLetra = 0;
// Command time-out of the main connection, in seconds.
inline qint16 gTimeOut = 0;
// Connection text handed to the report printer. It carries the password:
// it stays in memory and is never written to a log.
inline QString gConexionReporte;
// The program's help file.
inline QString gArchivoAyuda;

// ---- Access log and SQL work lists -----------------------------------------------

// ID of the access-log row that this process writes the exit time into.
inline qint32 gIdControlAcceso = 0;
// Statements collected for one script, and the column/value pairs of one
// statement.
inline QStringList gSentenciasSql;
inline QVector<CampoValor> gCamposSql;
// Control-total keys of the voucher grids' totalizer.
inline QVector<CampoValor> gTotalesControl;

// ---- Configuration cache (filled by CargaConfiguracion) -------------------------

inline QString gTablaConfiguracion;
inline bool gMostrarStockenConsultas = false;
inline QString gTituloClientes;
inline QString gTituloProveedores;
inline bool gExigeClaveConsultaLikeArticulos = false;
inline QString gCantidadDecimales;
inline bool gUsaStkStockUdKg = false;
inline QString gUnidadMedidaM3;
inline QString gUnidadMedidaBL;
inline QString gUnidadMedidaKG;
inline qint16 gPeriodo = 0;
inline bool gRazonSocialPorUneg = false;
inline bool gMaderera = false;
inline QString gMadTiras;
inline bool gUtilizarFechaDia = false;
inline bool gAsignacionAutomaticaDeLoteING = false;
inline bool gAsignacionAutomaticaDeLoteINGOP = false;

// ---- Life cycle -------------------------------------------------------------------

// Releases the objects released at shut-down, in this order: gIni,
// gFunciones, the banner, the data-entry fields, gDatos, gSistema, the table
// list, the report printer. The statistics connection ends with the process.
void LiberaObjetosGlobales();
// Tests: every value back to its start and every object released.
void ReiniciaGlobales();
