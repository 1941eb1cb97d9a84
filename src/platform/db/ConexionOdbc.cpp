// placeholder: the ODBC back end is being written
#include "ConexionOdbc.h"
struct ConexionOdbc::Impl {};
ConexionOdbc::~ConexionOdbc() = default;
QString ConexionOdbc::ArmaTextoConexion(const QString&, const QString&, const QString&, const QString&,
                                        const QString&, const QString&) { return {}; }
std::unique_ptr<ConexionOdbc> ConexionOdbc::Abre(const QString&, QString* e) { if (e) *e = "ODBC no disponible"; return nullptr; }
bool ConexionOdbc::Abierta() const { return false; }
void ConexionOdbc::Close() {}
void ConexionOdbc::EjecutaLote(const QString&) {}
std::shared_ptr<ResultadoBD> ConexionOdbc::Abre(const QString&, bool) { return {}; }
void ConexionOdbc::GuardaFila(ResultadoBD&, int, const Asignaciones&) {}
long long ConexionOdbc::UltimaIdentidad() { return 0; }
int ConexionOdbc::NivelTransaccion() const { return 0; }
void ConexionOdbc::SetCommandTimeout(int s) { timeout_ = s; }
void ConexionOdbc::SetIsolationLevel(long n) { aislamiento_ = n; }
void ConexionOdbc::SetDefaultDatabase(const QString& b) { baseDefecto_ = b; }
