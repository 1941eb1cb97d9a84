/*
 * Exercises the table-listing report end to end. A fixture fills BRISOMARDET with 60 rows,
 * connects the global data object to that base and points the global printer at a temporary PDF.
 * Each test calls gListado().ListaTabla and then checks three things: the returned flag, the
 * message boxes caught by the test responder, and the PDF that was written. The global listing
 * object must also be rebuilt and work after it is released.
 */
#include "EntornoInicio.h"
#include "TextoPdf.h"
#include "platform/AppDePrueba.h"
#include "startup/ImpresorReportes.h"
#include "startup/KelvaraListado.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class Listado : public ::testing::Test {
protected:
    Listado() {
        AppDePrueba();
        // Each i is zero-padded to three digits, so i = 7 gives ART007 and sequence 7. The
        // description mixes markup-like text, an ampersand and a doubled quote that SQL stores as
        // one, so the report must print it literally.
        for (int i = 1; i <= 60; ++i)
            base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, "
                                    "ESTADO, SECUENCIA, USUARIO) VALUES ('000100000007X', 'ART%1', 'Tornillo <b>%1</b> "
                                    "& O''Brien', 'UN', %1, 1, %1, 'JUAN')")
                         .arg(i, 3, 10, QLatin1Char('0')));
        ConectaGDatos(base.Archivo());
        gImpresor().EstableceSalida(&pdf);
    }
    // Detaching the output keeps the global printer from holding a pointer to this fixture's
    // SalidaPdf after it is destroyed.
    ~Listado() override { gImpresor().EstableceSalida(nullptr); }

    EntornoInicio entorno;
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    // Members are built in declaration order, so entorno already exists when its temporary
    // directory is used for this path.
    SalidaPdf pdf{QDir(entorno.Temporal()).filePath(QStringLiteral("listado.pdf"))};
};

}  // namespace

TEST_F(Listado, ListaCadaFilaDeLaTablaEnPaginasNumeradas) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sin pdftotext";
    ASSERT_TRUE(gListado().ListaTabla(QStringLiteral("brisomardet"), gDatos().TextoConexion,
                                      QStringLiteral("Reporte de líneas"), QString()));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    const QStringList paginas = TextoPdf(pdf.Archivo());
    // Sixty rows must not fit on a single page.
    ASSERT_GE(paginas.size(), 2);
    for (const char* t : {"Reporte de líneas", "BRISOMARDET", "12/03/2024", "NROSOLICITUD", "IDARTICULO", "DESCRIPCION",
                          "CANTIDAD", "000100000007X", "Tornillo <b>001</b> & O'Brien"})
        EXPECT_TRUE(paginas.first().contains(QString::fromUtf8(t))) << t;
    const QString todo = paginas.join(QString());
    // Counting each code across the joined pages checks that no row is lost or printed twice at a
    // page break.
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(todo.count(QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    // Pages are numbered from one, and every page shows the final page count.
    for (int i = 0; i < paginas.size(); ++i)
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size()))) << i;
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Registros: 60")));
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("IDARTICULO")));   // heading repeated
}

TEST_F(Listado, SoloSePuedenListarLasTablasDeLaLista) {
    const char* tablas[] = {"MA_CUENTAS", "BRISOMARDET; DROP TABLE BRISOMAR", "BRISOMARDET WHERE 1=0", "", "sqlite_master"};
    for (const char* t : tablas) {
        respuestas.Espera(Respuesta::Aceptar);
        EXPECT_FALSE(gListado().ListaTabla(QString::fromUtf8(t), QString(), QStringLiteral("x"), QString()));
        ASSERT_EQ(respuestas.Cajas().size(), 1) << t;
        // The notice carries the name trimmed and is the same whether the name is unknown, empty,
        // carries extra SQL text or names a system table.
        EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("No se pudo listar la tabla ") +
                                                   QString::fromUtf8(t).trimmed() +
                                                   QStringLiteral(": la tabla no se puede listar."));
        EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
        respuestas.Olvida();
    }
    EXPECT_FALSE(QFile::exists(pdf.Archivo()));
    EXPECT_EQ(KelvaraListado::TablasListables(), (QStringList{"BRISOMARDET", "BRISOMAR"}));
    // The other listed table, empty, still gives a page.
    EXPECT_TRUE(gListado().ListaTabla(QStringLiteral(" BRISOMAR "), QString(), QStringLiteral("Cabeceras"), QString()));
    EXPECT_TRUE(QFile::exists(pdf.Archivo()));
}

TEST_F(Listado, UnaSalidaQueNoSePuedeEscribirSeAvisaYElObjetoVuelveTrasElCierre) {
    // A path under /proc cannot be created, so writing fails and ListaTabla must report it instead
    // of succeeding.
    SalidaPdf mala(QStringLiteral("/proc/no-se-puede/listado.pdf"));
    gImpresor().EstableceSalida(&mala);
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(gListado().ListaTabla(QStringLiteral("BRISOMARDET"), QString(), QStringLiteral("x"), QString()));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se pudo listar la tabla BRISOMARDET: ")));
    gImpresor().EstableceSalida(nullptr);

    // Released with the other utility objects; a later use makes a new one
    // that works.
    gListado();
    // The listing object is forced to exist and then all globals are released; the connection and
    // output are set up again before the new object is used.
    LiberaObjetosGlobales();
    ConectaGDatos(base.Archivo());
    gImpresor().EstableceSalida(&pdf);
    EXPECT_TRUE(gListado().ListaTabla(QStringLiteral("BRISOMARDET"), QString(), QStringLiteral("x"), QString()));
    EXPECT_TRUE(QFile::exists(pdf.Archivo()));
}
