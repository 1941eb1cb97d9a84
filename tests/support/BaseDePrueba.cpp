/*
 * Creates the database file in the object's own temporary folder (with the demo data when asked)
 * and connects a data object to it. It also opens extra independent connections and runs raw SQL
 * batches for fixtures. Failures here mark the test failed but let it go on, so later calls can
 * meet a missing file or connection.
 */
#include "BaseDePrueba.h"
#include "AccionDePrueba.h"
#include "platform/db/BaseEmbebida.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

BaseDePrueba::BaseDePrueba(bool demo) {
    archivo_ = dir_.filePath(QStringLiteral("prueba.db"));
    QString error;
    if (!BaseEmbebida::Crea(archivo_, demo, &error)) ADD_FAILURE() << "no se pudo crear la base: " << error.toStdString();
    datos_ = std::make_unique<KelvaraDatos>();
    datos_->ServidorSesion = QStringLiteral("sqlite");
    datos_->BaseDatosSesion = archivo_;
    if (!datos_->Conectar()) ADD_FAILURE() << "no se pudo conectar: " << datos_->UltimoErrorConexion().toStdString();
}

std::unique_ptr<ConexionSQLite> BaseDePrueba::OtraConexion() const {
    QString error;
    auto c = ConexionSQLite::Abre(archivo_, &error);
    if (!c) ADD_FAILURE() << error.toStdString();
    return c;
}

void BaseDePrueba::Sql(const QString& sqlite) {
    // Only an SQLite connection gives the raw handle that sqlite3_exec needs; any other kind fails
    // the test and returns.
    auto* cn = dynamic_cast<ConexionSQLite*>(datos_->ConexionActual());
    ASSERT_NE(cn, nullptr);
    SueltaLecturaDePrueba();  // the raw batch runs outside the program's reads
    char* msg = nullptr;
    if (sqlite3_exec(cn->Manejador(), sqlite.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        ADD_FAILURE() << "fixture: " << (msg ? msg : "?") << "\n" << sqlite.toStdString();
        sqlite3_free(msg);
    }
    // Runs whether the batch succeeded or not, so tables the batch changed or dropped are seen by
    // the connection afterwards.
    cn->RecargaEsquema();
}
