// The developer tools run as processes on a fresh demo database: each exits
// 0 when its work was done and non-zero when it failed.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "support/BaseDeHerramientas.h"
#include "support/EstadoArchivo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringConverter>
#include <QStringEncoder>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class Herramientas : public BaseDeHerramientas {};

TEST_F(Herramientas, VoucherLoadFallaCuandoLaCargaNoTermina) {
    QString error;
    EXPECT_EQ(Corre(KV_VOUCHER_LOAD, {archivo, "OT", "000100000245X", "FC"}, &error), 0) << error.toStdString();
    // The article lines cannot be read: the error dialog ends the load.
    Sql("DROP TABLE V_MV_CPTEINSUMOS");
    EXPECT_EQ(Corre(KV_VOUCHER_LOAD, {archivo, "OT", "000100000245X", "FC"}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("AsignarDatosPresupuesto"))) << error.toStdString();
}

TEST_F(Herramientas, StockPostFallaConUnaFechaInvalida) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    QFile f(grilla);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0;1;5;7\nTOR840;Tornillo;UN;2\n");
    f.close();
    QString error;
    EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", "000100000001X"}, &error), 0)
        << error.toStdString();
    EXPECT_NE(Corre(KV_STOCK_POST, {"--fecha", "31/02/2024", archivo, grilla, "RM", "000100000002X"}, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("fecha"))) << error.toStdString();
}

// A process's file-size limit (ulimit -f), set as an ordinary shell sets
// it (SIGXFSZ at its default, which kills): every command that writes a
// database stops at it with the limit named as the cause, in a sentence,
// never killed and never told as a fault of the disk, and leaves nothing
// half written: a new file is not left behind, a backup and a restore
// change no file, a posting stores nothing.
TEST_F(Herramientas, UnLimiteDeTamanoSeDiceEnCadaOrden) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    QFile f(grilla);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0;1;5;7\nTOR840;Tornillo;UN;2\n");
    f.close();
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("bk.db"));
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    const QString nueva = QDir(dir.path()).filePath(QStringLiteral("nueva.db"));
    const qint64 tamano = QFileInfo(archivo).size();
    const struct {
        const char* que;
        const char* programa;
        QStringList argumentos;
        QByteArray entrada;
        qint64 limite;
        int salida;
    } casos[] = {
        {"--init", KV_SQLRUN, {"--init", nueva}, {}, 8192, 2},
        {"--demo", KV_SQLRUN, {"--demo", nueva}, {}, 8192, 2},
        {"--respaldar", KV_SQLRUN, {"--respaldar", respaldo, archivo}, {}, tamano / 2, 1},
        {"--restaurar", KV_SQLRUN, {"--restaurar", respaldo, archivo}, {}, 10, 1},
        {"stock-post", KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", "000100000001X"}, {}, 10, 1},
    };
    const auto estado = [&] {
        return EstadoArchivo(archivo, "SELECT count(*) FROM BRISOMAR") +
               EstadoArchivo(archivo, "SELECT count(*) FROM V_MV_STOCK") +
               EstadoArchivo(respaldo, "SELECT a.application_id || ' ' || v.user_version FROM pragma_application_id AS a, "
                                       "pragma_user_version AS v");
    };
    const QString antes = estado();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(Corre(c.programa, c.argumentos, &error, c.entrada, c.limite), c.salida) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("llegó al tamaño máximo que este proceso puede escribir (su límite de "
                                                  "tamaño de archivo, ulimit -f: %1 bytes)").arg(c.limite)))
            << error.toStdString();
        for (const char* no : {"error del sistema", "disco está lleno", "Revise el disco", "filegroup"})
            EXPECT_FALSE(error.contains(QString::fromUtf8(no))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(nueva));
        EXPECT_EQ(estado(), antes);
    }
}

// A price that no money column holds is refused by the database and the
// posting is rolled back whole; a quantity or price that is no finite number
// is refused before anything is posted. A valid first line shows that
// nothing is left half posted.
TEST_F(Herramientas, StockPostRechazaCantidadesYPreciosQueLasColumnasNoAdmiten) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    struct Caso {
        const char* renglon;  // columns 0, 1, 5, 7 (quantity) and 14 (price)
        int salida;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"TOR840;Tornillo;UN;2;1e20", 1, "Arithmetic overflow error converting expression to data type money."},
        {"TOR840;Tornillo;UN;NaN;1", 2, "\"NaN\" no es un número finito"},
        {"TOR840;Tornillo;UN;inf;1", 2, "\"inf\" no es un número finito"},
        {"TOR840;Tornillo;UN;1e-400;1", 2, "\"1e-400\" no es un número finito"},
        {"TOR840;Tornillo;UN;0x10;1", 2, "\"0x10\" no es un número finito"},
        {"TOR840;Tornillo;UN;2;-nan", 2, "\"-nan\" no es un número finito"},
    };
    int numero = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.renglon);
        QFile f(grilla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("0;1;5;7;14\nBUL1050;Bulón;UN;1;0,9\n") + c.renglon + "\n");
        f.close();
        const QString id = QStringLiteral("00010000000%1X").arg(numero++);
        QString error;
        EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", id}, &error), c.salida);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << error.toStdString();
        KelvaraDatos d;
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        ASSERT_TRUE(d.Conectar());
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT count(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id), rs);
        EXPECT_EQ(rs.Fields(0).ComoEntero(), 0);
    }
}

// A voucher file comes from outside: a line whose article is in no article
// table is refused, naming the code and the line, and nothing of the file
// is posted. A line of free text (code "*") is posted as a movement of "*".
TEST_F(Herramientas, StockPostRechazaUnArticuloQueNoExiste) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    const auto escribe = [&](const QByteArray& renglones) {
        QFile f(grilla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("0;1;5;7\n" + renglones);
    };
    const auto movimientos = [&](const QString& id) {
        KelvaraDatos d;
        Conecta(d);
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT IDARTICULO, CANTIDAD FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1' AND TC = 'RM' "
                                       "ORDER BY SECUENCIA").arg(id), rs);
        QStringList filas;
        for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) filas << rs.Fields(0).Texto().trimmed() + "|" + rs.Fields(1).Texto();
        return filas;
    };
    QString error;
    escribe("BUL1050;Bulón;UN;1\nKITELE;Kit;UN;3\n");
    EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", "000100000001X"}, &error), 2);
    EXPECT_TRUE(error.contains(QStringLiteral("renglón 2")) && error.contains(QStringLiteral("\"KITELE\"")))
        << error.toStdString();
    EXPECT_EQ(movimientos("000100000001X"), QStringList());

    escribe("BUL1050;Bulón;UN;1\n*;Flete;UN;2\n");
    EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", "000100000002X"}, &error), 0)
        << error.toStdString();
    EXPECT_EQ(movimientos("000100000002X"), QStringList({"BUL1050|-1", "*|-2"}));
}

// Runs `programa` with its arguments given as bytes (a name that is not
// UTF-8 cannot pass through a QString), nothing on standard input and its
// standard output dropped; its exit status, its standard error in `error`.
int CorreConBytes(const char* programa, const QList<QByteArray>& argumentos, QByteArray* error) {
    std::vector<char*> argv{const_cast<char*>(programa)};
    for (const QByteArray& a : argumentos) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    int tubo[2];
    if (::pipe(tubo) != 0) return -1;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const int nulo = ::open("/dev/null", O_RDWR);
        ::dup2(nulo, 0);
        ::dup2(nulo, 1);
        ::dup2(tubo[1], 2);
        ::close(tubo[0]);
        ::execv(programa, argv.data());
        ::_exit(127);
    }
    ::close(tubo[1]);
    error->clear();
    char b[512];
    for (ssize_t k; (k = ::read(tubo[0], b, sizeof b)) > 0;) error->append(b, k);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// What a line of the file names must exist: a code holding a NUL (the
// posting would drop it and post another code) or made of blanks, a deposit
// (column 6, --deposito or --transferencia), a unit (column 5) or a stock
// motive (--motivo, or column 86 under "ELDELGRID") that is not in its
// table, and a voucher type that V_TA_CPTE does not hold (the posting takes
// a type's direction from its row there, and would post one without a row
// as outgoing), are refused before anything is stored, naming the value
// (and the line); so is a cell that is not UTF-8, naming the line and the
// column, a motive, voucher type or identifier given in bytes that are not
// UTF-8, and an identifier holding a blank, a tab or an apostrophe. A blank
// deposit is the voucher's, a free-text line may leave its unit blank, a
// blank motive is none, and a line without a code is no article's line:
// those post; so do the voucher types a store room posts every day, each
// with the direction its row gives. Codes are stored as their tables spell
// them.
TEST_F(Herramientas, StockPostRechazaCodigosDepositosYUnidadesQueNoExisten) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    struct Caso {
        QByteArray renglon;  // columns 0, 1, 5 (unit), 6 (deposit), 7, 86 (motive); after a valid first line
        QList<QByteArray> opciones;
        int salida;
        QStringList mensaje;    // what standard error must say
        QStringList guardadas;  // article, deposit, quantity and motive of the rows stored
        QByteArray tc = "RM";
        QByteArray id = {};  // a fresh identifier when empty
        QStringList codigos = {};  // when given: voucher type, unit and motive of each row stored
    };
    const Caso casos[] = {
        {QByteArray("TOR") + '\0' + "840;Tornillo;UN;;2", {}, 2, {"renglón 2", "\"TOR\\0840\"", "carácter nulo"}, {}},
        {QByteArray("TOR840") + '\0' + ";Tornillo;UN;;2", {}, 2, {"renglón 2", "\"TOR840\\0\"", "carácter nulo"}, {}},
        {"   ;Tornillo;UN;;2", {}, 2, {"renglón 2", "\"   \"", "en blanco"}, {}},
        {QByteArray("TOR840;Tornillo;UN;00") + '\0' + "01;2", {}, 2, {"renglón 2", "el depósito \"00\\001\"", "carácter nulo"}, {}},
        {QByteArray("TOR840;Tornillo;K") + '\0' + "G;;2", {}, 2, {"renglón 2", "la unidad \"K\\0G\"", "carácter nulo"}, {}},
        {"TOR840;Tornillo;UN;0009;2", {}, 2, {"renglón 2", "el depósito \"0009\" no está en la tabla de depósitos"}, {}},
        {"TOR840;Tornillo;UN;0'1;2", {}, 2, {"renglón 2", "el depósito \"0'1\" no está"}, {}},
        {"TOR840;Tornillo;XX;;2", {}, 2, {"renglón 2", "la unidad \"XX\" no está en la tabla de unidades"}, {}},
        {"TOR840;Tornillo;K'G;;2", {}, 2, {"renglón 2", "la unidad \"K'G\" no está"}, {}},
        {"*;Flete;XX;;2", {}, 2, {"renglón 2", "la unidad \"XX\""}, {}},
        {"TOR840;Tornillo;UN;;2", {"--deposito", "0009"}, 2, {"--deposito", "el depósito \"0009\" no está en la tabla de depósitos"}, {}},
        // a transfer's destination, checked as the posting takes it (without
        // its apostrophes; "ELDELGRID" is no deposit there)
        {"TOR840;Tornillo;UN;;2", {"--transferencia", "9999"}, 2,
         {"--transferencia: el depósito \"9999\" no está en la tabla de depósitos; no se registra nada"}, {}},
        {"TOR840;Tornillo;UN;;2", {"--transferencia", "99'99"}, 2, {"--transferencia: el depósito \"99'99\" no está"}, {}},
        {"TOR840;Tornillo;UN;;2", {"--transferencia", "ELDELGRID"}, 2, {"--transferencia: el depósito \"ELDELGRID\""}, {}},
        // a stock motive, the voucher's or under "ELDELGRID" each line's,
        // checked as the posting takes it (without its apostrophes)
        {"TOR840;Tornillo;UN;;2", {"--motivo", "9999"}, 2,
         {"--motivo: el motivo de stock \"9999\" no está en la tabla de motivos de stock; no se registra nada"}, {}},
        {"TOR840;Tornillo;UN;;2", {"--motivo", "00'09"}, 2, {"--motivo: el motivo de stock \"00'09\" no está"}, {}},
        {"TOR840;Tornillo;UN;;2;9999", {"--motivo", "ELDELGRID"}, 2,
         {"renglón 2: el motivo de stock \"9999\" no está en la tabla de motivos de stock; no se registra nada"}, {}},
        {QByteArray("TOR840;Tornillo;UN;;2;00") + '\0' + "3", {"--motivo", " eldelgrid"}, 2,
         {"renglón 2: el motivo de stock \"00\\03\"", "carácter nulo"}, {}},
        // a voucher type the posting does not know, or blank; OPG (a payment
        // order) is only in the suite's other table of voucher types
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el tipo de comprobante \"OPG\" no está en la tabla de comprobantes"}, {}, "OPG"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el tipo de comprobante \"ZZ\" no está en la tabla de comprobantes", "no se registra nada"},
         {}, "ZZ"},
        // a type whose direction the posting knows by its code, without the
        // row the posting reads it from
        {"TOR840;Tornillo;UN;;2", {}, 2,
         {"el tipo de comprobante \"RMC\" no está en la tabla de comprobantes (V_TA_CPTE)", "agréguelo a esa tabla con su sentido",
          "no se registra nada"},
         {}, "RMC"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el tipo de comprobante \"  \" está en blanco"}, {}, "  "},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el tipo de comprobante \" RM\" empieza con blancos"}, {}, " RM"},
        // a text that is not UTF-8 (a spreadsheet saved in Latin-1), in any
        // cell or in a value given on the command line
        {"TOR840;Tornillo \xf1\xe1;UN;;2", {}, 2,
         {"renglón 2, columna 1: \"Tornillo \xef\xbf\xbd\xef\xbf\xbd\" no es un texto UTF-8 válido; no se registra nada"}, {}},
        {"TOR840;Caf\xe9;UN;;2", {}, 2, {"renglón 2, columna 1: \"Caf\xef\xbf\xbd\" no es un texto UTF-8 válido"}, {}},
        {"TOR\xd1" "840;Tornillo;UN;;2", {}, 2, {"renglón 2, columna 0:", "no es un texto UTF-8 válido"}, {}},
        {"TOR840;Tornillo;UN;;2", {"--motivo", "000\xb3"}, 2,
         {"--motivo: el motivo de stock \"000\xef\xbf\xbd\" no es un texto UTF-8 válido; no se registra nada"}, {}},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el tipo de comprobante \"R\xef\xbf\xbdM\" no es un texto UTF-8 válido"}, {}, "R\xe9M"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el identificador \"000100000\xef\xbf\xbd" "01X\" no es un texto UTF-8 válido"}, {}, "RM",
         "000100000\xff" "01X"},
        // an identifier no window could name again
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el identificador \"0001 0000091X\" lleva un blanco", "no se registra nada"}, {}, "RM",
         "0001 0000091X"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el identificador \"0001\t0000092X\" lleva un blanco, una tabulación"}, {}, "RM",
         "0001\t0000092X"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el identificador \"0001'0000093X\"", "un apóstrofo"}, {}, "RM", "0001'0000093X"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"el identificador \"0001000009X\" debe tener 13 caracteres"}, {}, "RM", "0001000009X"},
        // characters that show nothing, or pass for an apostrophe
        {"TOR840;Tornillo;UN;;2", {}, 2,
         {"el identificador \"0001\xe2\x80\x8b" "0000094X\" lleva un carácter invisible o de formato (U+200B, carácter 5)",
          "no se registra nada"},
         {}, "RM", "0001\xe2\x80\x8b" "0000094X"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"lleva un carácter invisible o de formato (U+00AD, carácter 13)"}, {}, "RM",
         "0001000009" "5X\xc2\xad"},
        {"TOR840;Tornillo;UN;;2", {}, 2,
         {"el identificador \"0001\xe2\x80\x99" "0000096X\" lleva una comilla tipográfica o un acento suelto (U+2019, "
          "carácter 5)"},
         {}, "RM", "0001\xe2\x80\x99" "0000096X"},
        {"TOR840;Tornillo;UN;;2", {}, 2, {"lleva una comilla tipográfica o un acento suelto (U+00B4, carácter 5)"}, {}, "RM",
         "0001\xc2\xb4" "0000097X"},
        // a motive the table spells with leading blanks: found, and refused
        // since the movement would store it without them
        {"TOR840;Tornillo;UN;;2", {"--motivo", " B7"}, 2,
         {"--motivo: el motivo de stock \" B7\" está en la tabla de motivos de stock con blancos al comienzo"}, {}},
        {"TOR840;Tornillo;UN;;2; b7", {"--motivo", "ELDELGRID"}, 2,
         {"renglón 2: el motivo de stock \" b7\" está en la tabla de motivos de stock con blancos al comienzo"}, {}},
        // Accepted: what the deposit, the unit, the motive and the code may
        // leave blank; a motive as the posting takes it.
        {"TOR840;Tornillo;UN;   ;2", {}, 0, {}, {"BUL1050|0001|-1|0001", "TOR840|0001|-2|0001"}},
        {"TOR840;Tornillo;UN;0002;2", {}, 0, {}, {"BUL1050|0001|-1|0001", "TOR840|0002|-2|0001"}},
        {"TOR840;Tornillo;UN;;2", {"--deposito", "0002"}, 0, {}, {"BUL1050|0002|-1|0001", "TOR840|0002|-2|0001"}},
        {"*;Flete;;;2", {}, 0, {}, {"BUL1050|0001|-1|0001", "*|0001|-2|0001"}},
        {"TOR840;Tornillo;UN;;2", {"--transferencia", "00'02"}, 0, {},
         {"BUL1050|0001|-1|0001", "TOR840|0001|-2|0001", "BUL1050|0002|1|0001", "TOR840|0002|2|0001"}},
        {";;;;", {}, 0, {}, {"BUL1050|0001|-1|0001"}},
        {"TOR840;Tornillo;UN;;2", {"--motivo", "00'03"}, 0, {}, {"BUL1050|0001|-1|0003", "TOR840|0001|-2|0003"}},
        {"TOR840;Tornillo;UN;;2", {"--motivo", "  "}, 0, {}, {"BUL1050|0001|-1|NULL", "TOR840|0001|-2|NULL"}},
        {"TOR840;Tornillo;UN;;2;00'03", {"--motivo", "ELDELGRID"}, 0, {}, {"BUL1050|0001|-1|NULL", "TOR840|0001|-2|0003"}},
        // the voucher types a store room posts, each in the direction its
        // row of the demo's V_TA_CPTE gives
        {"TOR840;Tornillo;UN;;2", {}, 0, {}, {"BUL1050|0001|-1|0001", "TOR840|0001|-2|0001"}, "OP"},
        {"TOR840;Tornillo;UN;;2", {}, 0, {}, {"BUL1050|0001|1|0001", "TOR840|0001|2|0001"}, "ot", {}, {"OT|UN|0001", "OT|UN|0001"}},
        {"TOR840;Tornillo;UN;;2", {}, 0, {}, {"BUL1050|0001|1|0001", "TOR840|0001|2|0001"}, "IR"},
        {"TOR840;Tornillo;UN;;2", {"--transferencia", "0002"}, 0, {},
         {"BUL1050|0001|-1|0001", "TOR840|0001|-2|0001", "BUL1050|0002|1|0001", "TOR840|0002|2|0001"}, "TR"},
        {"TOR840;Tornillo;UN;;2", {}, 0, {}, {"BUL1050|0001|1|0001", "TOR840|0001|2|0001"}, "AJP "},
        {"TOR840;Tornillo;UN;;2", {}, 0, {}, {"BUL1050|0001|-1|0001", "TOR840|0001|-2|0001"}, "ajn"},
        // codes stored as their tables spell them, whatever case they are given in
        {"TOR840;Tornillo;un;;2", {"--motivo", "ab01"}, 0, {}, {"BUL1050|0001|-1|AB01", "TOR840|0001|-2|AB01"}, "rm", {},
         {"RM|UN|AB01", "RM|UN|AB01"}},
        {"TOR840;Tornillo;Un;;2;ab01", {"--motivo", "ELDELGRID"}, 0, {}, {"BUL1050|0001|1|NULL", "TOR840|0001|2|AB01"}, "Ir", {},
         {"IR|UN|NULL", "IR|UN|AB01"}},
        // a motive given with leading blanks the table spells without them
        {"TOR840;Tornillo;UN;;2", {"--motivo", " ab01"}, 0, {}, {"BUL1050|0001|-1|AB01", "TOR840|0001|-2|AB01"}},
        // a type that V_TA_CPTE alone holds, incoming by its ES
        {"TOR840;Tornillo;UN;;2", {}, 0, {}, {"BUL1050|0001|1|0001", "TOR840|0001|2|0001"}, "DEV"},
    };
    Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA, ES) VALUES ('DEV', 1, 'Devolución al pañol', 'STOCK', 'E')");
    Sql("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION) VALUES ('AB01', 'Ajuste de balance'), (' B7', 'Baja')");
    int numero = 0;
    for (const Caso& c : casos) {
        QByteArray opciones;
        for (const QByteArray& o : c.opciones) opciones += ' ' + o;
        SCOPED_TRACE(QString::fromUtf8(QByteArray(c.renglon).replace('\0', "\\0") + opciones + ' ' + c.tc).toStdString());
        QFile f(grilla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("0;1;5;6;7;86\nBUL1050;Bulón;UN;;1\n" + c.renglon + "\n");
        f.close();
        const QByteArray id = QStringLiteral("000100000%1X").arg(++numero, 3, 10, QChar('0')).toUtf8();
        QByteArray bytes;
        EXPECT_EQ(CorreConBytes(KV_STOCK_POST,
                                QList<QByteArray>{"--fecha", "12/03/2024"} + c.opciones +
                                    QList<QByteArray>{QFile::encodeName(archivo), QFile::encodeName(grilla), c.tc,
                                                      c.id.isEmpty() ? id : c.id},
                                &bytes),
                  c.salida)
            << bytes.toStdString();
        const QString error = QString::fromUtf8(bytes);
        for (const QString& m : c.mensaje) EXPECT_TRUE(error.contains(m)) << m.toStdString() << "\n" << error.toStdString();
        // a refused value is not a grid that could not be read
        EXPECT_FALSE(error.contains(QStringLiteral("no se pudo leer"))) << error.toStdString();
        KelvaraDatos d;
        ASSERT_NO_FATAL_FAILURE(Conecta(d));
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT IDARTICULO, IDDEPOSITO, CANTIDAD, IDMOTIVOSTOCK, TC, IDUNIDAD FROM V_MV_STOCK WHERE "
                                       "IDCOMPROBANTE IN ('%1', '%2') ORDER BY SECUENCIA")
                            .arg(QString::fromUtf8(id), QString::fromUtf8(c.id).replace("'", "''")),
                        rs);
        QStringList filas, codigos;
        const auto texto = [&rs](int i) { return rs.Fields(i).EsNulo() ? QStringLiteral("NULL") : rs.Fields(i).Texto().trimmed(); };
        for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
            filas << texto(0) + "|" + texto(1) + "|" + rs.Fields(2).Texto() + "|" + texto(3);
            codigos << texto(4) + "|" + texto(5) + "|" + texto(3);
        }
        EXPECT_EQ(filas, c.guardadas);
        if (!c.codigos.isEmpty()) {
            EXPECT_EQ(codigos, c.codigos);
        }
    }
}

// A work file of the database that is a mount point: the sentence the
// backup commands give, naming the work file, in place of SQLite's I/O
// error (823, in English); so for a connection that fails over it.
TEST_F(Herramientas, SqlrunNombraUnDiarioQueEsUnPuntoDeMontaje) {
    const QString diario = archivo + "-journal";
    const QString vacio = QDir(dir.path()).filePath(QStringLiteral("vacio"));
    ASSERT_TRUE(QFile(vacio).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(diario).open(QIODevice::WriteOnly));
    if (QProcess::execute(QStringLiteral("mount"), {"--bind", vacio, diario}) != 0)
        GTEST_SKIP() << "mount --bind no está permitido";
    const auto desmonta = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {diario}); });
    const QString dice = "el diario (-journal) de la base de datos, '" + diario + "', es un punto de montaje";
    QString error, salida;
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "UPDATE BRISOMAR SET COMENTARIO = 'x'\n", 0, &salida), 1);
    EXPECT_TRUE(error.contains(dice)) << error.toStdString();
    EXPECT_TRUE(error.contains("Desmonte '" + diario + "' (umount)")) << error.toStdString();
    EXPECT_EQ(salida, "") << salida.toStdString();
    // the journal the failed save left in the mounted file is played back at the next opening, which fails the same way
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT 1\n", 0, &salida), 2);
    EXPECT_TRUE(error.contains(dice)) << error.toStdString();
    EXPECT_FALSE(error.contains("disk I/O")) << error.toStdString();
}

// With no screen (the offscreen platform the tools run on here) nobody can
// answer a message box: lotes-dialogo --oculto tells the box and ends,
// status 1, instead of waiting on it for ever; with no box it accepts the
// proposal.
TEST_F(Herramientas, LotesDialogoOcultoSinPantallaNoEsperaUnAvisoQueNadieResponde) {
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(Corre(KV_LOTES_DIALOGO, {"--oculto", "--ejemplo", archivo, "TOR840", "500"}, &error), 1);
    EXPECT_LT(reloj.elapsed(), 30000);
    EXPECT_TRUE(error.contains(QStringLiteral("El Stock es Menor a la cantidad solicitada"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("no hay pantalla en la que responder este aviso"))) << error.toStdString();
    EXPECT_EQ(Corre(KV_LOTES_DIALOGO, {"--oculto", archivo, "TOR840", "3"}, &error), 0) << error.toStdString();
}

// A spreadsheet's "CSV UTF-8" begins with a byte-order mark, and its
// "Unicode text" is UTF-16 with one: both are read as the text they hold.
TEST_F(Herramientas, StockPostLeeUnArchivoConMarcaDeOrdenDeBytes) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    int numero = 0;
    for (const QStringConverter::Encoding codificacion : {QStringConverter::Utf8, QStringConverter::Utf16LE}) {
        SCOPED_TRACE(numero);
        QStringEncoder codificador(codificacion, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = codificador(QStringLiteral("0;1;5;7\r\nBUL1050;Bulón;UN;1\r\n"));
        QFile f(grilla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const QString id = QStringLiteral("00010000000%1X").arg(++numero);
        QString error;
        EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", id}, &error), 0) << error.toStdString();
        KelvaraDatos d;
        ASSERT_NO_FATAL_FAILURE(Conecta(d));
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, CANTIDAD FROM V_MV_STOCK WHERE TC = 'RM' AND "
                                       "IDCOMPROBANTE = '%1'").arg(id),
                        rs);
        ASSERT_FALSE(rs.Bof() || rs.Eof());
        EXPECT_EQ(rs.Fields(0).Texto().trimmed() + "|" + rs.Fields(1).Texto() + "|" + rs.Fields(2).Texto(),
                  QStringLiteral("BUL1050|Bulón|-1"));
    }
}

// A name that is not UTF-8 would be created or opened under another name
// (each wrong byte replaced): --init, --demo and a plain sqlrun refuse it,
// as the backup commands do, before anything is created or opened. The name
// its bytes would turn into holds a database.
TEST_F(Herramientas, SqlrunRechazaUnNombreQueNoEsUtf8) {
    const QByteArray carpeta = QFile::encodeName(dir.path());
    ASSERT_TRUE(QFile::copy(archivo, dir.path() + QStringLiteral("/vivo\uFFFD.db")));
    const QList<QList<QByteArray>> casos = {
        {"--init", carpeta + "/nuevo\xff.db"},
        {"--demo", carpeta + "/demo\xff.db"},
        {carpeta + "/vivo\xff.db"},
    };
    const auto archivos = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(' ').toStdString();
    };
    const std::string antes = archivos();
    for (const QList<QByteArray>& argumentos : casos) {
        SCOPED_TRACE(argumentos.first().toStdString());
        QByteArray error;
        EXPECT_EQ(CorreConBytes(KV_SQLRUN, argumentos, &error), 2);
        EXPECT_TRUE(error.contains("sqlrun: el nombre '" + carpeta + "/") &&
                    error.contains("\xef\xbf\xbd.db' no es un texto UTF-8 válido, y el archivo se escribiría o leería "
                                   "con otro nombre: no se hizo nada. Use un nombre escrito en UTF-8"))
            << error.toStdString();
        EXPECT_EQ(archivos(), antes);
    }
}

TEST_F(Herramientas, SqlrunFallaCuandoUnTextoDejaUnError) {
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, nullptr, "SELECT COUNT(*) FROM V_MA_ARTICULOS\nGO\n"), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, nullptr, "SELECT * FROM NO_EXISTE\nGO\nSELECT 1\n"), 1);
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, nullptr, "UPDATE NO_EXISTE SET A = 1\n"), 1);
    // a file cut short (a copy that stopped half way): said in Spanish
    const QString corto = QDir(dir.path()).filePath(QStringLiteral("corto.db"));
    {
        QFile entero(archivo), mitad(corto);
        ASSERT_TRUE(entero.open(QIODevice::ReadOnly) && mitad.open(QIODevice::WriteOnly));
        mitad.write(entero.read(entero.size() / 2));
    }
    QString error;
    EXPECT_EQ(Corre(KV_SQLRUN, {corto}, &error, "SELECT 1\n"), 2);
    EXPECT_TRUE(error.contains(QStringLiteral("el archivo está dañado o incompleto"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("malformed"))) << error.toStdString();
}

// The window's connection (the session's), raw.
sqlite3* Manejador(KelvaraDatos& d) { return static_cast<ConexionSQLite*>(d.ConexionActual())->Manejador(); }

// Whether another process sees a lock on the database file that keeps a
// writer out (SQLite's shared range, as a writer asks for it).
bool OtroProcesoVeElBloqueo(const QString& archivo) {
    int tubo[2];
    if (::pipe(tubo) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // the child asks the system only: no SQLite, no descriptor of the parent's
        const int fd = ::open(QFile::encodeName(archivo).constData(), O_RDONLY);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000002;  // SQLite's shared bytes, past its pending and reserved ones
        l.l_len = 510;
        const char r = fd >= 0 && ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK ? 'S' : 'N';
        if (::write(tubo[1], &r, 1) != 1) ::_exit(2);
        ::_exit(0);
    }
    ::close(tubo[1]);
    char r = 0;
    const bool leido = ::read(tubo[0], &r, 1) == 1;
    ::close(tubo[0]);
    ::waitpid(pid, nullptr, 0);
    return leido && r == 'S';
}

// Several programs on one file, as clerks and an administrator use it. A
// window that reads holds SQLite's lock where other processes see it (our
// code never opens or closes a descriptor of the file, which would drop
// the process's locks); other programs that open and close the file, or
// start all at once, leave the window saving and every save in the file.
TEST_F(Herramientas, VariosProgramasComparteElArchivoYTodaGrabacionQueda) {
    // another program was there first
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT count(*) FROM BRISOMAR\n"), 0) << error.toStdString();
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.EjecutaSQL(Solicitud(10));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    {
        // a read in progress on the window's connection
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(Manejador(ventana), "SELECT NROSOLICITUD FROM BRISOMAR", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_TRUE(OtroProcesoVeElBloqueo(archivo));
        sqlite3_finalize(st);
    }
    // another program opens the file and closes it, reading and writing
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT count(*) FROM BRISOMAR\n"), 0) << error.toStdString();
    ventana.EjecutaSQL(Solicitud(11));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, Solicitud(12).toUtf8() + "\n"), 0) << error.toStdString();
    ventana.EjecutaSQL("BEGIN TRANSACTION\r" + Solicitud(13) + "\rCOMMIT TRANSACTION");
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    // six programs started at once, each saving
    std::vector<std::unique_ptr<QProcess>> programas;
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QString::fromUtf8(KV_SQLRUN), {archivo});
        programas.push_back(std::move(p));
    }
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(programas[i]->waitForStarted(30000));
        programas[i]->write(Solicitud(20 + i).toUtf8() + "\n");
        programas[i]->closeWriteChannel();
    }
    for (auto& p : programas) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString() << p->readAllStandardOutput().toStdString();
    }
    ventana.EjecutaSQL(Solicitud(14));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    ventana.Desconectar();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000011X 000100000012X 000100000013X 000100000014X "
                               "000100000020X 000100000021X 000100000022X 000100000023X 000100000024X 000100000025X");
}

// Another program holds a read: a save waits for it before its commit, never
// after; a read that outlasts the time-out ends the save in the busy error,
// with nothing saved (never a save done that returns only later).
TEST_F(Herramientas, UnaGrabacionEsperaLaLecturaDeOtroAntesDeConfirmar) {
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.Conexion().SetCommandTimeout(1);
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
    sqlite3_stmt* lectura = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(otro, "SELECT NROSOLICITUD FROM BRISOMAR", -1, &lectura, nullptr), SQLITE_OK);
    for (const int ms : {400, 2500}) {
        SCOPED_TRACE(ms);
        ASSERT_EQ(sqlite3_step(lectura), SQLITE_ROW);
        std::thread suelta([&] {
            QThread::msleep(ms);
            sqlite3_reset(lectura);
        });
        QElapsedTimer t;
        t.start();
        ventana.EjecutaSQL(Solicitud(ms));
        const qint64 tardo = t.elapsed();
        suelta.join();
        if (ms < 1000) {
            EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
            EXPECT_GE(tardo, ms - 50);
        } else {
            ASSERT_EQ(ventana.Conexion().Errors().Count(), 1);
            EXPECT_EQ(ventana.Conexion().Errors().Item(0).NativeError, 1222);
            EXPECT_LT(tardo, 2000);
        }
    }
    sqlite3_finalize(lectura);
    sqlite3_close(otro);
    ventana.Desconectar();
    EXPECT_EQ(Estado(archivo), "ok | 000100000400X");
}

// sqlrun prints a PRAGMA's rows as a SELECT's: how an administrator checks a
// file. A check that finds something wrong ends with status 1, so that a
// backup script can rely on it.
TEST_F(Herramientas, SqlrunMuestraLasFilasDeUnPragma) {
    const auto revisa = [&](const QByteArray& texto, QString* salida) {
        QProcess p;
        p.start(QString::fromUtf8(KV_SQLRUN), {archivo});
        EXPECT_TRUE(p.waitForStarted(30000));
        p.write(texto);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        *salida = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    QString salida;
    EXPECT_EQ(revisa("PRAGMA integrity_check\n", &salida), 0);
    EXPECT_EQ(salida, "integrity_check\nok\n");
    // an index whose entries no longer match its table
    ASSERT_NO_FATAL_FAILURE(Crudo("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'CREATE INDEX "
                                  "IX_BRISOMAR_FINALIZADA ON BRISOMAR (COMENTARIO, FINALIZADA)' WHERE name = "
                                  "'IX_BRISOMAR_FINALIZADA'"));
    for (const char* texto : {"PRAGMA integrity_check\n", "pragma main.integrity_check\n",
                              "SELECT 1\nGO\nPRAGMA integrity_check(5)\nGO\nSELECT 2\n"}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(revisa(texto, &salida), 1) << salida.toStdString();
        EXPECT_TRUE(salida.contains("IX_BRISOMAR_FINALIZADA")) << salida.toStdString();
    }
    // another PRAGMA's rows are no check
    EXPECT_EQ(revisa("PRAGMA table_info(BRISOMAR)\n", &salida), 0) << salida.toStdString();
}

// Another tool (the plain sqlite3 shell) switches the file to WAL and keeps
// it open: a window open before goes on saving, and every program started
// afterwards opens the file as it is instead of waiting to switch it back.
// Two of our programs save in turn on it, and checkpoints between them write
// the log's pages, a new page count among them, into the file: none takes
// another's commit for a copy. Once the shell has closed, the next program, alone on
// the file, switches it back, and nothing stays beside it.
TEST_F(Herramientas, UnArchivoQueOtraHerramientaPasoAWalSeAbreComoEstaYLuegoVuelve) {
    ASSERT_NO_FATAL_FAILURE(EstadisticasDeUnSegundo());
    const auto abre = [&](KelvaraDatos& d) {
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        d.ajustes.esperaAlConectar = 2;
        return d.Conectar();
    };
    const auto graba = [&](KelvaraDatos& d, int n) {
        d.EjecutaSQL(Solicitud(n));
        QStringList e;
        for (const ErrorBD& x : d.Conexion().Errors()) e << x.Description;
        return e.join(' ');
    };
    KelvaraDatos antes;
    ASSERT_TRUE(abre(antes));
    ASSERT_EQ(graba(antes, 10), "");
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sqlite3"), {archivo});
    ASSERT_TRUE(shell.waitForStarted(30000));
    const auto enShell = [&](const QByteArray& sql) {
        shell.write(sql + "\nSELECT 'hecho';\n");
        QByteArray leido;
        while (!leido.contains("hecho") && shell.waitForReadyRead(30000)) leido += shell.readAll();
        return leido;
    };
    // the shell reads once in WAL: from then on it has the log open
    EXPECT_TRUE(enShell("PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_schema;").contains("wal"));
    const auto cabecera = [&] {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18) : QByteArray();
    };
    ASSERT_EQ(cabecera(), QByteArray("\x02\x02", 2));
    // a program started now opens the file as it is, and saves
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, Solicitud(11).toUtf8()), 0) << error.toStdString();
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_EQ(cabecera(), QByteArray("\x02\x02", 2));
    KelvaraDatos despues;
    ASSERT_TRUE(abre(despues)) << despues.UltimoErrorConexion().toStdString();
    // saves in turn, checkpoints between them
    int n = 12;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        EXPECT_EQ(graba(antes, n++), "");
        EXPECT_EQ(graba(despues, n++), "");
        // the save grows the file: the checkpoint writes a new page count
        QString texto = Solicitud(n++) + "\n";
        for (int r = 0; r < 40; ++r)
            texto += QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) VALUES ('0000%1%2X', "
                                    "'JUAN', '%3')\n")
                         .arg(vuelta)
                         .arg(r, 7, 10, QLatin1Char('0'))
                         .arg(QString(240, QLatin1Char('x')));
        EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, texto.toUtf8()), 0) << error.toStdString();
        enShell("PRAGMA wal_checkpoint(TRUNCATE);");
        EXPECT_EQ(graba(antes, n++), "");
        EXPECT_EQ(graba(despues, n++), "");
    }
    // a backup of the file in WAL is one file of its own
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    {
        QFile r(respaldo);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        EXPECT_EQ(r.read(20).mid(18), QByteArray("\x01\x01", 2));  // the rollback journal's versions
    }
    antes.Desconectar();
    despues.Desconectar();
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(30000));
    // alone on the file: switched back
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT 1\n"), 0) << error.toStdString();
    for (const char* anexo : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFile::exists(archivo + anexo)) << anexo;
    EXPECT_EQ(cabecera(), QByteArray("\x01\x01", 2));
    QStringList todas;
    for (int i = 10; i < n; ++i) todas << QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Estado(archivo), "ok | " + todas.join(' '));
    EXPECT_EQ(Estado(respaldo), "ok | " + todas.join(' '));
}

// A program killed in its commit (the sqlite3 shell, its pages already
// written into the file), its journal played back by the next program to
// open the file: the file was written (its time moved) while its header,
// and what SQLite tells a window, stayed as that window last saw them. The
// window still saves: what it read is what the file holds. This is why the
// guard does not take a moved time or size of the file, with SQLite's data
// version unmoved, for a copy written over it.
TEST_F(Herramientas, UnaGrabacionDeshechaPorOtroProgramaNoImpideGrabarALaVentana) {
    ASSERT_NO_FATAL_FAILURE(Crudo("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2099) "
                                  "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO) SELECT '0001' || printf('%08d', i) || "
                                  "'X', 'JUAN' FROM n"));
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.EjecutaSQL(Solicitud(10));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    struct stat antes {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &antes), 0);
    QThread::msleep(20);
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sqlite3"), {archivo});
    ASSERT_TRUE(shell.waitForStarted(30000));
    shell.write("PRAGMA cache_size = 2;\nBEGIN;\nUPDATE BRISOMAR SET COMENTARIO = printf('%0200d', 1);\nSELECT 'hecho';\n");
    QByteArray leido;
    while (!leido.contains("hecho") && shell.waitForReadyRead(30000)) leido += shell.readAll();
    ASSERT_TRUE(leido.contains("hecho")) << leido.toStdString();
    shell.kill();
    shell.waitForFinished(30000);
    ASSERT_TRUE(QFile::exists(archivo + "-journal"));
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT 1\n"), 0) << error.toStdString();
    ASSERT_FALSE(QFile::exists(archivo + "-journal"));
    struct stat despues {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &despues), 0);
    EXPECT_TRUE(despues.st_mtim.tv_sec != antes.st_mtim.tv_sec || despues.st_mtim.tv_nsec != antes.st_mtim.tv_nsec);
    ventana.EjecutaSQL(Solicitud(11));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    ventana.Desconectar();
    EXPECT_EQ(EstadoArchivo(archivo, "SELECT count(*) FROM BRISOMAR WHERE COMENTARIO LIKE '000%'"), "ok | 0");
    EXPECT_EQ(Estado(archivo).left(32), "ok | 000100000010X 000100000011X");
}

// Several runs creating one name at once: the file is created exclusively,
// so one of them creates it and each other one is refused; nobody's file is
// replaced by another's.
TEST_F(Herramientas, VariasCreacionesALaVezCreanUnaSolaVez) {
    const QString nuevo = QDir(dir.path()).filePath(QStringLiteral("nuevo.db"));
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        SCOPED_TRACE(vuelta);
        QFile::remove(nuevo);
        std::vector<std::unique_ptr<QProcess>> procesos;
        for (int i = 0; i < 4; ++i) {
            procesos.push_back(std::make_unique<QProcess>());
            procesos.back()->setStandardInputFile(QProcess::nullDevice());
            procesos.back()->start(QString::fromUtf8(KV_SQLRUN), {"--demo", nuevo});
        }
        int hechos = 0;
        for (auto& p : procesos) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString dicho = QString::fromLocal8Bit(p->readAllStandardError());
            if (p->exitCode() == 0) ++hechos;
            else EXPECT_TRUE(dicho.contains(QStringLiteral("ya existe"))) << dicho.toStdString();
        }
        EXPECT_EQ(hechos, 1);
        EXPECT_EQ(EstadoArchivo(nuevo, "SELECT count(*) FROM TA_USUARIOS WHERE NOMBRE = 'ANA'"), "ok | 1");
        EXPECT_EQ(QDir(dir.path()).entryList({"nuevo.db*"}, QDir::Files | QDir::Hidden).join(' ').toStdString(), "nuevo.db");
    }
}

// At a terminal, --init and --demo create the file and end (nobody is left
// at a silent cursor), and a plain sqlrun says on standard error that it
// reads statements until the end of input, which a Ctrl+D then gives.
TEST_F(Herramientas, SqlrunEnUnaTerminalNoEsperaCallado) {
    const int amo = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(amo, 0);
    ASSERT_EQ(::grantpt(amo), 0);
    ASSERT_EQ(::unlockpt(amo), 0);
    const QString esclava = QString::fromLocal8Bit(::ptsname(amo));
    const QString nuevo = QDir(dir.path()).filePath(QStringLiteral("nuevo.db"));
    for (const char* orden : {"--init", "--demo"}) {
        SCOPED_TRACE(orden);
        QFile::remove(nuevo);
        QProcess p;
        p.setStandardInputFile(esclava);
        p.start(QString::fromUtf8(KV_SQLRUN), {QString::fromLatin1(orden), nuevo});
        EXPECT_TRUE(p.waitForFinished(20000));
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(EstadoArchivo(nuevo, "SELECT count(*) FROM TA_USUARIOS WHERE NOMBRE = 'ANA'"),
                  qstrcmp(orden, "--demo") == 0 ? "ok | 1" : "ok | 0");
    }
    QProcess p;
    p.setStandardInputFile(esclava);
    p.start(QString::fromUtf8(KV_SQLRUN), {nuevo});
    QString dicho;
    for (int i = 0; i < 200 && !dicho.contains(QLatin1Char('\n')); ++i) {
        p.waitForReadyRead(100);
        dicho += QString::fromLocal8Bit(p.readAllStandardError());
    }
    EXPECT_TRUE(dicho.contains(QString::fromUtf8("se leen instrucciones de la entrada hasta su fin"))) << dicho.toStdString();
    ASSERT_EQ(::write(amo, "\x04", 1), 1);  // Ctrl+D: the end of input
    EXPECT_TRUE(p.waitForFinished(20000));
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    EXPECT_EQ(p.exitCode(), 0);
    ::close(amo);
}

}  // namespace
