/*
 * Keeps the program's one database connection behind cn_, which from construction on always points
 * at some ConexionBD: when nothing is connected it is a ConexionNula, whose statements leave an
 * error and whose opens raise 3704. Conectar disconnects first, then opens either the SQLite file,
 * with the administration database attached when one is set, or an ODBC connection built from the
 * session values. It installs the result only when every step succeeded. Whenever a connection is
 * put in place while an EsperaUnica lives, its lock waits are bounded at once. The recordset, SQL
 * and lookup helpers all run on the current connection.
 */
#include "KelvaraDatos.h"
#include "ConexionOdbc.h"
#include "ConexionSQLite.h"
#include "LiteralSQL.h"
#include "../AvisosBase.h"
#include "../Respondedor.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// The connection of an object that is not connected: statements leave a
// native-0 error, opens raise 3704.
class ConexionNula : public ConexionBD {
public:
    bool Abierta() const override { return false; }
    void Close() override {}
    // The collection is cleared first so it holds only this refusal, under native number 0, and
    // nothing is raised, as EjecutaSQL promises.
    void EjecutaLote(const QString&) override {
        errores_.Clear();
        errores_.Agrega(0, QStringLiteral("La conexión con la base de datos está cerrada."));
    }
    // The refusal is both recorded in the error collection and thrown, so a caller that checks
    // either one sees 3704.
    std::shared_ptr<ResultadoBD> Abre(const QString&, bool) override {
        errores_.Clear();
        errores_.Agrega(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    void GuardaFila(ResultadoBD&, int, const Asignaciones&) override {
        throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    long long UltimaIdentidad() override { return 0; }
    int NivelTransaccion() const override { return 0; }
};

// Empty names, absolute paths and ":memory:" pass unchanged. A relative name is joined to carpeta,
// or to the executable's folder when carpeta is empty (the current directory when no
// QCoreApplication exists). Example: carpeta empty, program in /opt/app, archivo "datos.db" gives
// /opt/app/datos.db.
QString RutaDesde(const QString& carpeta, const QString& archivo) {
    if (archivo.isEmpty() || QFileInfo(archivo).isAbsolute() || archivo == QLatin1String(":memory:")) return archivo;
    QString base = carpeta;
    if (base.isEmpty()) base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(base).filePath(archivo);
}
}  // namespace

KelvaraDatos::KelvaraDatos() : cn_(std::make_unique<ConexionNula>()) {}
KelvaraDatos::~KelvaraDatos() = default;

// Both sides are trimmed and compared ignoring case; an empty user is never an administrator.
bool KelvaraDatos::EsAdministrador() const {
    const QString u = UsuarioAplicacion.trimmed();
    if (u.isEmpty()) return false;
    for (const QString& a : ajustes.administradores)
        if (a.trimmed().compare(u, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool KelvaraDatos::ServidorEmbebido(const QString& servidor) {
    return servidor.trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
}

bool KelvaraDatos::Conectado() const { return cn_ && cn_->Abierta(); }

void KelvaraDatos::Desconectar() {
    if (cn_) cn_->Close();
    cn_ = std::make_unique<ConexionNula>();
}

bool KelvaraDatos::Conectar(bool, int, const QString& textoConexion, bool, bool) {
    // Disconnecting first means a failure below leaves a ConexionNula, never the previous or a
    // half-open connection.
    Desconectar();
    errorConexion_.clear();
    QString error;
    if (ServidorEmbebido(ServidorSesion)) {
        const QString archivo = RutaDesde(ajustes.carpetaPrograma, BaseDatosSesion.trimmed());
        auto c = ConexionSQLite::Abre(archivo, &error, false, ajustes.esperaAlConectar);
        // A failed attach drops the file already opened, and the attach error becomes the reported
        // one.
        if (c && !ajustes.baseAdministracion.trimmed().isEmpty()) {
            QString e2;
            if (!c->AdjuntaAdministracion(RutaDesde(ajustes.carpetaPrograma, ajustes.baseAdministracion.trimmed()), &e2)) {
                error = QStringLiteral("No se pudo abrir la base de administración: %1").arg(e2);
                c.reset();
            }
        }
        if (c) {
            c->EstableceNombreBase(QFileInfo(archivo).completeBaseName());
            TextoConexion = archivo;
            cn_ = std::move(c);
            // The EsperaUnica constructor bounded only the connection that existed then, so a
            // connection installed later is bounded here.
            if (esperasUnicas_ > 0) cn_->AcotaEsperas(true);
            return true;
        }
    } else {
        // A connection text given by the caller wins; otherwise it is built from the driver, port
        // and session values.
        const QString texto = !textoConexion.trimmed().isEmpty()
                                  ? textoConexion
                                  : ConexionOdbc::ArmaTextoConexion(ajustes.controladorOdbc, ServidorSesion, BaseDatosSesion,
                                                                    UsuarioSesion, PasswordSesion, ajustes.puertoOdbc);
        auto c = ConexionOdbc::Abre(texto, &error);
        if (c) {
            c->EstableceBaseAdministracion(ajustes.baseAdministracion.trimmed());
            TextoConexion = texto;
            cn_ = std::move(c);
            if (esperasUnicas_ > 0) cn_->AcotaEsperas(true);
            return true;
        }
    }
    // A back end that failed without a message still leaves a non-empty reason.
    errorConexion_ = error.isEmpty() ? QStringLiteral("No se pudo conectar con la base de datos.") : error;
    return false;
}

ConexionBD& KelvaraDatos::Conexion() { return *cn_; }

// A null argument installs a ConexionNula so cn_ never becomes null; the caller owns the
// connection handed back.
std::unique_ptr<ConexionBD> KelvaraDatos::CambiaConexion(std::unique_ptr<ConexionBD> nueva) {
    std::unique_ptr<ConexionBD> anterior = std::move(cn_);
    cn_ = nueva ? std::move(nueva) : std::make_unique<ConexionNula>();
    if (esperasUnicas_ > 0) cn_->AcotaEsperas(true);
    return anterior;
}

KelvaraDatos::EsperaUnica::EsperaUnica(KelvaraDatos& datos) : datos_(datos) {
    // Only the outermost EsperaUnica turns the bound on, and only its destructor turns it off.
    // Example: nested twice, the count goes 0 to 1 (on), 1 to 2, then 2 to 1 and 1 to 0 (off).
    if (datos_.esperasUnicas_++ == 0) datos_.cn_->AcotaEsperas(true);
}

KelvaraDatos::EsperaUnica::~EsperaUnica() {
    if (--datos_.esperasUnicas_ == 0) datos_.cn_->AcotaEsperas(false);
}

void KelvaraDatos::AbreRecordset(const QString& sql, Recordset& rs, ConexionBD* cn, int cursor, int bloqueo, bool, bool) {
    ConexionBD& c = cn ? *cn : *cn_;
    rs.Close();
    // The defaults, cursor 0 and lock 1, give a read-only open; only a nonzero cursor with a lock
    // other than 1 opens it updatable.
    const bool actualizable = cursor != 0 && bloqueo != 1;
    rs.Asocia(c.Abre(sql, actualizable), &c);
}

void KelvaraDatos::EjecutaSQL(const QString& sql, int, Recordset* rs) {
    if (rs) rs->Close();
    cn_->EjecutaLote(sql);
}

void KelvaraDatos::CierraRecordset(Recordset& rs) { rs.Close(); }

QString KelvaraDatos::FormatoValorSQL(const Valor& v, const QString& tipo) {
    if (tipo == QLatin1String("'")) {
        if (v.tipo() == Valor::Tipo::Fecha) return LiteralSQL::Fecha(v.ComoFecha());
        return LiteralSQL::Texto(v.Texto());
    }
    if (tipo == QLatin1String("@")) return LiteralSQL::Numero(v);
    return v.Texto();
}

bool KelvaraDatos::ExisteCodigo(const QString& tabla, const QString& valor, const QString& campoClave, Recordset* rs,
                                int, const QString& condicion, bool) {
    // the text "SELECT * FROM <tabla> with(nolock) WHERE <campo> = <valor>[ AND <condicion>]",
    // written in one piece
    constexpr QLatin1StringView kDesde("SELECT * FROM "), kDonde(" with(nolock) WHERE "), kIgual(" = "), kY(" AND ");
    // The AND clause is written only when the condition has non-blank text.
    const bool conCondicion = !QStringView(condicion).trimmed().isEmpty();
    const qsizetype cabeza = kDesde.size() + tabla.size() + kDonde.size() + campoClave.size() + kIgual.size();
    // The buffer is sized for the longest form the quoted value can take, so the raw writes below
    // never pass its end.
    QString sql(cabeza + LiteralSQL::LargoMaximoTexto(valor, 0) + (conCondicion ? kY.size() + condicion.size() : 0),
                Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(sql.data());
    const auto pon = [&d](QStringView t) {
        std::copy(t.utf16(), t.utf16() + t.size(), d);
        d += t.size();
    };
    const auto ponLatin1 = [&d](QLatin1StringView t) {
        for (char c : t) *d++ = char16_t(uchar(c));
    };
    ponLatin1(kDesde);
    pon(tabla);
    ponLatin1(kDonde);
    pon(campoClave);
    ponLatin1(kIgual);
    d = LiteralSQL::EscribeTexto(d, valor);
    if (conCondicion) {
        ponLatin1(kY);
        pon(condicion);
    }
    // Cuts the buffer down to what was actually written, since the quoted value is usually shorter
    // than its maximum.
    sql.truncate(d - reinterpret_cast<const char16_t*>(sql.constData()));
    Recordset propio;
    Recordset& r = rs ? *rs : propio;
    AbreRecordset(sql, r);
    // Not at BOF means at least one row matched.
    return !r.Bof();
}

Valor KelvaraDatos::DescripcionCodigo(const QString& tabla, const QString& valor, const QString& campo,
                                      const QString& campoClave, int, const QString& condicion, bool, bool) {
    Recordset rs;
    // No matching row gives an empty Valor, not an error.
    if (!ExisteCodigo(tabla, valor, campoClave, &rs, 8, condicion)) return Valor();
    return rs.Fields(campo);
}

int KelvaraDatos::MuestraError(const Falla& error, const QString& rutina) {
    // Retrying or going on cannot help a file that was replaced or may not
    // be written: the user is told why, with Aceptar alone, and the routine
    // leaves instead of running on into errors of what it did not read.
    if (RechazoSinRemedio(error)) return AvisaRechazoSinRemedio(error);
    const QString texto = QStringLiteral("Error %1 en %2\n%3").arg(error.Numero).arg(rutina, error.Descripcion);
    return MsgBox(texto, Estilo::AbortarReintentarIgnorar | Estilo::Critico, QStringLiteral("Error"));
}

int KelvaraDatos::MuestraError(const std::exception& error, const QString& rutina) {
    // A Falla caught as a plain exception goes through the Falla overload, so a refused file still
    // gets its own notice.
    if (auto f = dynamic_cast<const Falla*>(&error)) return MuestraError(*f, rutina);
    // not a refusal of the file: the box that offers a retry
    const QString texto = QStringLiteral("Error 0 en %1\n%2").arg(rutina, QString::fromUtf8(error.what()));
    return MsgBox(texto, Estilo::AbortarReintentarIgnorar | Estilo::Critico, QStringLiteral("Error"));
}

long long KelvaraDatos::UltimaIdentidad() { return cn_->UltimaIdentidad(); }
