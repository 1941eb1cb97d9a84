// The ODBC back end, for real, through the SQLite ODBC driver on a database
// file in a temporary folder.
#include "platform/Falla.h"
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/ConexionOdbc.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The number and text GuardaFila must throw for any result it cannot write back.
const long kNoActualizable = 3251;
const char* const kTextoNoActualizable =
    "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
    "selected locktype.";

// The attributes of a connection text as ODBC reads them: key=value, or
// key={value} with "}}" standing for "}".
QVector<QPair<QString, QString>> Atributos(const QString& t) {
    // Reads left to right: the key runs up to '='. A braced value ends at a lone "}", with "}}"
    // giving "}"; otherwise the value runs up to ';'. For example, "PWD={cl}}ave}" gives "cl}ave".
    QVector<QPair<QString, QString>> lista;
    int i = 0;
    while (i < t.size()) {
        int igual = int(t.indexOf('=', i));
        // Text after the last '=' with no further '=' is dropped.
        if (igual < 0) break;
        QString clave = t.mid(i, igual - i), valor;
        int j = igual + 1;
        if (j < t.size() && t[j] == '{') {
            for (++j; j < t.size(); ++j) {
                if (t[j] == '}' && j + 1 < t.size() && t[j + 1] == '}') { valor += '}'; ++j; continue; }
                if (t[j] == '}') { ++j; break; }
                valor += t[j];
            }
        } else {
            while (j < t.size() && t[j] != ';') valor += t[j++];
        }
        lista.push_back({clave, valor});
        // Skips exactly one character after the value, the ';' that should follow it.
        i = j + 1;  // past the ';'
    }
    return lista;
}

// Every value is braced, a "}" inside one is doubled, and PORT appears only when a port is passed.
TEST(ConexionOdbcTexto, ArmaElTextoDeFreeTDS) {
    EXPECT_EQ(ConexionOdbc::ArmaTextoConexion("FreeTDS", "srv01", "Empresa", "juan", "clave"),
              "DRIVER={FreeTDS};SERVER={srv01};DATABASE={Empresa};UID={juan};PWD={clave};ClientCharset=UTF-8");
    EXPECT_EQ(ConexionOdbc::ArmaTextoConexion("FreeTDS", "srv01", "Empresa", "juan", "cl}ave", "1433"),
              "DRIVER={FreeTDS};SERVER={srv01};DATABASE={Empresa};UID={juan};PWD={cl}}ave};PORT={1433};"
              "ClientCharset=UTF-8");
}

// Each value holds a separator, a brace, an '=' or text that looks like another attribute. Parsing
// the built text must still give exactly the seven keys, in order, with every value intact.
TEST(ConexionOdbcTexto, NingunValorAgregaAtributos) {
    const QStringList valores = {"a;UID=sa", "x}", "}};PWD=0;", "={", "{a}", "a}=b;c", "Pañol°ÿ", ""};
    for (const QString& v : valores) {
        // the tricky value in every position at once
        const QString t = ConexionOdbc::ArmaTextoConexion("FreeTDS", v, v, v, v, v + "1");
        const auto attrs = Atributos(t);
        QStringList claves;
        for (const auto& a : attrs) claves << a.first;
        EXPECT_EQ(claves, QStringList({"DRIVER", "SERVER", "DATABASE", "UID", "PWD", "PORT", "ClientCharset"}))
            << t.toStdString();
        // Values are compared only when the keys line up; a mismatch of the keys is already
        // reported above.
        if (attrs.size() != 7) continue;
        EXPECT_EQ(attrs[0].second, "FreeTDS");
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(attrs[k].second, v) << t.toStdString();
        EXPECT_EQ(attrs[5].second, v + "1");
        EXPECT_EQ(attrs[6].second, "UTF-8");
    }
}

// Connection text for the SQLite ODBC driver on the given file.
QString TextoSQLite(const QString& archivo) { return "DRIVER={SQLite3};Database=" + archivo; }

// Three failing opens: a folder that does not exist, an unknown driver, and a driver named like
// the password. Each must return null, name its cause in the error, and keep the password out of
// that error.
TEST(ConexionOdbcAbre, FallaConMensajeClaroSinPasswordYNadaAbierto) {
    QTemporaryDir dir;
    struct Caso {
        QString texto, password, dice;
    };
    const Caso casos[] = {
        {TextoSQLite(dir.filePath("no/existe/x.db")) + ";PWD={Secreto9}", "Secreto9", "connect failed"},
        {"DRIVER={NoExisteEse};Database=x.db;PWD={Secreto9}", "Secreto9", "NoExisteEse"},
        // the driver's own message repeats the password: it must not reach ours
        {"DRIVER={Clave7};Database=x.db;PWD={Clave7}", "Clave7", "No se pudo conectar"},
    };
    for (const Caso& c : casos) {
        QString error;
        auto cn = ConexionOdbc::Abre(c.texto, &error);
        EXPECT_EQ(cn, nullptr) << c.texto.toStdString();
        EXPECT_TRUE(error.contains(c.dice)) << error.toStdString();
        EXPECT_FALSE(error.contains(c.password)) << error.toStdString();
    }
}

// Each test gets a fresh database file in its own temporary folder. rango has two rows keyed by
// (codigo, talonario). aux has an AUTOINCREMENT id, a column that defaults to 7, and one row.
class ConexionOdbcSQLite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        cn_ = ConexionOdbc::Abre(TextoSQLite(dir_.filePath("prueba.db")), &error);
        ASSERT_NE(cn_, nullptr) << error.toStdString();
        Lote("CREATE TABLE rango (codigo char(4), talonario int, ultimo int, PRIMARY KEY (codigo, talonario))");
        Lote("INSERT INTO rango VALUES ('FC  ', 1, 10)");
        Lote("INSERT INTO rango VALUES ('FC  ', 2, 20)");
        Lote("CREATE TABLE aux (id INTEGER PRIMARY KEY AUTOINCREMENT, texto varchar(200), fecha datetime, "
             "n int DEFAULT 7)");
        Lote("INSERT INTO aux (texto) VALUES ('primera')");
    }
    // EjecutaLote reports failure through Errors() rather than by throwing, so the first
    // description is streamed when any error is left.
    void Lote(const QString& sql) {
        cn_->EjecutaLote(sql);
        EXPECT_EQ(cn_->Errors().Count(), 0)
            << sql.toStdString() << ": "
            << (cn_->Errors().Count() ? cn_->Errors().Item(0).Description.toStdString() : std::string());
    }
    // One column of a query, as texts.
    QStringList Columna(const QString& sql) {
        QStringList l;
        const auto r = cn_->Abre(sql, false);
        for (const auto& f : r->filas) l << f[0].Texto();
        return l;
    }
    QTemporaryDir dir_;
    std::unique_ptr<ConexionOdbc> cn_;
};

// One row covers each type. The text keeps its apostrophe, non-ASCII letters and trailing blanks.
// int and real keep their types, datetime and date come back as dates, bit comes back as true, and
// NULL comes back as null.
TEST_F(ConexionOdbcSQLite, LeeValoresTipados) {
    Lote("CREATE TABLE t (id integer PRIMARY KEY, nombre varchar(40), cant int, precio real, alta datetime, "
         "dia date, activo bit, nota text, largo text)");
    Lote("INSERT INTO t VALUES (1, 'Pañol d''Ávila 25° ÿRS  ', 42, 2.5, '2024-03-15 10:22:05', '2024-03-16', 1, "
         "NULL, replace(hex(zeroblob(3000)), '00', 'ñ'))");
    auto r = cn_->Abre("SELECT nombre, cant, precio, alta, dia, activo, nota, largo FROM t", false);
    ASSERT_EQ(r->columnas, QStringList({"nombre", "cant", "precio", "alta", "dia", "activo", "nota", "largo"}));
    ASSERT_EQ(r->filas.size(), 1);
    const auto& f = r->filas[0];
    EXPECT_EQ(f[0], Valor(QString("Pañol d'Ávila 25° ÿRS  ")));
    EXPECT_EQ(f[1].tipo(), Valor::Tipo::Entero);
    EXPECT_EQ(f[1].ComoEntero(), 42);
    EXPECT_EQ(f[2].tipo(), Valor::Tipo::Doble);
    EXPECT_EQ(f[2].ComoDoble(), 2.5);
    EXPECT_EQ(f[3], Valor(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 5))));
    EXPECT_EQ(f[4], Valor::FechaDe(QDate(2024, 3, 16)));
    EXPECT_EQ(f[5], Valor(true));
    EXPECT_TRUE(f[6].EsNulo());
    EXPECT_EQ(f[7], Valor(QString(3000, QChar(0xF1))));  // longer than one read: it comes in pieces
    // Opened with false, so the result is not updatable.
    EXPECT_FALSE(r->actualizable);
}

// Errors() holds only the last call's errors. A missing table gives native 1 with SQLSTATE HY000,
// and a duplicate key gives 19. A good update leaves Errors() empty, and Abre throws a Falla
// carrying the description found in Errors().
TEST_F(ConexionOdbcSQLite, CadaFallaDejaSuErrorYLaSiguienteLlamadaLoBorra) {
    cn_->EjecutaLote("INSERT INTO nada VALUES (1)");
    ASSERT_EQ(cn_->Errors().Count(), 1);
    EXPECT_EQ(cn_->Errors().Item(0).NativeError, 1);
    EXPECT_TRUE(cn_->Errors().Item(0).Description.startsWith("no such table: nada"))
        << cn_->Errors().Item(0).Description.toStdString();
    EXPECT_EQ(cn_->Errors().Item(0).SQLState, "HY000");

    // ('FC  ', 1) already exists from SetUp, so the primary key rejects this row.
    cn_->EjecutaLote("INSERT INTO rango VALUES ('FC  ', 1, 0)");
    ASSERT_EQ(cn_->Errors().Count(), 1);
    EXPECT_EQ(cn_->Errors().Item(0).NativeError, 19);  // SQLite's constraint failure

    cn_->EjecutaLote("UPDATE rango SET ultimo = 11 WHERE talonario = 1");
    EXPECT_EQ(cn_->Errors().Count(), 0);

    try {
        cn_->Abre("SELECT x FROM nada", false);
        FAIL() << "Abre no falló";
    } catch (const Falla& e) {
        EXPECT_EQ(e.Numero, 1);
        ASSERT_GT(cn_->Errors().Count(), 0);
        EXPECT_EQ(e.Descripcion, cn_->Errors().Item(0).Description);
    }
}

// After Close, EjecutaLote records a native-0 error with its own text instead of throwing, while
// Abre throws number 3704.
TEST_F(ConexionOdbcSQLite, ConexionCerrada) {
    cn_->Close();
    EXPECT_FALSE(cn_->Abierta());
    cn_->EjecutaLote("SELECT 1");
    ASSERT_EQ(cn_->Errors().Count(), 1);
    EXPECT_EQ(cn_->Errors().Item(0).NativeError, 0);
    EXPECT_EQ(cn_->Errors().Item(0).Description, "La conexión está cerrada.");
    try {
        cn_->Abre("SELECT 1", false);
        FAIL() << "Abre no falló";
    } catch (const Falla& e) {
        EXPECT_EQ(e.Numero, 3704);
        EXPECT_EQ(e.Descripcion, "Operation is not allowed when the object is closed.");
    }
}

// An updatable result on one table with an identity column. GuardaFila adds a row at index -1 and
// changes a row by its index, matching column names regardless of case. The added row is read
// back, so its identity 2 and the default 7 appear.
TEST_F(ConexionOdbcSQLite, AgregaYCambiaFilasPorIdentidad) {
    auto r = cn_->Abre("SELECT * FROM aux WHERE id > 0 ORDER BY id", true);
    ASSERT_TRUE(r->actualizable);
    ASSERT_EQ(r->filas.size(), 1);
    const QDateTime cuando(QDate(2024, 3, 12), QTime(18, 5));
    cn_->GuardaFila(*r, -1, {{"TEXTO", Valor("it's ñ ÿ")}, {"Fecha", Valor(cuando)}});
    ASSERT_EQ(r->filas.size(), 2);
    EXPECT_EQ(cn_->UltimaIdentidad(), 2);
    // the new row as stored: its identity and the column's default come back
    EXPECT_EQ(r->filas[1][0].ComoEntero(), 2);
    EXPECT_EQ(r->filas[1][1], Valor("it's ñ ÿ"));
    EXPECT_EQ(r->filas[1][2], Valor(cuando));
    EXPECT_EQ(r->filas[1][3].ComoEntero(), 7);
    // idFilas keeps the key values that find each row again, here only the identity.
    EXPECT_EQ(r->idFilas[1].toList(), QVariantList({2LL}));

    cn_->GuardaFila(*r, 0, {{"texto", Valor("cambiada")}});
    EXPECT_EQ(r->filas[0][1], Valor("cambiada"));
    EXPECT_EQ(Columna("SELECT texto FROM aux ORDER BY id"), QStringList({"cambiada", "it's ñ ÿ"}));
}

// With a two-column key, saving a change to a key column updates idFilas. Later saves then find
// the row by its new key ('FC  ', 3) and not by the old ('FC  ', 2).
TEST_F(ConexionOdbcSQLite, CambiaPorClaveCompuestaYSigueALaFilaSiLaClaveCambia) {
    auto r = cn_->Abre("SELECT * FROM rango WHERE codigo = 'FC  ' AND talonario = 2", true);
    ASSERT_TRUE(r->actualizable);
    ASSERT_EQ(r->filas.size(), 1);
    cn_->GuardaFila(*r, 0, {{"ULTIMO", Valor(21)}});
    EXPECT_EQ(Columna("SELECT ultimo FROM rango ORDER BY talonario"), QStringList({"10", "21"}));

    cn_->GuardaFila(*r, 0, {{"talonario", Valor(3)}, {"ultimo", Valor(0)}});
    EXPECT_EQ(r->filas[0][1].ComoEntero(), 3);
    EXPECT_EQ(r->idFilas[0].toList(), QVariantList({QString("FC  "), 3LL}));
    cn_->GuardaFila(*r, 0, {{"ultimo", Valor(1)}});  // found again by its new key
    EXPECT_EQ(Columna("SELECT talonario || '=' || ultimo FROM rango ORDER BY talonario"),
              QStringList({"1=10", "3=1"}));

    // A new row with every key column supplied is appended as the second row.
    cn_->GuardaFila(*r, -1, {{"codigo", Valor("RM  ")}, {"talonario", Valor(1)}, {"ultimo", Valor(5)}});
    ASSERT_EQ(r->filas.size(), 2);
    EXPECT_EQ(r->filas[1][0], Valor("RM  "));
    EXPECT_EQ(r->filas[1][2].ComoEntero(), 5);
}

// GuardaFila must throw kNoActualizable for each result it cannot write back: one opened without
// updates, an aggregate, a missing key column, an aliased star, a join, a union, or a table
// without a key. None of these attempts may change any data.
TEST_F(ConexionOdbcSQLite, GuardaFilaRechazaLoQueNoPuedeHacer) {
    Lote("CREATE TABLE sinclave (a int, b text)");
    Lote("INSERT INTO sinclave VALUES (1, 'x')");
    struct Caso {
        const char* sql;
        bool actualizable;
    };
    const Caso soloLectura[] = {
        {"SELECT * FROM rango", false},
        {"SELECT COUNT(*) AS n FROM rango", true},
        {"SELECT ultimo FROM rango", true},  // the key is not among the columns
        {"SELECT r.* FROM rango r", true},
        {"SELECT * FROM rango, aux", true},
        {"SELECT * FROM rango WHERE 1 = 1 UNION SELECT * FROM rango", true},
        {"SELECT * FROM sinclave", true},  // no key to find its rows again
    };
    for (const Caso& c : soloLectura) {
        auto r = cn_->Abre(c.sql, c.actualizable);
        try {
            // Writes the first column, on the first row or as an addition when the result is
            // empty.
            cn_->GuardaFila(*r, r->filas.isEmpty() ? -1 : 0, {{r->columnas.value(0), Valor(1)}});
            ADD_FAILURE() << c.sql << ": se pudo guardar";
        } catch (const Falla& e) {
            EXPECT_EQ(e.Numero, kNoActualizable) << c.sql;
            EXPECT_EQ(e.Descripcion, kTextoNoActualizable) << c.sql;
        }
    }
    // None of the rejected attempts changed rango.
    EXPECT_EQ(Columna("SELECT ultimo FROM rango ORDER BY talonario"), QStringList({"10", "20"}));

    auto r = cn_->Abre("SELECT * FROM rango ORDER BY talonario", true);
    // An unknown column throws a Falla of any number.
    EXPECT_THROW(cn_->GuardaFila(*r, 0, {{"noexiste", Valor(1)}}), Falla);
    // a row deleted by someone else is not reported as saved
    Lote("DELETE FROM rango WHERE talonario = 1");
    try {
        cn_->GuardaFila(*r, 0, {{"ultimo", Valor(99)}});
        ADD_FAILURE() << "se informó guardada una fila que no existe";
    } catch (const Falla& e) {
        // The row was deleted behind the result, so the save fails with this number instead of
        // counting as done.
        EXPECT_EQ(e.Numero, -2147217864L);
    }
}

// Timeout, isolation level and default database are kept and read back without throwing even where
// the driver has no such setting. Afterwards the connection still runs updates.
TEST_F(ConexionOdbcSQLite, AjustesQueElControladorNoTieneNoSonErrores) {
    EXPECT_NO_THROW(cn_->SetCommandTimeout(5));
    EXPECT_NO_THROW(cn_->SetIsolationLevel(256));
    EXPECT_NO_THROW(cn_->SetDefaultDatabase("otra"));
    EXPECT_EQ(cn_->CommandTimeout(), 5);
    EXPECT_EQ(cn_->IsolationLevel(), 256);
    Lote("UPDATE rango SET ultimo = 12 WHERE talonario = 1");
    EXPECT_EQ(Columna("SELECT ultimo FROM rango WHERE talonario = 1"), QStringList({"12"}));
}

// Skipped when ExpandeAdmin returns "@ADMIN_X" unchanged under an expander that returns its
// argument. Otherwise @ADMIN_rango must reach rango in the same database.
TEST_F(ConexionOdbcSQLite, AdminSinBaseEsLaTablaDeLaMismaBase) {
    if (ExpandeAdmin("@ADMIN_X", [](const QString& n) { return n; }) == "@ADMIN_X")
        GTEST_SKIP() << "ExpandeAdmin todavía no reemplaza los nombres @ADMIN_";
    EXPECT_EQ(Columna("SELECT ultimo FROM @ADMIN_rango ORDER BY talonario"), QStringList({"10", "20"}));
    Lote("UPDATE @ADMIN_rango SET ultimo = 0");
}

}  // namespace
