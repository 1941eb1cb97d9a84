// The voucher action log with a fixed clock, the relation and real-charge
// queries, and the pending quantity of an article of a voucher.
#include "EntornoCpte.h"
#include "startup/ReportaError.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "vouchers/AccionesCpte.h"
#include "vouchers/FrmCtrlCargosReales.h"
#include "vouchers/RelacionesCpte.h"
#include "vouchers/SignosStock.h"
#include <QFile>

namespace {

// Fixture for the action log: Dnerr reads the error log and Filas counts the action rows, so each
// test can tell whether a call wrote a row, logged a failure, or did neither.
class AccionesCpte : public EntornoCpte {
protected:
    // A log that cannot be opened reads as empty, so isEmpty() means that no error was recorded.
    QString Dnerr() {
        QFile f(RutaDnerr());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }
    long long Filas() { return Consulta(QStringLiteral("SELECT count(*) FROM V_MV_CPTEACCIONES")).ComoEntero(); }
};

// Alta wins whatever the modification flag is ('A'); otherwise modification gives 'M' and neither
// flag gives 'B'. With the sixth argument true, only the INSERT text comes back. The TC " FC"
// appears trimmed and padded to four characters ('FC  '), while the complement and the entry
// number go unquoted.
TEST_F(AccionesCpte, SentenciaPorTipoDeAccion) {
    const struct {
        bool alta, modificacion;
        const char* accion;
    } casos[] = {{true, true, "'A'"}, {true, false, "'A'"}, {false, true, "'M'"}, {false, false, "'B'"}};
    for (const auto& c : casos) {
        gCamposSql = QVector<CampoValor>(3);  // a caller's leftovers are discarded
        // The call replaces this text rather than appending to it, since the expected statement
        // starts with the INSERT.
        QString sql = QStringLiteral("previo");
        ActualizaBuchon(QStringLiteral(" FC"), QStringLiteral("000100000001A"), QStringLiteral("0"), c.alta, c.modificacion,
                        true, sql, QStringLiteral("125"));
        EXPECT_EQ(sql, QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,"
                                      "FECHAHORA,Usuario,PC,SYSTEMUSER,NUMEROASIENTO) VALUES ('FC  ','000100000001A',0,") +
                           QLatin1String(c.accion) + QStringLiteral(",'12/03/24 18:05','JUAN','PC-PANOL','brisomar',125)"));
        // This holds after every case, not only the first.
        EXPECT_TRUE(gCamposSql.isEmpty());
    }
    EXPECT_EQ(Filas(), 0);  // text only: nothing written
}

// With the sixth argument false, the row is written at once and the caller's text is left
// untouched. The apostrophe in the user name is stored as given, and FECHAHORA equals the fixed
// clock's 18:05.
TEST_F(AccionesCpte, GrabaLaFilaAlMomento) {
    gUsuario = QStringLiteral("O'BRIEN");
    QString sql = QStringLiteral("sin tocar");
    ActualizaBuchon(QStringLiteral("RM"), QStringLiteral(" 000100000007R"), QStringLiteral("3"), false, true, false, sql,
                    QStringLiteral("42"));
    // The complement and entry number are both empty, and both flags are false, so this row is a
    // 'B'.
    ActualizaBuchon(QStringLiteral("RM"), QStringLiteral("000100000007R"), QString(), false, false, false, sql, QString());
    EXPECT_EQ(sql, QStringLiteral("sin tocar"));
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES ORDER BY rowid"), rs);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("TC")).Texto(), QStringLiteral("RM  "));
    EXPECT_EQ(rs.Fields(QStringLiteral("IDCOMPROBANTE")).Texto(), QStringLiteral(" 000100000007R"));  // not trimmed
    EXPECT_EQ(rs.Fields(QStringLiteral("IDCOMPLEMENTO")).ComoEntero(), 3);
    EXPECT_EQ(rs.Fields(QStringLiteral("TIPO_ACCION")).Texto(), QStringLiteral("M"));
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHAHORA")).ComoFecha(), QDateTime(QDate(2024, 3, 12), QTime(18, 5)));
    EXPECT_EQ(rs.Fields(QStringLiteral("USUARIO")).Texto(), QStringLiteral("O'BRIEN"));
    EXPECT_EQ(rs.Fields(QStringLiteral("PC")).Texto(), QStringLiteral("PC-PANOL"));
    EXPECT_EQ(rs.Fields(QStringLiteral("SYSTEMUSER")).Texto(), QStringLiteral("brisomar"));
    EXPECT_EQ(rs.Fields(QStringLiteral("NUMEROASIENTO")).ComoDoble(), 42);
    rs.MoveNext();
    // an empty complement is 0, an empty entry number 0
    EXPECT_EQ(rs.Fields(QStringLiteral("IDCOMPLEMENTO")).ComoEntero(), 0);
    EXPECT_EQ(rs.Fields(QStringLiteral("TIPO_ACCION")).Texto(), QStringLiteral("B"));
    EXPECT_EQ(rs.Fields(QStringLiteral("NUMEROASIENTO")).ComoDoble(), 0);
    EXPECT_TRUE(Dnerr().isEmpty());
}

// A complement that is not a number makes the insert fail: no row is written, and the log names
// ActualizaBuchon.
TEST_F(AccionesCpte, UnaFilaQueNoSeGrabaQuedaEnElRegistroDeErrores) {
    QString sql;
    ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("1 OR 1=1"), true, false,
                    false, sql, QStringLiteral("1"));
    EXPECT_EQ(Filas(), 0);
    EXPECT_TRUE(Dnerr().contains(QStringLiteral("ActualizaBuchon"))) << Dnerr().toStdString();

    // With the table gone, the logged text names the missing table.
    base.Sql("DROP TABLE V_MV_CPTEACCIONES");
    ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("1"), true, false, false, sql,
                    QStringLiteral("1"));
    EXPECT_TRUE(Dnerr().contains(QStringLiteral("V_MV_CPTEACCIONES"))) << Dnerr().toStdString();
    EXPECT_TRUE(respuestas.Cajas().isEmpty());  // the caller is never stopped
}

// Six vouchers made from NP vouchers. Five come from 000100000001X with complements 0, 1, 1, 2 and
// 7, annulled flags 0, 1, 0, 0 and 1, and amounts 100, 50, Null, 30 and 1000. The sixth comes from
// another origin.
class RelacionesCpte : public EntornoCpte {
protected:
    void SetUp() override {
        EntornoCpte::SetUp();
        const char* filas[] = {
            "'FC', '000100000001A', 0, 'NP', '000100000001X', 0, 0, 100",
            "'FC', '000100000002A', 0, 'NP', '000100000001X', 1, 1, 50",
            "'FC', '000100000003A', 0, 'NP', '000100000001X', 1, 0, NULL",
            "'FC', '000100000004A', 0, 'NP', '000100000001X', 2, 0, 30",
            "'FC', '000100000005A', 0, 'NP', '000100000001X', 7, 1, 1000",
            "'FC', '000100000006A', 0, 'NP', '000100000002X', 0, 0, 9",
        };
        for (const char* f : filas)
            base.Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
                                    "COMPLEMENTOORIGEN, ANULADA, IMPORTE) VALUES (%1)")
                         .arg(QLatin1String(f)));
    }
};

// Complement 0 matches a live row, and 1 has one live row beside an annulled one. Complement 5 has
// no row. Complement 7's only row is annulled, so it counts only when the fourth argument admits
// annulled rows. The padded id still matches.
TEST_F(RelacionesCpte, ComprobantesHechosDesdeOtro) {
    const struct {
        const char* complemento;
        bool anulados;
        bool esperado;
    } casos[] = {{"0", false, true}, {"1", false, true}, {"5", false, false}, {"7", false, false}, {"7", true, true}};
    for (const auto& c : casos)
        EXPECT_EQ(EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QStringLiteral(" 000100000001X "),
                                                  QLatin1String(c.complemento), c.anulados),
                  c.esperado)
            << c.complemento << " " << c.anulados;
    EXPECT_FALSE(EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QStringLiteral("000100000009X"),
                                                 QStringLiteral("0"), true));
    // every complement, annulled ones and Null amounts left out
    EXPECT_EQ(ObtieneImporteCptesAsociados(QStringLiteral("np"), QStringLiteral("000100000001X")),
              Moneda::DesdeDiezmilesimos(1300000));
    // The sum above is 100 + 30 = 130, which is 1300000 ten-thousandths, with the lowercase TC
    // still matching. An origin with no rows gives a default Moneda.
    EXPECT_EQ(ObtieneImporteCptesAsociados(QStringLiteral("NP"), QStringLiteral("000100000009X")), Moneda());
    // An id holding an apostrophe finds nothing instead of failing.
    EXPECT_FALSE(EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QStringLiteral("0001'X"), QStringLiteral("0"), true));
    // a complement that is no number is refused by the database, as the server refuses it
    EXPECT_THROW(EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QStringLiteral("000100000001X"),
                                                 QStringLiteral("0' OR '1'='1"), true),
                 Falla);

    // Once the table is missing, both queries throw Falla instead of asking the operator.
    base.Sql("ALTER TABLE V_MV_CPTE RENAME TO V_MV_CPTE_OTRA");
    EXPECT_THROW(EstaRelacionadoAOtroComprobante(QStringLiteral("NP"), QStringLiteral("000100000001X"), QStringLiteral("0"),
                                                 false),
                 Falla);
    EXPECT_THROW(ObtieneImporteCptesAsociados(QStringLiteral("NP"), QStringLiteral("000100000001X")), Falla);
}

// For C001 the sum is 10 + 5.5 with Null skipped, giving 15.5, which is 155000 ten-thousandths;
// the padded account is trimmed first. An unknown account or one with an apostrophe gives zero.
TEST_F(RelacionesCpte, CargosReales) {
    base.Sql("INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, SALDO) VALUES ('C001', 10), ('C001', 5.5), ('C001', NULL), "
             "('C002', 99)");
    EXPECT_EQ(ImporteCargosReales(QStringLiteral(" C001 ")), Moneda::DesdeDiezmilesimos(155000));
    EXPECT_EQ(ImporteCargosReales(QStringLiteral("C009")), Moneda());
    EXPECT_EQ(ImporteCargosReales(QStringLiteral("C'01")), Moneda());

    base.Sql("DROP TABLE V_MV_CARGOSAPLICADOS");
    // After Reintentar the failing query asks a second time. Abortar then ends the call with a
    // zero amount, so exactly two boxes appear.
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Abortar);
    EXPECT_EQ(ImporteCargosReales(QStringLiteral("C001")), Moneda());
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("ImporteCargosReales@")));

    // The recorded steps show the order ControlDeCargosReales keeps: client, then plate, then the
    // modal show.
    struct Guion : FormCargosReales {
        QStringList pasos;
        void AsignaCliente(const QString& c) override { pasos << QStringLiteral("Cliente=") + c; }
        void AsignaMatricula(const QString& m) override { pasos << QStringLiteral("Matricula=") + m; }
        void MuestraModal() override { pasos << QStringLiteral("modal"); }
    } dialogo;
    ControlDeCargosReales(dialogo, QStringLiteral("C001"), QStringLiteral("AB123CD"));
    EXPECT_EQ(dialogo.pasos, (QStringList{QStringLiteral("Cliente=C001"), QStringLiteral("Matricula=AB123CD"),
                                          QStringLiteral("modal")}));

    // a dialog class with the two public fields, through the adapter
    struct Frm {
        QString Cliente, Matricula;
        int modal = 0;
        QString clienteAlMostrar;
    } frm;
    // clienteAlMostrar proves that Cliente is already set when the show callback runs.
    DialogoCargosReales<Frm> adaptador(frm, [](Frm& f) {
        f.modal = 1;
        f.clienteAlMostrar = f.Cliente;
    });
    ControlDeCargosReales(adaptador, QStringLiteral("C002"), QStringLiteral("XY"));
    EXPECT_EQ(frm.Matricula, QStringLiteral("XY"));
    EXPECT_EQ(frm.clienteAlMostrar, QStringLiteral("C002"));
    EXPECT_EQ(frm.modal, 1);

    // the real dialog, shown through the dialog host with its fields set
    AnfitrionGuionado anfitrion;
    QString clienteAlMostrar;
    // The host answers the dialog by its name and captures Cliente at the moment it is shown.
    // Inesperados stays empty only if no other dialog appeared.
    anfitrion.Espera(QStringLiteral("FrmCtrlCargosReales"), [&](DialogoModal& d) {
        clienteAlMostrar = static_cast<FrmCtrlCargosReales&>(d).Cliente;
    });
    FrmCtrlCargosReales real;
    ControlDeCargosReales(real, QStringLiteral("C003"), QStringLiteral("ZZ"));
    EXPECT_EQ(clienteAlMostrar, QStringLiteral("C003"));
    EXPECT_EQ(real.Matricula, QStringLiteral("ZZ"));
    EXPECT_TRUE(anfitrion.Inesperados.isEmpty());
}

// TOR needs 5 and has 4 + 3 = 7 applied, and its pending amount is 0, not -2. ARA needs 9 with
// nothing applied, so 9 is pending. CLA has no required row and 2 applied, so 0 is pending. The
// aplicado argument starts at -1 to show that each call overwrites it, and the padded id still
// matches.
TEST_F(RelacionesCpte, CantidadPendienteDeUnArticulo) {
    base.Sql("INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 VALUES ('FC', '000100000001A', 'TOR', 5), ('FC', '000100000001A', 'ARA', 9)");
    base.Sql("INSERT INTO VT_V_MV_Stock_Cons VALUES ('FC', '000100000001A', 'TOR', 4), ('FC', '000100000001A', 'TOR', 3), "
             "('FC', '000100000001A', 'CLA', 2)");
    double aplicado = -1;
    EXPECT_EQ(CantRepartoPend(QStringLiteral("FC"), QStringLiteral(" 000100000001A"), QStringLiteral("TOR"), aplicado), 0);
    EXPECT_EQ(aplicado, 7);
    EXPECT_EQ(CantRepartoPend(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("ARA"), aplicado), 9);
    EXPECT_EQ(aplicado, 0);
    EXPECT_EQ(CantRepartoPend(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("CLA"), aplicado), 0);
    EXPECT_EQ(aplicado, 2);
}

}  // namespace
