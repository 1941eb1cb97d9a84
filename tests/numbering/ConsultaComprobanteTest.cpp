// The voucher picker as the requisition form calls it, through the common
// voucher class, on the demo database.
#include "BaseNumeracion.h"
#include "lookup/FrmConsComprobantes.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/ui/AnfitrionDialogos.h"

namespace {

class ConsultaComprobante : public BaseDemo {
protected:
    AnfitrionGuionado host;

    // A script that lists, selects the row holding `numero` and accepts
    // (or cancels when `acepta` is false); it checks what the window got.
    AnfitrionGuionado::Guion Elige(const QString& tc, const QString& filtro, const QString& numero, bool acepta = true) {
        return [=](DialogoModal& d) {
            auto& f = dynamic_cast<FrmConsComprobantes&>(d);
            EXPECT_EQ(f.TC, tc);
            EXPECT_EQ(f.Filtro, filtro);
            EXPECT_TRUE(f.NroComprobante.isEmpty());
            EXPECT_TRUE(f.IdComplemento.isEmpty());   // a fresh window every time
            f.Form_Load();
            for (int i = 0; i < f.ListView1.Count(); ++i)
                if (f.ListView1.SubItem(i, 1) == numero) f.ListView1.Selecciona(i);
            EXPECT_GE(f.ListView1.SelectedItem(), 0) << numero.toStdString();
            if (acepta) f.CmdAceptar_Click();
            else f.CmdCancelar_Click();
        };
    }
};

TEST_F(ConsultaComprobante, ComoLaLlamaElFormularioDeSolicitudes) {
    ClsCmnCptes cpte;
    const QString filtro = QStringLiteral(" finalizada = 0 and anulada = 0 ");
    struct Caso { const char* tc; bool conFiltro; const char* numero; const char* complemento; };
    const Caso casos[] = {
        {"OT", true, "000100000245X", "0"},   // the complement of the row
        {"OP", true, "000100000031X", ""},    // its rows carry none
        {"OT", false, "000100000240X", "0"},  // finalized: listed without the filter
        {"PR", false, "000100000118X", "0"},
        {"OP", false, "000100000031X", ""},
    };
    for (const Caso& c : casos) {
        const QString f = c.conFiltro ? filtro : QString();
        host.Espera(QStringLiteral("FrmConsComprobantes"), Elige(QString::fromLatin1(c.tc), f, QString::fromLatin1(c.numero)));
        QString respuesta, complemento = QStringLiteral("0"), proveedor;
        cpte.ConsultaComprobante(QString::fromLatin1(c.tc), respuesta, c.conFiltro ? Valor(filtro) : Valor(), complemento,
                                 proveedor);
        EXPECT_EQ(respuesta, QString::fromLatin1(c.numero)) << c.tc;
        EXPECT_EQ(complemento, QString::fromLatin1(c.complemento)) << c.tc;
        EXPECT_TRUE(proveedor.isEmpty()) << c.tc;
    }
    EXPECT_EQ(host.Pendientes(), 0);
    EXPECT_TRUE(host.Inesperados.isEmpty());
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(ConsultaComprobante, SinEleccionDevuelveTextosVacios) {
    ClsCmnCptes cpte;
    // Cancelled with a row selected: the caller's presets are replaced.
    host.Espera(QStringLiteral("FrmConsComprobantes"),
                Elige(QStringLiteral("OT"), {}, QStringLiteral("000100000245X"), false));
    QString respuesta = QStringLiteral("viejo"), complemento = QStringLiteral("0"), proveedor = QStringLiteral("x");
    cpte.ConsultaComprobante(QStringLiteral("OT"), respuesta, Valor(), complemento, proveedor);
    EXPECT_TRUE(respuesta.isEmpty());
    EXPECT_TRUE(complemento.isEmpty());
    EXPECT_TRUE(proveedor.isEmpty());

    // Without a window system the picker counts as closed by its close box.
    EstableceAnfitrion(nullptr);
    complemento = QStringLiteral("0");
    cpte.ConsultaComprobante(QStringLiteral("OP"), respuesta, Valor(QStringLiteral(" finalizada = 0 and anulada = 0 ")),
                             complemento, proveedor);
    EXPECT_TRUE(respuesta.isEmpty());
    EXPECT_TRUE(complemento.isEmpty());
    EstableceAnfitrion(&host);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

}  // namespace
