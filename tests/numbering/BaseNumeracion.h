#pragma once
// Fixture of the numbering and stock tests: a fresh database from the
// project's schema (with or without the demo rows), the program's main
// connection on it, pinned regional settings, a scripted answerer, and a
// trace of the statements the connection runs.
#include "numbering/ModNumeracion.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/db/ConexionSQLite.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "support/SesionDePrueba.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

// Records the text of every statement the main connection runs while alive.
class Traza {
public:
    Traza() {
        auto* cn = dynamic_cast<ConexionSQLite*>(gDatos().ConexionActual());
        db_ = cn ? cn->Manejador() : nullptr;
        if (db_) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Traza::Anota, this);
    }
    ~Traza() {
        if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    }
    const QStringList& Sentencias() const { return sentencias_; }
    // Whether some statement names the table (any case).
    bool Lee(const QString& tabla) const {
        for (const QString& s : sentencias_)
            if (s.contains(tabla, Qt::CaseInsensitive)) return true;
        return false;
    }

private:
    // Each statement with the values it ran with (the data object binds
    // them); the file guard's look at the file and the action's shared read
    // are not the program's.
    static int Anota(unsigned, void* yo, void* st, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(st));
        if (sql && qstrcmp(sql, GuardiaArchivo::kLectura) != 0 && qstrcmp(sql, ConexionSQLite::kEmpiezaLectura) != 0 &&
            qstrcmp(sql, ConexionSQLite::kTerminaLectura) != 0)
            static_cast<Traza*>(yo)->sentencias_ << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* db_ = nullptr;
    QStringList sentencias_;
};

template <bool Demo>
class BaseNumeracionT : public ::testing::Test {
protected:
    BaseDePrueba base{Demo};
    RespondedorDePrueba respuestas;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AbreSesionDePrueba(base));
        Consulta(QStringLiteral("SELECT 1 AS n"));  // the schema is read before any trace
    }
    void TearDown() override { CierraSesionDePrueba(); }

    // One value through the program's connection.
    Valor Consulta(const QString& sql) {
        Recordset rs;
        gDatos().AbreRecordset(sql, rs);
        return rs.Bof() ? Valor::Nulo() : rs.Fields(0);
    }
    QString Texto(const QString& sql) { return Consulta(sql).Texto(); }
    long long Cuenta(const QString& tabla, const QString& condicion = QStringLiteral("1=1")) {
        return Consulta(QStringLiteral("SELECT count(*) AS n FROM ") + tabla + QStringLiteral(" WHERE ") + condicion).ComoEntero();
    }

    // A number range of one letter; `mas` adds "column=value" pairs.
    void Rango(const QString& codigo, int talonario, const QString& letras, const QString& letra, const QString& sucursal,
               const QString& desde, const QString& hasta, const QString& ultimo, const QString& mas = {}) {
        base.Sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, SISTEMA, MODIFICANUMERACION) "
                                "VALUES ('%1', %2, %3, 'VENTAS', 0)")
                     .arg(codigo)
                     .arg(talonario)
                     .arg(letras));
        Letra(codigo, talonario, letra, sucursal, desde, hasta, ultimo, mas);
    }
    // The columns of one more letter of an existing range.
    void Letra(const QString& codigo, int talonario, const QString& letra, const QString& sucursal, const QString& desde,
               const QString& hasta, const QString& ultimo, const QString& mas = {}) {
        QString sql = QStringLiteral("UPDATE V_TA_CPTE SET %1_SUC_DEFAULT = %2, %1_NRO_DESDE = %3, %1_NRO_HASTA = %4, "
                                     "%1_ULTIMO_NRO = %5")
                          .arg(letra, sucursal, desde, hasta, ultimo);
        if (!mas.isEmpty()) sql += QStringLiteral(", ") + mas;
        base.Sql(sql + QStringLiteral(" WHERE CODIGO = '%1' AND TALONARIO = %2").arg(codigo).arg(talonario));
    }
    void Configura(const QString& clave, const QString& valor) {
        base.Sql(QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor));
    }
};

using BaseNumeracion = BaseNumeracionT<false>;
using BaseDemo = BaseNumeracionT<true>;

// Whether a box is the error dialog of `rutina` reporting `descripcion`.
inline bool EsErrorDe(const CajaMostrada& caja, const QString& rutina, const QString& descripcion) {
    return caja.texto.contains(rutina) && caja.texto.contains(descripcion);
}
