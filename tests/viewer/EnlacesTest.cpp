// The link format, the router's decisions, the escaping of page values and
// the HTML kit's style sheet and head line.
#include "platform/Falla.h"
#include "platform/Reloj.h"
#include "viewer/ArchivoPagina.h"
#include "viewer/ClsConsCptesVtas.h"
#include "viewer/RutaEnlaces.h"
#include "support/QtGtest.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The window's own page inside its work folder, passed to EnrutaEnlace as the current page; an
// address equal to it is loaded, every other address is cancelled and routed or dropped.
const QString kPagina = QStringLiteral("file:///tmp/brisomar-0/FrmConsCpteVtasDetalle.htm");
// Each row's link text is appended to this folder, so the tokens sit in the last path segment as
// they would in a link clicked on the page.
const QString kCarpeta = QStringLiteral("file:///tmp/brisomar-0/");

// EscapaHtml turns markup characters and both quotes into entities, escapes an existing entity
// again, keeps Latin-1 letters, writes characters beyond Latin-1 as one decimal reference per code
// point (the emoji's 128295 is above 65535, yet it gives one reference, not two), turns control
// characters other than tab and newline into _xHHHH_ codes, CR included, and leaves DEL and the
// empty string unchanged.
TEST(Escapado, ValoresDeLaPagina) {
    const struct {
        const char* entrada;
        const char* salida;
    } casos[] = {
        {"Cliente Demo S.A.", "Cliente Demo S.A."},
        {"000100001234A", "000100001234A"},
        {"Pañol central - Depósito", "Pañol central - Depósito"},  // Latin-1 stays as it is
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"O'Brien & \"Cía\"", "O&#39;Brien &amp; &quot;Cía&quot;"},
        {"&amp;", "&amp;amp;"},
        {"Precio en € y ≥ 5", "Precio en &#8364; y &#8805; 5"},  // beyond the code page: numeric references
        {"emoji \xF0\x9F\x94\xA7", "emoji &#128295;"},
        {"a\x01" "b\x1B" "c\r\n\td\x7F", "a_x0001_b_x001B_c_x000D_\n\td\x7F"},  // control characters as the spreadsheet writes them
        {"", ""},
    };
    // Inputs and outputs are written as UTF-8 in the source and decoded before comparing, so the
    // non-ASCII cases compare as characters and not as bytes.
    for (const auto& c : casos)
        EXPECT_EQ(EscapaHtml(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
    // The file's bytes: Latin-1 and CR LF; a character the code page lacks
    // becomes a reference, never "?".
    EXPECT_EQ(BytesPagina({QStringLiteral("Pañol"), QString::fromUtf8("5 €")}), QByteArray("Pa\xF1ol\r\n5 &#8364;\r\n"));
}

// CodificaValorEnlace percent-encodes blanks, quotes, markup and the underscore, so a value cannot
// add a _TC_ or _LETRA_ token of its own, and non-ASCII characters as their UTF-8 bytes, Ñ giving
// two escapes.
TEST(Escapado, ValoresDeLosEnlaces) {
    const struct {
        const char* valor;
        const char* codificado;
    } casos[] = {
        {"FC", "FC"},          {"00001234", "00001234"}, {"A", "A"},
        {"FC  ", "FC%20%20"},  {"FC'--", "FC%27--"},     {"X_LETRA_Y", "X%5FLETRA%5FY"},
        {"a>b c", "a%3Eb%20c"}, {"Ñ", "%C3%91"},         {"", ""},
    };
    for (const auto& c : casos) {
        const QString v = QString::fromUtf8(c.valor);
        QString esperado = QString::fromUtf8(c.codificado);
        // The table writes a hyphen pair plainly; the encoder gives it as %2D%2D, so the
        // expectation is rewritten before it is compared.
        esperado.replace(QStringLiteral("--"), QStringLiteral("%2D%2D"));
        EXPECT_EQ(CodificaValorEnlace(v), esperado) << c.valor;
        // Decoding the encoded value must give back the exact value, trailing blanks, the
        // apostrophe and the empty string included.
        EXPECT_EQ(DecodificaValorEnlace(CodificaValorEnlace(v)), v) << c.valor;
    }
    // A voucher link is the four key parts after fixed tokens; the entry link differs only in its
    // leading token, which the router tells apart.
    EXPECT_EQ(EnlaceComprobante("FC", "0001", "00001234", "A"), QStringLiteral("_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A"));
    EXPECT_EQ(EnlaceAsiento("PR", "0001", "00000118", "X"), QStringLiteral("_VER_ASIENTOTC_PR_SUCURSAL_0001_NUMERO_00000118_LETRA_X"));
}

// ClaveValida accepts a type of one to four letters in either case, trailing blanks allowed; a
// branch of exactly four digits and a number of exactly eight; and a letter that is empty, one
// letter or one blank. Five letters, a digit in the type, a letter O in place of zero, an
// apostrophe, two blanks or a tab make the key invalid.
TEST(Escapado, FormaDeLaClave) {
    const struct {
        const char *tc, *suc, *num, *let;
        bool valida;
    } casos[] = {
        {"FC", "0001", "00001234", "A", true},   {"fc", "0001", "00001234", "a", true},
        {"NCPE", "0001", "00001234", "X", true}, {"PR  ", "0001", "00000118", "X", true},
        {"FCCCC", "0001", "00001234", "A", false}, {"", "0001", "00001234", "A", false},
        {"F1", "0001", "00001234", "A", false},  {"FC'--", "0001", "00001234", "A", false},
        {"FC", "00O1", "00001234", "A", false},  {"FC", "00001", "00001234", "A", false},
        {"FC", "0001", "000012345", "A", false}, {"FC", "0001", "", "A", false},
        {"FC", "0001", "00001234", "", true},    {"FC", "0001", "00001234", "AB", false},
        {"FC", "0001", "00001234", "'", false},  {"FC", "0001", "00001234", " ", true},
        {"FC", "0001", "00001234", "  ", false}, {"FC", "0001", "00001234", "\t", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ClaveValida({c.tc, c.suc, c.num, c.let}), c.valida) << c.tc << "|" << c.suc << "|" << c.num << "|" << c.let;
}

// The type code alone picks the destination page, and every row is cancelled in the engine; only
// the destination says whether something opens. Purchase types give esVenta false, and entry pages
// open in the same window.
TEST(Ruteo, TablaDeDecisiones) {
    const struct {
        // The text appended to kCarpeta; tokens outside this last segment are ignored.
        const char* direccion;  // after the page's folder
        AccionEnlace accion;
        PaginaDestino destino;
        const char *tc, *suc, *num, *let;
        bool esVenta;
        bool nueva;
    } casos[] = {
        {"_TC_fc_SUCURSAL_0001_NUMERO_00001234_LETRA_A", AccionEnlace::Cancelar, PaginaDestino::Comercial, "fc", "0001", "00001234", "A", true, true},
        {"_TC_IR_SUCURSAL_0001_NUMERO_00000301_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Stock, "IR", "0001", "00000301", "X", true, true},
        {"_TC_OT_SUCURSAL_0001_NUMERO_00000245_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Comercial, "OT", "0001", "00000245", "X", true, true},
        {"_TC_OC_SUCURSAL_0001_NUMERO_00000077_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Comercial, "OC", "0001", "00000077", "X", false, true},
        {"_TC_RMC_SUCURSAL_0001_NUMERO_00000001_LETRA_R", AccionEnlace::Cancelar, PaginaDestino::Comercial, "RMC", "0001", "00000001", "R", false, true},
        {"_TC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Recibo, "CB", "0001", "00000045", "X", true, true},
        {"_TC_OPG_SUCURSAL_0001_NUMERO_00000002_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Recibo, "OPG", "0001", "00000002", "X", true, true},
        {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000015_LETRA_A", AccionEnlace::Cancelar, PaginaDestino::Asiento, "NCPE", "0001", "00000015", "A", true, false},
        // a type in no group: swallowed
        {"_TC_BRSM_SUCURSAL_0001_NUMERO_00000001_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Ninguna, "BRSM", "0001", "00000001", "X", true, true},
        // padded type codes route once their trailing blanks go
        {"_TC_RM%20%20_SUCURSAL_0001_NUMERO_00000050_LETRA_R", AccionEnlace::Cancelar, PaginaDestino::Comercial, "RM", "0001", "00000050", "R", true, true},
        {"_TC_RM  _SUCURSAL_0001_NUMERO_00000050_LETRA_R", AccionEnlace::Cancelar, PaginaDestino::Comercial, "RM", "0001", "00000050", "R", true, true},
        // the entry link
        {"_VER_ASIENTOTC_PR_SUCURSAL_0001_NUMERO_00000118_LETRA_X", AccionEnlace::Cancelar, PaginaDestino::Asiento, "PR", "0001", "00000118", "X", true, false},
        // both tokens: a voucher link
        {"_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_VER_ASIENTOTC_", AccionEnlace::Cancelar, PaginaDestino::Comercial, "FC", "0001", "00001234", "A_VER_ASIENTOTC_", true, true},
        // no letter token: an empty letter
        {"_TC_FC_SUCURSAL_0001_NUMERO_00001234", AccionEnlace::Cancelar, PaginaDestino::Comercial, "FC", "0001", "00001234", "", true, true},
        // an edited link: decoded as it stands; the page writer refuses its shape
        {"_TC_FC%27--_SUCURSAL_0001_NUMERO_00001234_LETRA_A", AccionEnlace::Cancelar, PaginaDestino::Ninguna, "FC'--", "0001", "00001234", "A", true, true},
        // anything else stays on the page
        {"otro.htm", AccionEnlace::Cancelar, PaginaDestino::Ninguna, "", "", "", "", true, true},
    };
    // The whole key is compared even when nothing opens, so an edited link is still decoded as
    // written; esVenta and ventanaNueva are checked only when a page opens.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.direccion);
        const DecisionEnlace d = EnrutaEnlace(VentanaPaginas::Visor, kCarpeta + QString::fromUtf8(c.direccion), kPagina);
        EXPECT_EQ(int(d.accion), int(c.accion));
        EXPECT_EQ(int(d.destino), int(c.destino));
        // The key keeps a lowercase type as typed and drops a padded type's trailing blanks; the
        // letter takes all text after _LETRA_, so when both tokens appear the voucher token wins
        // and the entry token ends up in the letter.
        EXPECT_EQ(d.clave, (ClaveComprobante{c.tc, c.suc, c.num, c.let}));
        if (d.destino != PaginaDestino::Ninguna) {
            EXPECT_EQ(d.esVenta, c.esVenta);
            EXPECT_EQ(d.ventanaNueva, c.nueva);
        }
    }
    // The window's own page loads; remote and other file addresses do not.
    EXPECT_EQ(int(EnrutaEnlace(VentanaPaginas::Visor, kPagina, kPagina).accion), int(AccionEnlace::Cargar));
    // A remote address never loads in the viewer.
    EXPECT_EQ(int(EnrutaEnlace(VentanaPaginas::Visor, QStringLiteral("https://example.com/"), kPagina).accion),
              int(AccionEnlace::Cancelar));
    // A file address outside the work folder is cancelled too, though it has the same scheme as
    // the page.
    EXPECT_EQ(int(EnrutaEnlace(VentanaPaginas::Visor, QStringLiteral("file:///etc/passwd"), kPagina).accion),
              int(AccionEnlace::Cancelar));
    // Only the last segment counts: tokens in the folder are no link.
    const DecisionEnlace d = EnrutaEnlace(VentanaPaginas::Visor, QStringLiteral("file:///tmp/_TC_FC_SUCURSAL_1/x.htm"), kPagina);
    // The tokens appear only in a folder name and the last segment has none, so nothing opens.
    EXPECT_EQ(int(d.destino), int(PaginaDestino::Ninguna));
}

// writeStyleCSS writes Style_CtrlDIFF.css into the folder given, with or without a trailing slash,
// as Latin-1 bytes with CR LF line ends.
TEST(Kit, HojaDeEstiloYCabecera) {
    QTemporaryDir dir;
    ClsConsCptesVtas kit;
    kit.writeStyleCSS(dir.path());
    kit.writeStyleCSS(dir.path() + QStringLiteral("/"));  // same file, rewritten
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Style_CtrlDIFF.css")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // Thirty line ends after two writes show the second call replaced the file rather than
    // appending to it.
    EXPECT_EQ(b.count("\r\n"), 30);
    EXPECT_TRUE(b.startsWith("/* Control de Diferencias: style sheet */\r\n"));
    // The accented letter is stored as its single Latin-1 byte, not as UTF-8.
    EXPECT_TRUE(b.contains("/* Background de p\xE1gina */\r\n"));
    EXPECT_TRUE(b.endsWith(".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r\n"));

    // The clock is pinned so the date in the header's comment is fixed.
    Reloj::Establece([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    // The header is compared as a whole, its unusual quoting in the META tags included; with an
    // empty title the TITLE element is still written.
    const QString cab = kit.getCabeceraHTML(QString(), true);
    EXPECT_EQ(cab, QStringLiteral("<HTML><HEAD><META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"Brisomar\"\" > <META "
                                  "HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; "
                                  "\"\" > <!-- Generado por Control de Diferencias - 05-03-2024--><TITLE> </TITLE><LINK REL "
                                  "=\"stylesheet\" TYPE=\"text/css\" HREF=\"Style_CtrlDIFF.css\" TITLE=\"Style\"></HEAD>"));
    // The boolean decides whether BODY opens after the head: with false the header ends in BODY,
    // with true it ends in HEAD.
    EXPECT_TRUE(kit.getCabeceraHTML(QStringLiteral("T"), false).endsWith(QStringLiteral("</HEAD><BODY>")));
    // An empty function hands the clock back so later tests are not pinned.
    Reloj::Establece({});
}

// CarpetaTrabajoPrivada creates or finds the user's folder under the path given and returns it
// with a trailing slash; on refusal it returns an empty string and, when asked, the reason in
// motivo.
TEST(CarpetaTrabajo, PrivadaDelUsuario) {
    QTemporaryDir dir;
    QString motivo;
    const QString c = CarpetaTrabajoPrivada(dir.path(), &motivo);
    ASSERT_FALSE(c.isEmpty()) << motivo.toStdString();
    EXPECT_TRUE(c.endsWith(QLatin1Char('/')));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(c).constData(), &st), 0);
    // Only the permission bits are compared: the owner alone may read, write and enter.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second call finds the same folder instead of creating another.
    EXPECT_EQ(CarpetaTrabajoPrivada(dir.path()), c);  // found again

    // A folder others may enter, or a link in its place, is refused.
    ::chmod(QFile::encodeName(c).constData(), 0755);
    // Once the group and others may enter, the same folder is refused and a reason is given.
    EXPECT_TRUE(CarpetaTrabajoPrivada(dir.path(), &motivo).isEmpty());
    EXPECT_FALSE(motivo.isEmpty());
    QTemporaryDir otro, ajeno;
    // A link named like the private folder but pointing at a folder elsewhere is refused as well.
    const QString enlace = QDir(otro.path()).filePath(QFileInfo(QDir::cleanPath(c)).fileName());
    ASSERT_TRUE(QFile::link(ajeno.path(), enlace));
    EXPECT_TRUE(CarpetaTrabajoPrivada(otro.path()).isEmpty());
    // No temporary folder at all.
    EXPECT_TRUE(CarpetaTrabajoPrivada(QString()).isEmpty());
}

// EscribeLineasPagina replaces the whole file, ends each line with CR LF and throws Falla when the
// folder does not exist.
TEST(CarpetaTrabajo, ArchivoEscritoEntero) {
    QTemporaryDir dir;
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("p.htm"));
    EscribeLineasPagina(ruta, {QStringLiteral("uno"), QStringLiteral("dos")});
    EscribeLineasPagina(ruta, {QStringLiteral("tres")});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the second write's line remains, so no line of the first write survives.
    EXPECT_EQ(f.readAll(), QByteArray("tres\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // nothing left behind
    EXPECT_THROW(EscribeLineasPagina(QDir(dir.path()).filePath(QStringLiteral("no/existe.htm")), QStringList()), Falla);
}

}  // namespace
