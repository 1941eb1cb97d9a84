// A save stopped by the process's file-size limit (ulimit -f) after SQLite
// began to write the file: what it says, and the journal it leaves.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/RespaldoBase.h"
#include "support/EnHijo.h"
#include "support/EstadoArchivo.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Under `ulimit -f 100`, one row's change whose page lies past the limit:
// SQLite has written the journal and the file's first page when the write
// of that page fails. The sentence says that nothing was stored, that the
// journal left beside the file is the way back and must be kept, and that
// the next program to open the file without the limit puts it back; a
// program that opens it under the same limit is told the limit, in Spanish,
// and so are a backup of it and a restore onto it.
// Opened without the limit, the file is as it was.
TEST(LimiteDeTamano, UnaGrabacionDetenidaPorElLimiteDiceQueSuDiarioEsElCaminoDeVuelta) {
    QTemporaryDir dir;
    const QString archivo = QDir(dir.path()).filePath(QStringLiteral("empresa.db")), diario = archivo + "-journal";
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, nullptr));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    RegistraFuncionesTSQL(db);
    EXPECT_EQ(sqlite3_exec(db, "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 2009) INSERT "
                               "INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || printf('%08d', i) || "
                               "'X', 'JUAN', printf('%0200d', i) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("bk.db"));
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, respaldo, 5, nullptr));
    constexpr rlim_t kLimite = 100 * 1024;
    ASSERT_GT(QFileInfo(archivo).size(), qint64(4 * kLimite));
    const char* const ultima = "SELECT COMENTARIO FROM BRISOMAR WHERE NROSOLICITUD = '000100002009X'";
    const QString antes = EstadoArchivo(archivo, ultima);
    const auto bajoElLimite = [&](const std::function<QString()>& f) {
        return EnHijo([&] {
            BaseEmbebida::IniciaProceso();
            const rlimit r{kLimite, kLimite};
            return ::setrlimit(RLIMIT_FSIZE, &r) == 0 ? f() : QStringLiteral("sin límite");
        });
    };
    const QString grabacion = bajoElLimite([&] {
        KelvaraDatos d;
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        if (!d.Conectar()) return QStringLiteral("sin conexión");
        d.EjecutaSQL("UPDATE BRISOMAR SET COMENTARIO = 'a medias' WHERE NROSOLICITUD = '000100002009X'");
        QStringList errores;
        for (const ErrorBD& e : d.Conexion().Errors()) errores << QStringLiteral("%1: %2").arg(e.NativeError).arg(e.Description);
        return errores.join('\n');
    });
    ASSERT_TRUE(QFileInfo(diario).size() > 0) << grabacion.toStdString();
    for (const QString& parte :
         {QStringLiteral("1105: No se guardó nada: el archivo llegó al tamaño máximo que este proceso puede escribir (su "
                         "límite de tamaño de archivo, ulimit -f: 102400 bytes)"),
          QStringLiteral("Junto a la base de datos quedó su diario, '%1'").arg(diario),
          QStringLiteral("es el camino de vuelta y parte de la base; no lo borre ni lo mueva"),
          QStringLiteral("El próximo programa que la abra sin ese límite la devolverá a como estaba")})
        EXPECT_TRUE(grabacion.contains(parte)) << grabacion.toStdString();
    const QString apertura = bajoElLimite([&] {
        QString error;
        return ConexionSQLite::Abre(archivo, &error) ? QStringLiteral("abierta") : error;
    });
    for (const QString& parte :
         {QStringLiteral("No se pudo abrir la base de datos '%1': junto a ella está su diario, '%2'").arg(archivo, diario),
          QStringLiteral("ulimit -f: 102400 bytes"), QStringLiteral("no lo borre ni lo mueva")})
        EXPECT_TRUE(apertura.contains(parte)) << apertura.toStdString();
    EXPECT_FALSE(apertura.contains(QStringLiteral("disk I/O"))) << apertura.toStdString();
    // the backup and the restore, which play such a journal back first
    const QString copias = bajoElLimite([&] {
        QString a, b;
        BaseEmbebida::Respalda(archivo, QDir(dir.path()).filePath(QStringLiteral("otro.db")), 5, &a);
        BaseEmbebida::Restaura(respaldo, archivo, 5, &b);
        return a + "\n" + b;
    });
    EXPECT_EQ(copias.count(QStringLiteral("junto a la base de datos hay un diario (-journal) de una grabación que no "
                                          "terminó, y aplicarlo es escribir en ella: el archivo llegó al tamaño máximo "
                                          "que este proceso puede escribir (su límite de tamaño de archivo, ulimit -f: "
                                          "102400 bytes)")),
              2)
        << copias.toStdString();
    EXPECT_FALSE(copias.contains(QStringLiteral("Dé permiso"))) << copias.toStdString();
    ASSERT_TRUE(QFileInfo(diario).size() > 0);
    // the next program with room plays it back
    ASSERT_TRUE(ConexionSQLite::Abre(archivo, nullptr));
    EXPECT_FALSE(QFileInfo::exists(diario));
    EXPECT_EQ(EstadoArchivo(archivo, ultima), antes);
}

}  // namespace
