// A requisition line's unit, judged in its cell and at the save, in the
// window wired as the program wires it, driven as a clerk drives it.
#include "VentanaEnlazada.h"
#include "platform/Respondedor.h"
#include "startup/Dll_Display.h"

namespace {

using Col = LineasBrisomar::Columna;

using UnidadDeLinea = VentanaEnlazada;

// The unit a line stands in is judged by the same rule in its cell and at
// the save, for a line typed with or without an origin and one loaded from
// a work order. The rule, written here apart from the program: a line of
// DIS115 may stand in its base unit (UN), its purchase unit (CJ, set here),
// a unit an equivalence ties to the base (KG, by a row from KG to UN; the
// code compared as the database compares codes, so "kg" too), or the unit
// its origin order's input of it is in (OT 246's, set here to LT); a unit
// that exists but is none of these (BL) is refused. A line the rule
// accepts is stored, unless its origin's input is in a unit its quantity
// cannot be told in (no equivalence ties LT to the others).
TEST_F(UnidadDeLinea, LaGrabacionRehusaLaUnidadQueLaCeldaRehusa) {
    const QString kOT246 = QStringLiteral("000100000246X");
    Sql(QStringLiteral("UPDATE V_MV_CPTE SET APROBADO = 1 WHERE TC = 'PR' AND NROORDENDETRABAJO = '000100000246X'"));
    Sql(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000246X' AND "
                       "IDARTICULO <> 'DIS115'"));
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA = 'CJ' WHERE IDARTICULO = 'DIS115'"));
    Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('DIS115', "
                       "'KG', 'UN', 1000)"));
    Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ValidaCantidadPañol'"));
    Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ValidaCantidadPañol', 'NO')"));
    enum class Via { Tecleada, TecleadaSinOrigen, OrdenDeTrabajo };
    const std::pair<Via, const char*> vias[] = {{Via::Tecleada, "tecleada"},
                                                {Via::TecleadaSinOrigen, "tecleada sin origen"},
                                                {Via::OrdenDeTrabajo, "de la OT"}};
    for (const auto& [via, nombreVia] : vias)
        for (const char* unidad : {"UN", "CJ", "kg", "LT", "BL"}) {
            SCOPED_TRACE(QStringLiteral("línea %1 en %2").arg(nombreVia, unidad).toStdString());
            const QString u = QString::fromLatin1(unidad);
            const bool conOrigen = via != Via::TecleadaSinOrigen;
            const bool delArticulo = u == u"UN" || u == u"CJ" || u.toUpper() == u"KG" || (conOrigen && u == u"LT");
            // stored, unless the origin's input (in LT) cannot take it
            const bool seGraba = delArticulo && (!conOrigen || u == u"LT");
            // the order's input whole again, whatever the lines before raised
            Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IDUNIDAD = 'LT', CANTIDAD = 10, CANTIDADPREPARADA = 0 "
                               "WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000246X'"));
            FrmBrisomar& w = Abre();
            w.PermiteSinOT = !conOrigen;
            Grilla& g = w.MSFlexGrid2;
            w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
            if (via == Via::OrdenDeTrabajo) {
                CargaLineasDe(w)->CargaOrdenTrabajo(kOT246);
            } else {
                ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("DIS115")));
                if (conOrigen) {
                    ASSERT_TRUE(w.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
                    ASSERT_TRUE(w.IngresaEnLinea(1, Col::CpteOrigen, kOT246));
                }
            }
            ASSERT_EQ(g.TextMatrix(1, Col::Articulo), QStringLiteral("DIS115"));
            ASSERT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas()[0].texto.toStdString();
            // The cell.
            if (!delArticulo) respuestas.Espera(Respuesta::Aceptar);
            EXPECT_EQ(w.IngresaEnLinea(1, Col::Unidad, u), delArticulo);
            ASSERT_EQ(respuestas.Cajas().size(), delArticulo ? 0 : 1);
            if (!delArticulo) {
                EXPECT_EQ(respuestas.Cajas()[0].texto,
                          QStringLiteral("La unidad %1 no es una unidad del artículo: ni la suya (UN) ni una que "
                                         "tenga equivalencia con ella.")
                              .arg(u));
            }
            respuestas.Olvida();
            // Refused, the line is left standing in it all the same.
            g.MueveA(1, Col::Articulo);
            g.SetTextMatrix(1, Col::Unidad, u);
            // The save.
            const long long antes = Solicitudes();
            if (!seGraba) respuestas.Espera(Respuesta::Aceptar);
            w.Kelvara1_Click(QStringLiteral("GRABAR"));
            EXPECT_EQ(w.HayError(), !seGraba);
            EXPECT_EQ(Solicitudes(), antes + (seGraba ? 1 : 0));
            ASSERT_EQ(respuestas.Cajas().size(), seGraba ? 0 : 1);
            if (!delArticulo) {
                EXPECT_EQ(respuestas.Cajas()[0].texto,
                          QStringLiteral("La línea 1 (DIS115) está en %1, que no es una unidad del artículo: ni la "
                                         "suya (UN) ni una que tenga equivalencia con ella. Borre la línea e ingrese "
                                         "el artículo otra vez.")
                              .arg(u));
            } else if (!seGraba) {
                EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(
                    QStringLiteral("No se grabó la solicitud: la línea 1 (DIS115) pide ")))
                    << respuestas.Cajas()[0].texto.toStdString();
            }
            respuestas.Olvida();
            Reinicia();
        }
}

}  // namespace
