// Free-text searches: the SQL of each family, run on the database, and the
// lookup list's choice scripted.
#include "EntornoConsulta.h"
#include "lookup/ListaConsulta.h"
#include "lookup/SubConsultaLike.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/db/LiteralSQL.h"
#include <QDir>
#include <QFileInfo>

namespace {

// Builds one definition record with a fixed title. Records are concatenated to form a whole
// definitions file, and Campos is passed pipe-delimited, as the callers write it.
QByteArray Registro(const char* tabla, const char* campos, const char* filtro = "") {
    DefinicionConsulta d;
    d.Titulo = QStringLiteral("T");
    d.Tabla = QString::fromLatin1(tabla);
    d.Campos = QString::fromLatin1(campos);
    d.Filtro = QString::fromLatin1(filtro);
    return ArchivoDefiniciones::Registro(d);
}

class SubConsultaLikePrueba : public EntornoConsulta {
protected:
    void SetUp() override {
        EntornoConsulta::SetUp();
        // Every search reads its definitions from consultas.dnl in the test's temporary folder.
        gConsulta().ArchivoConsultas = Ruta("consultas.dnl");
    }
    void TearDown() override {
        // gConsulta() is global: a fresh KelvaraConsulta stops one test's code field and file path
        // from reaching the next.
        gConsulta() = KelvaraConsulta();
        EntornoConsulta::TearDown();
    }
    // Writes the default set of definitions, eleven records, as the Tropa test counts them.
    void Predeterminadas() { DefineConsultas(Ruta("consultas.dnl")); }
    void Articulos() {
        // TOR999 is the only suspended article. TOR850 has the same words as TOR840 in the other
        // order, LLA01 has an apostrophe, and POR01/POR02 differ only by a literal percent sign.
        // The insert also adds the UsaConsultaLIKE configuration entry.
        Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, SUSPENDIDO) VALUES "
            "('TOR840', 'Tornillo de acero 8x40', 'UN', 0),"
            "('TOR850', 'Acero tornillo invertido', 'UN', 0),"
            "('TOR999', 'Tornillo de acero viejo', 'UN', 1),"
            "('LLA01', 'Llave O''Brien', 'UN', 0),"
            "('POR01', 'Descuento 10% fijo', 'UN', 0),"
            "('POR02', 'Descuento 10 fijo', 'UN', 0);"
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaConsultaLIKE', 'SI');");
    }
    // The list's next showing: records its rows and chooses the row whose
    // code is `codigo` ("" cancels).
    void Elige(const QString& codigo) {
        // Handles only the next KelvaraConsulta shown. Each call to Elige queues one answer, and
        // Pendientes counts those not yet used.
        host_.Espera(QStringLiteral("KelvaraConsulta"), [this, codigo](DialogoModal& d) {
            auto& lista = static_cast<KelvaraConsulta&>(d);
            columnas_ = lista.Columnas;
            codigos_.clear();
            // Keeps each row's value in the code column, so tests compare codes in the order the
            // list received them.
            for (const QStringList& fila : lista.Filas) codigos_ << fila.value(lista.ColumnaCodigo());
            if (codigo.isEmpty()) return lista.Cancela();
            // The code must be among the listed rows for the wanted row to be selected.
            lista.SeleccionaFila(int(codigos_.indexOf(codigo)));
            lista.Acepta();
        });
    }
    // host_ answers the lookup lists, cajas_ answers message boxes, and columnas_/codigos_ hold
    // what the last list showed.
    AnfitrionGuionado host_;
    RespondedorDePrueba cajas_;
    QStringList columnas_, codigos_;
};

TEST_F(SubConsultaLikePrueba, TextosDeCadaFamilia) {
    Escribe("consultas.dnl", Registro("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|PRECIO|") +
                                 Registro("VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|") +
                                 Registro("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|") +
                                 Registro("V_MA_EMAIL", "|Evento|"));
    // One search request and the exact SQL it must produce. The comparison is character for
    // character, spaces included, so a change in spacing breaks these cases.
    struct Caso {
        const char* tabla;
        const char* texto;
        bool porCodigo;
        bool usaLike;
        const char* filtro;
        const char* sql;
    };
    // With usaLike, the words become '%w1%w2%'. Without it, the text is trimmed and only a
    // trailing % is added. Customers also search NUMERO_DOCUMENTO and exclude Dada_De_Baja rows.
    // Suppliers add that exclusion only when text was typed. Table names match regardless of case.
    // The street, locality and recipient tables get their SQL even though the file does not define
    // them.
    const Caso casos[] = {
        {"V_MA_ARTICULOS", "tornillo acero", false, true, "",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,V_MA_ARTICULOS.PRECIO FROM "
         "V_MA_ARTICULOS with(nolock)   WHERE V_MA_ARTICULOS.DESCRIPCION LIKE '%tornillo%acero%' "},
        {"V_MA_ARTICULOS", " tornillo acero ", false, false, "Rubro = 2",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,V_MA_ARTICULOS.PRECIO FROM "
         "V_MA_ARTICULOS  with(nolock)  WHERE V_MA_ARTICULOS.DESCRIPCION LIKE 'tornillo acero%'  AND Rubro = 2"},
        // By code: the code column and only the suspension filter, whatever was asked.
        {"V_MA_ARTICULOS", "TOR", true, true, "Rubro = 2",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,V_MA_ARTICULOS.PRECIO FROM "
         "V_MA_ARTICULOS with(nolock)   WHERE IdArticulo LIKE '%TOR%'  AND SUSPENDIDO = 0"},
        // A price-list filter joins the prices and shows their price.
        {"V_MA_ARTICULOS", "", false, true, "idlista = '0001'",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,V_MA_PRECIOS.PRECIO FROM "
         "V_MA_ARTICULOS  with(nolock)  LEFT OUTER JOIN V_MA_Precios ON V_MA_ARTICULOS.IdArticulo = "
         "V_MA_Precios.IdArticulo  where idlista = '0001'"},
        // What was typed stays inside its literal; wildcards keep their meaning.
        {"V_MA_ARTICULOS", "O'Brien 10%", false, true, "",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,V_MA_ARTICULOS.PRECIO FROM "
         "V_MA_ARTICULOS with(nolock)   WHERE V_MA_ARTICULOS.DESCRIPCION LIKE '%O''Brien%10%%' "},
        {"VT_CLIENTES", "per'ez", false, true, "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE "
         "'%per''ez%' OR NUMERO_DOCUMENTO LIKE '%per''ez%')  AND Dada_De_Baja = 0"},
        {"VT_CLIENTES", "", false, true, "Zona = 1",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE Zona = 1 and "
         "Dada_De_Baja = 0"},
        {"VT_PROVEEDORES", "", false, true, "Zona = 1",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Zona = 1"},
        {"vt_proveedores", "sur", false, true, "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%sur%' "
         "AND Dada_De_Baja = 0"},
        {"VT_MAPINFO_CALLES", "san", false, true, "",
         "SELECT top 1000  STREET  FROM VT_MAPINFO_CALLES  with(nolock)   WHERE  STREET  LIKE '%san%'"},
        {"MAPINFO_LOCALIDADES", "", false, true, "",
         "SELECT top 1000  LOCALIDAD,PARTIDO,Cod_postal FROM MAPINFO_LOCALIDADES  with(nolock) "},
        {"V_MA_EMAIL", "alta", false, true, "",
         "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock) WHERE Evento LIKE '%alta%'"},
        {"MA_DESTINATARIOS", "ab", false, true, "Cliente = '0001'",
         "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE "
         "'%ab%'   AND Cliente = '0001'"},
    };
    // Every case must end with the list shown (Fin::Elige) and no message.
    for (const Caso& c : casos) {
        PedidoBusqueda p;
        p.tabla = QString::fromLatin1(c.tabla);
        p.texto = QString::fromLatin1(c.texto);
        p.porCodigo = c.porCodigo;
        p.usaLike = c.usaLike;
        p.filtro = QString::fromLatin1(c.filtro);
        const PlanBusqueda plan = ArmaBusqueda(p);
        EXPECT_EQ(plan.sql, QString::fromLatin1(c.sql)) << c.tabla << " / " << c.texto;
        EXPECT_EQ(plan.fin, PlanBusqueda::Fin::Elige) << c.tabla;
        EXPECT_TRUE(plan.mensaje.isEmpty()) << c.tabla;
    }
}

TEST_F(SubConsultaLikePrueba, FamiliasSinDefinicionYStock) {
    Predeterminadas();
    PedidoBusqueda p;
    p.tabla = QStringLiteral("OTRA_TABLA");
    PlanBusqueda plan = ArmaBusqueda(p);
    // An unknown table ends the search with the message below and style 16, and it has no code
    // field.
    EXPECT_EQ(plan.fin, PlanBusqueda::Fin::Termina);
    EXPECT_EQ(plan.mensaje, QStringLiteral("No hay seleccionados campos personalizados para la consulta de Proveedores"));
    EXPECT_EQ(plan.estiloMensaje, 16);
    EXPECT_EQ(plan.campoCodigo, QString());

    p.tabla = QStringLiteral("V_MV_TROPA");
    EXPECT_EQ(ArmaBusqueda(p).mensaje, QStringLiteral("No hay seleccionados campos personalizados para la consulta de E-MAIL"));

    // An empty article search can be refused.
    p.tabla = QStringLiteral("V_MA_ARTICULOS");
    p.texto = QStringLiteral("  ");
    p.exigeClave = true;
    // Blank text with exigeClave set ends the search with style 32 and does not set the code.
    plan = ArmaBusqueda(p);
    EXPECT_EQ(plan.fin, PlanBusqueda::Fin::Termina);
    EXPECT_FALSE(plan.fijaCodigo);
    EXPECT_EQ(plan.estiloMensaje, 32);

    // The stock view: the article definition, its own FROM, the stock columns and the image.
    gMostrarStockenConsultas = true;
    p = PedidoBusqueda{};
    p.tabla = QStringLiteral("STK_MA_ARTICULOS");
    p.texto = QStringLiteral("tor");
    p.usaLike = true;
    p.conImagen = true;
    // The limit becomes the TOP count: 250 here instead of the default 1000.
    p.limite = 250;
    plan = ArmaBusqueda(p);
    EXPECT_EQ(plan.sql, QStringLiteral("SELECT top 250 STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,"
                                       "Deposito,Stock,PuntoPedido,STK_MA_ARTICULOS.RutaImagen  FROM STK_MA_ARTICULOS "
                                       "with(nolock)   WHERE STK_MA_ARTICULOS.DESCRIPCION LIKE '%tor%' "));
    EXPECT_EQ(plan.campoCodigo, QStringLiteral("IDARTICULO"));
    gMostrarStockenConsultas = false;

    QString campos, primero;
    // campos is cleared between calls so each check sees only that call's result.
    ObtieneCamposConsulta(QStringLiteral("VT_CLIENTES"), campos, primero);
    EXPECT_EQ(campos, QStringLiteral("RAZON_SOCIAL,CODIGO,CONTACTO"));
    EXPECT_EQ(primero, QStringLiteral("RAZON_SOCIAL"));
    campos.clear();
    // A leading space and lower case still find the definition.
    ObtieneCamposConsulta(QStringLiteral(" v_ta_tareas"), campos, primero);
    EXPECT_EQ(campos, QStringLiteral("Descripcion,IdTarea"));
    campos.clear();
    ObtieneCamposConsulta(QStringLiteral("NINGUNA"), campos, primero);
    // An unknown table gets every column (*) and no first field.
    EXPECT_EQ(campos, QStringLiteral("*"));
    EXPECT_EQ(primero, QString());
}

TEST_F(SubConsultaLikePrueba, LimiteYFiltros) {
    // a limit past 2^31 - 1 is held there, with a line in DNERR.LOG
    constexpr int kMayor = 2147483647;
    // Blank, non-numeric and zero texts give the default 1000. Trailing non-digits are ignored
    // ("3.5x" reads as 3.5), and halves round to even: 2.5 gives 2, 3.5 gives 4, 2147483646.5
    // gives 2147483646. 2147483647.5 rounds to 2147483648, past the maximum, so it is held at
    // 2147483647 and logged. 2147483647 itself is not logged.
    struct { const char* texto; int limite; bool anotado; } limites[] = {
        {" ", 1000}, {"", 1000}, {"abc", 1000}, {"0", 1000}, {"250", 250}, {"2.5", 2}, {"3.5x", 4},
        {"2147483647", kMayor}, {"2147483646.5", 2147483646}, {"2147483647.5", kMayor, true}, {"2147483648", kMayor, true},
        {"4294967296", kMayor, true}, {"1e300", kMayor, true}};
    for (const auto& l : limites) {
        EXPECT_EQ(LimiteFilasConsulta(QString::fromLatin1(l.texto)), l.limite) << l.texto;
        // The log keeps every earlier line. Because the searched text is the limit followed by "
        // pasa el m", each case finds only its own line.
        EXPECT_EQ(Contenido("DNERR.LOG").contains(QByteArray("TopConsArt = ") + l.texto + " pasa el m"), l.anotado) << l.texto;
    }
    // The definition's filter comes first, joined by " and "; if either side is empty, the other
    // stands alone.
    EXPECT_EQ(FiltroConDefinicion("Rubro = 2", "Activo = 1"), QStringLiteral("Activo = 1 and Rubro = 2"));
    EXPECT_EQ(FiltroConDefinicion("", "Activo = 1"), QStringLiteral("Activo = 1"));
    EXPECT_EQ(FiltroConDefinicion("Rubro = 2", ""), QStringLiteral("Rubro = 2"));
}

TEST_F(SubConsultaLikePrueba, ArticulosPorPalabrasEnOrden) {
    Predeterminadas();
    Articulos();
    QString resultado = QStringLiteral("previo");
    Elige(QStringLiteral("TOR840"));
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("tornillo acero"), resultado);
    EXPECT_EQ(resultado, QStringLiteral("TOR840"));
    // "acero tornillo" does not match: the words must come in the order typed.
    EXPECT_EQ(codigos_, (QStringList{"TOR840", "TOR999"}));
    // The default article definition shows these two columns; letter case is ignored in the check.
    EXPECT_EQ(columnas_.join(",").toUpper(), QStringLiteral("DESCRIPCION,IDARTICULO"));
    EXPECT_EQ(gConsulta().CampoCodigo, QStringLiteral("IDARTICULO"));

    // By code the suspended ones are left out.
    Elige(QString());
    // The trailing true searches by code.
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("TOR"), resultado, true);
    EXPECT_EQ(codigos_, (QStringList{"TOR840", "TOR850"}));
    // Cancelling clears the result instead of keeping the earlier value.
    EXPECT_EQ(resultado, QString());  // cancelled

    // An apostrophe is searched for; "%" keeps its meaning.
    Elige(QStringLiteral("LLA01"));
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("o'brien"), resultado);
    EXPECT_EQ(resultado, QStringLiteral("LLA01"));
    Elige(QString());
    // The typed % is a wildcard, so "10 fijo" matches too.
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("10%fijo"), resultado);
    EXPECT_EQ(codigos_, (QStringList{"POR01", "POR02"}));
    Elige(QString());
    // The bracketed % matches only a literal percent sign.
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("10[%]"), resultado);
    EXPECT_EQ(codigos_, (QStringList{"POR01"}));
    // Every answer queued with Elige was used.
    EXPECT_EQ(host_.Pendientes(), 0);
}

TEST_F(SubConsultaLikePrueba, ElFiltroDeLaDefinicionYLosTitulos) {
    Escribe("consultas.dnl", Registro("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", "SUSPENDIDO = 0"));
    Articulos();
    gTituloClientes = QStringLiteral("CLIENTES");
    gTituloProveedores = QStringLiteral("PROVEEDORES");
    QString resultado;
    Elige(QStringLiteral("TOR840"));
    // The customers' title typed counts as nothing typed: every article not suspended.
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("clientes"), resultado);
    EXPECT_EQ(codigos_.size(), 5);
    EXPECT_FALSE(codigos_.contains(QStringLiteral("TOR999")));
    EXPECT_EQ(resultado, QStringLiteral("TOR840"));
    // The file knows the table: nothing was added to it.
    EXPECT_EQ(Contenido("consultas.dnl").size(), 1202);
}

TEST_F(SubConsultaLikePrueba, TropaSeDefineEnLaPrimeraBusqueda) {
    Predeterminadas();
    Sql("CREATE TABLE V_MV_TROPA (DTE VARCHAR(20), FECHADTE DATETIME, IDTROPA VARCHAR(10), PATENTE VARCHAR(10), "
        "CHOFER VARCHAR(50), NROGUIA VARCHAR(20), CUITVENDEDOR VARCHAR(13));"
        "INSERT INTO V_MV_TROPA (DTE, IDTROPA) VALUES ('DTE-1', 'T1'), ('DTE-2', 'T2');");
    QString resultado;
    Elige(QStringLiteral("DTE-2"));
    // Only one of the two DTE values contains "2".
    SubConsultaLike(QStringLiteral("V_MV_TROPA"), QStringLiteral("2"), resultado);
    EXPECT_EQ(resultado, QStringLiteral("DTE-2"));
    EXPECT_EQ(codigos_, (QStringList{"DTE-2"}));
    // The definition made on the fly lists all 7 columns of the table.
    EXPECT_EQ(columnas_.size(), 7);
    // the program folder's file is only read: the definition and its
    // widths went into the user's data folder
    const QString propio = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/brisomar/");
    const auto tamano = [](const QString& archivo) { return QFileInfo(archivo).size(); };
    // The program folder's copy keeps its 11 default records. The user's copy holds those plus the
    // new twelfth.
    EXPECT_EQ(Contenido("consultas.dnl").size(), 11 * 1202);
    EXPECT_EQ(tamano(propio + "consultas.dnl"), 12 * 1202);
    QFile anchos(propio + "CONSULTASLEN.DNL");
    ASSERT_TRUE(anchos.open(QIODevice::ReadOnly));
    // The widths file starts with the table's entry.
    EXPECT_TRUE(anchos.readAll().startsWith("\"V_MV_TROPA\",\"1529.188|"));

    Elige(QStringLiteral("DTE-1"));
    // A second search finds the definition already in the user's copy and adds no record.
    SubConsultaLike(QStringLiteral("V_MV_TROPA"), {}, resultado);
    EXPECT_EQ(resultado, QStringLiteral("DTE-1"));
    EXPECT_EQ(tamano(propio + "consultas.dnl"), 12 * 1202);
    // The temporary folder gained no file: the widths and the new definition went only to the
    // user's folder.
    EXPECT_EQ(QDir(carpeta_.path()).entryList(QDir::Files), QStringList{"consultas.dnl"});
}

TEST_F(SubConsultaLikePrueba, MensajesYErrores) {
    // A table the definitions do not know: the message, and the list is not shown.
    Predeterminadas();
    QString resultado = QStringLiteral("previo");
    // Queues the answer for the one expected box.
    cajas_.Espera(Respuesta::Aceptar);
    SubConsultaLike(QStringLiteral("MA_OTRA"), QStringLiteral("x"), resultado);
    EXPECT_EQ(resultado, QStringLiteral("previo"));
    ASSERT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_EQ(cajas_.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));

    // A definition naming a column the table lacks, among its columns or in
    // its condition: the list is not shown, the box names the definition,
    // its file and the column, the log keeps the same sentence, and the
    // result is kept. A column only the caller's filter names is the
    // search's error, reported under its name.
    const struct {
        const char* que;
        QByteArray definicion;
        const char* tabla;
        const char* filtro;
        const char* dice;  // empty: the error box
    } casos[] = {
        {"una columna", Registro("VT_PROVEEDORES", "|RAZON_SOCIAL|NO_HAY|"), "VT_PROVEEDORES", "",
         "La definición de consulta de VT_PROVEEDORES en el archivo \"%1\" nombra la columna NO_HAY, que "
         "VT_PROVEEDORES no tiene."},
        {"una columna de artículos", Registro("V_MA_ARTICULOS", "|DESCRIPCION|Falta|"), "V_MA_ARTICULOS", "",
         "La definición de consulta de V_MA_ARTICULOS en el archivo \"%1\" nombra la columna Falta, que "
         "V_MA_ARTICULOS no tiene."},
        {"su condición", Registro("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", "Activo = 1"), "VT_PROVEEDORES", "",
         "La definición de consulta de VT_PROVEEDORES en el archivo \"%1\" nombra la columna Activo"},
        {"el filtro del llamador", Registro("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"), "VT_PROVEEDORES", "NO_HAY = 1",
         ""},
    };
    Base();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Escribe("consultas.dnl", c.definicion);
        // The log is removed per case, so each check reads only the lines this search wrote.
        QFile::remove(Ruta("DNERR.LOG"));
        cajas_.Olvida();
        // Definition errors get an Aceptar answer; the database error from the caller's filter
        // gets Abortar.
        cajas_.Espera(*c.dice ? Respuesta::Aceptar : Respuesta::Abortar);
        SubConsultaLike(QString::fromLatin1(c.tabla), QStringLiteral("x"), resultado, false, QString::fromLatin1(c.filtro));
        EXPECT_EQ(resultado, QStringLiteral("previo"));
        ASSERT_EQ(cajas_.Cajas().size(), 1);
        const QString texto = cajas_.Cajas()[0].texto;
        const QString log = QString::fromLatin1(Contenido("DNERR.LOG"));
        EXPECT_TRUE(log.contains("SubConsultaLike")) << log.toStdString();
        if (*c.dice) {
            const QString dice = QString::fromUtf8(c.dice).arg(Ruta("consultas.dnl"));
            EXPECT_TRUE(texto.startsWith(dice)) << texto.toStdString();
            EXPECT_EQ(cajas_.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
            EXPECT_TRUE(log.contains(dice)) << log.toStdString();
        }
        // The database's own "Invalid column name" text appears only when the caller's filter
        // names the missing column.
        EXPECT_EQ(texto.contains(QStringLiteral("Invalid column name")), !*c.dice) << texto.toStdString();
        // The list is never shown, in any case.
        EXPECT_TRUE(host_.Mostrados.isEmpty());
    }
}

// TopConsArt of 2^31 or more: the search runs with the largest limit it
// takes and the list opens.
TEST_F(SubConsultaLikePrueba, UnLimiteDeMasDe31BitsSeSostieneEnElMayor) {
    Predeterminadas();
    Articulos();
    // 3000000000 is past 2^31 - 1, so it is held at 2147483647.
    Sql("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TopConsArt', '3000000000')");
    Elige(QStringLiteral("TOR840"));
    QString resultado;
    SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("tornillo"), resultado);
    EXPECT_EQ(resultado, QStringLiteral("TOR840"));
    EXPECT_TRUE(cajas_.Cajas().isEmpty());
    EXPECT_TRUE(Contenido("DNERR.LOG").contains("TopConsArt = 3000000000 pasa el m")) << Contenido("DNERR.LOG").toStdString();
}

// An article search with no column to seek the text in is not run: it says
// what is missing. A search by code needs no definition.
TEST_F(SubConsultaLikePrueba, UnaBusquedaDeArticulosSinDefinicionDiceQueFalta) {
    struct {
        const char* que;
        // The special content "carpeta" puts a folder where the file would be.
        QByteArray contenido;  // of the definitions file; none when null
        bool porCodigo;
        const char* dice;  // empty: the search runs
    } casos[] = {
        {"sin archivo", {}, false, "no se encontró el archivo de definiciones de consulta"},
        {"una carpeta en su lugar", "carpeta", false,
         "hay una carpeta, no el archivo de definiciones de consulta. Mueva o cambie de nombre lo que está allí"},
        {"sin la tabla", Registro("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"), false, "no define las columnas de V_MA_ARTICULOS"},
        {"por código, sin archivo", {}, true, ""},
    };
    Articulos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Clears both a file and a folder left by the previous case.
        QFile::remove(Ruta("consultas.dnl"));
        QDir(Ruta("consultas.dnl")).removeRecursively();
        if (c.contenido == "carpeta") ASSERT_TRUE(QDir().mkdir(Ruta("consultas.dnl")));
        else if (!c.contenido.isNull()) Escribe("consultas.dnl", c.contenido);
        PedidoBusqueda p;
        p.tabla = QStringLiteral("V_MA_ARTICULOS");
        p.texto = QStringLiteral("tor");
        p.porCodigo = c.porCodigo;
        const PlanBusqueda plan = ArmaBusqueda(p);
        if (*c.dice) {
            EXPECT_EQ(plan.fin, PlanBusqueda::Fin::Termina);
            EXPECT_TRUE(plan.sql.isEmpty()) << plan.sql.toStdString();
            EXPECT_TRUE(plan.mensaje.startsWith(
                QStringLiteral("No hay seleccionados campos personalizados para la consulta de Articulos: ")));
            EXPECT_TRUE(plan.mensaje.contains(QString::fromUtf8(c.dice))) << plan.mensaje.toStdString();
            EXPECT_TRUE(plan.mensaje.contains(Ruta("consultas.dnl"))) << plan.mensaje.toStdString();
            continue;
        }
        ASSERT_EQ(plan.fin, PlanBusqueda::Fin::Elige);
        Recordset rs;
        // A search by code runs without any definitions file and finds the TOR articles.
        gDatos().AbreRecordset(plan.sql, rs);
        EXPECT_FALSE(rs.Eof()) << plan.sql.toStdString();
    }
}

TEST_F(SubConsultaLikePrueba, DestinatariosSeParten) {
    Escribe("consultas.dnl", Registro("MA_DESTINATARIOS", "|Nombre|"));
    Sql("INSERT INTO MA_DESTINATARIOS (CLIENTE, CODIGO, SUCURSAL, NOMBRE) VALUES "
        "('0001', 'CODIGO0000000001', 'SUC001', 'Obra Norte'), ('0002', 'CODIGO0000000002', 'SUC002', 'Deposito');");
    QString resultado, sucursal, auxiliar = QStringLiteral("x"), cliente;
    // The list's code is Cliente + Codigo + Sucursal: 4, 16 and 6 characters with these rows.
    Elige(QStringLiteral("0001CODIGO0000000001SUC001"));
    SubConsultaLike(QStringLiteral("MA_DESTINATARIOS"), QStringLiteral("norte"), resultado, 0, false, {}, sucursal,
                    auxiliar, cliente);
    EXPECT_EQ(codigos_.size(), 1);
    // The chosen code is split: resultado gets Codigo, cliente and sucursal get their parts, and
    // auxiliar is cleared.
    EXPECT_EQ(resultado, QStringLiteral("CODIGO0000000001"));
    EXPECT_EQ(cliente, QStringLiteral("0001"));
    EXPECT_EQ(sucursal, QStringLiteral("SUC001"));
    EXPECT_EQ(auxiliar, QString());
}

}  // namespace
