// The requisition window's logic on a demo database: load, modes, the
// initialised state, the toolbar, the buttons, the header boxes, numbering
// and the pending list.
#include "EntornoSolicitud.h"
#include "platform/Respondedor.h"
#include "platform/ui/Teclas.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/ListaConsulta.h"
#include "lookup/SubConsultaLike.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/ParametrosBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "requisition/ProgramaBrisomar.h"
#include "startup/Frm_LoginV.h"
#include "platform/db/BaseEmbebida.h"
#include "support/EnHijo.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString kNoDisponible = QStringLiteral("todavía no está disponible");

class FrmBrisomarTest : public EntornoSolicitud {};

// ---- Load and Inicializa ---------------------------------------------------------

TEST_F(FrmBrisomarTest, LaCargaEnLaDemoProponeElNumeroSiguienteHoyYListaLasSolicitudesPendientes) {
    FrmBrisomar& w = Carga();
    EXPECT_TRUE(fines.isEmpty());
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
    EXPECT_EQ(w.TablaActiva, QStringLiteral("BRISOMAR"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
    EXPECT_EQ(Texto("FECHA"), QStringLiteral("12/03/2024"));
    EXPECT_TRUE(w.rsTabla.Abierto());
    // JUAN's one requisition with a pending line, linked to the voucher of
    // its work order.
    EXPECT_EQ(w.LblSol, QStringLiteral("Solicitudes de Compras Pendientes (del usuario: JUAN)"));
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(0, 4), QStringLiteral("Nro Comprobante Ligado"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(1, 0), QStringLiteral("000100000003X"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(1, 3), QStringLiteral("OT 245 - primera entrega"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(1, 4), QStringLiteral("PR000100000118X"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(1, 7), QStringLiteral("JUAN"));
    // The lines grid laid out: titles and one empty line.
    EXPECT_EQ(w.MSFlexGrid2.Cols(), 16);
    EXPECT_EQ(w.MSFlexGrid2.Rows(), 2);
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(0, 0), QStringLiteral("IdArtículo"));
    EXPECT_EQ(w.MSFlexGrid2.ColWidth(11), 0);
    EXPECT_EQ(w.MSFlexGrid2.Row(), 1);
    EXPECT_FALSE(w.PermiteSinOT);
    EXPECT_FALSE(w.SolicitudCargada);
    EXPECT_FALSE(w.CmdVerFac.Enabled);
    // The access-log row of this run, still open.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso WHERE EGRESO IS NULL")), 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(FrmBrisomarTest, EstadoDeEdicionTrasInicializa) {
    FrmBrisomar& w = Carga();
    // Number and load date locked, promised date and comment open.
    const bool habilitadas[6] = {false, false, false, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.TxtFields[i]->Enabled(), habilitadas[i]) << i;
    // Every key but PLANILLA; the lookup key follows the field.
    for (const char* k : {"NUEVO", "BORRAR", "GRABAR", "REPORTE", "CERRAR", "CANCELAR"})
        EXPECT_TRUE(w.Kelvara1.HabilitaBoton(int(::Kelvara1::PalabrasClave().indexOf(QString::fromLatin1(k))) + 1)) << k;
    EXPECT_FALSE(w.Kelvara1.HabilitaBoton(4));  // PLANILLA
    EXPECT_TRUE(w.MSFlexGrid2.Enabled);
}

TEST_F(FrmBrisomarTest, DetalleSobreLaTabla) {
    FrmBrisomar& w = Carga();
    struct Caso { bool off; bool propiedades[8]; };
    const Caso casos[] = {
        {true, {true, true, true, true, w.Propiedad(5), true, true, false}},
        {false, {true, false, false, true, w.Propiedad(5), false, false, true}},
    };
    for (const Caso& c : casos) {
        for (CampoTexto* t : w.TxtFields) t->SetEnabled(false);
        w.DetalleOn(c.off);
        for (int p = 1; p <= 8; ++p) EXPECT_EQ(w.Propiedad(p), c.propiedades[p - 1]) << "Off=" << c.off << " p=" << p;
        EXPECT_FALSE(w.Campo(QStringLiteral("numero")).Enabled());
        EXPECT_TRUE(w.Campo(QStringLiteral("comentario")).Enabled());
    }
}

TEST_F(FrmBrisomarTest, ModosDelParametroAdicionalEnCualquierCaja) {
    struct Caso { const char* adicional; const char* guardado; bool transf, movs, ajustes, parte; };
    const Caso casos[] = {
        {"", "0", false, false, false, false},
        {"1", "1", true, false, false, false},
        {"solo_ajustes", "SOLO_AJUSTES", false, false, true, false},
        {"Solo_Movimientos", "SOLO_MOVIMIENTOS", false, true, false, false},
        {"anula_parte", "ANULA_PARTE", false, false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.adicional);
        Reinicia();
        FrmBrisomar& w = Carga(P(QStringLiteral("JUAN"), QString::fromLatin1(c.adicional)));
        EXPECT_TRUE(fines.isEmpty());
        EXPECT_EQ(gParametroAdicional, QString::fromLatin1(c.guardado));
        EXPECT_EQ(w.pEsTransferencia, c.transf);
        EXPECT_EQ(w.pSoloMovimientos, c.movs);
        EXPECT_EQ(w.pSoloAjustes, c.ajustes);
        EXPECT_EQ(w.pEsParteEgreso, c.parte);
        EXPECT_EQ(w.gPermiteModificar, !c.movs && !c.ajustes);
    }
}

TEST_F(FrmBrisomarTest, LaOpcionDeAyudaMuestraLosParametrosYElInicioSigue) {
    // The switch alone: the help box, then the start-up finds no connection
    // values and says so.
    respuestas.Espera(Respuesta::Aceptar);
    respuestas.Espera(Respuesta::Aceptar);
    Carga(QStringLiteral("  / ? "));
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    const CajaMostrada& ayuda = respuestas.Cajas()[0];
    EXPECT_EQ(ayuda.titulo, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(ayuda.estilo, Estilo::Critico);
    EXPECT_TRUE(ayuda.texto.startsWith(QStringLiteral(" Estos son los parametros adicionales aceptados: \r\r")));
    for (const char* linea : {"ParametroAdicional = 1  -- para las Transferencias", "SOLO_MOVIMIENTOS  --",
                              "SOLO_AJUSTES  -- Solo los ajustes NO MODIFICABLE", "ANULA_PARTE  -- Solo permite Anular Partes de Consumo",
                              "(PERMITE MODIFICAR LOS MOVIMIENTOS)"})
        EXPECT_TRUE(ayuda.texto.contains(QString::fromLatin1(linea))) << linea;
    EXPECT_TRUE(respuestas.Cajas()[1].texto.contains(QStringLiteral("@server")));
    EXPECT_EQ(fines, QVector<int>{2});
}

TEST_F(FrmBrisomarTest, LosParametrosErradosSeRechazanAntesDeEscribirNada) {
    // A valid SQLite file of somebody else's.
    const QString ajena = QDir(base.Carpeta()).filePath(QStringLiteral("ajena.db"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(ajena.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE clientes (id int)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString texto = QDir(base.Carpeta()).filePath(QStringLiteral("notas.db"));
    {
        QFile t(texto);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("esto no es una base de datos\n");
    }
    struct Caso { QString linea; const char* mensaje; };
    const Caso casos[] = {
        {QStringLiteral("@dbname=x.db; @usuario=JUAN;"), "@server"},
        {QStringLiteral("@server=sqlite; @usuario=JUAN;"), "@dbname"},
        // the logged user's key is not the database login's
        {QStringLiteral("@server=sqlite; @dbname=%1; @Password=; @UsuarioLogeado=JUAN; @Caja=1;").arg(base.Archivo()),
         "@usuario"},
        {P(QStringLiteral("JUAN"), QStringLiteral("SOLO_TODO")), "SOLO_TODO"},
        {Parametros(QDir(base.Carpeta()).filePath(QStringLiteral("no-existe.db"))), "No existe"},
        {Parametros(ajena), "no es una base de datos de este sistema"},
        {Parametros(texto), "no es una base de datos"},
    };
    const QByteArray antes = [&] { QFile a(ajena); a.open(QIODevice::ReadOnly); return a.readAll(); }();
    // the folder's files, the error log aside: no file is made beside the
    // database (a journal) nor in the place of a missing one
    const auto archivos = [&] {
        QStringList l = QDir(base.Carpeta()).entryList(QDir::Files | QDir::Hidden);
        l.removeAll(QStringLiteral("DNERR.LOG"));
        return l;
    };
    const QStringList archivosAntes = archivos();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea.toStdString());
        Reinicia();
        fines.clear();
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Aceptar);
        FrmBrisomar& w = Carga(c.linea);
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QString::fromUtf8(c.mensaje))) << respuestas.Cajas()[0].texto.toStdString();
        EXPECT_EQ(fines, QVector<int>{2});
        EXPECT_FALSE(gDatos().Conectado());
        EXPECT_TRUE(w.TxtFields[1]->Text().isEmpty());
    }
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso")), 0);
    QFile a(ajena);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), antes);
    EXPECT_EQ(archivos(), archivosAntes);
    QFile log(QDir(base.Carpeta()).filePath(QStringLiteral("DNERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QStringLiteral("Form_Load")));
}

// A database of this system that cannot be opened for another reason than
// not being a database is not called one by the parameter check: the
// connection tells its own reason. It was left in WAL mode by an older
// build, and its shared-memory file ("-shm", which a database in WAL mode
// needs beside it until a program switches it) cannot be made: its name is a link
// to nowhere, the file is read-only too, or the file and its folder are
// read-only (the read-only cases checked in a child process as an ordinary
// user: root writes every file).
TEST_F(FrmBrisomarTest, UnaBaseQueNoSePuedeAbrirSeAvisaConSuPropioMotivo) {
    struct Caso { const char* nombre; bool soloLectura, enlace; const char* motivo; };
    const Caso casos[] = {
        {"enlace", false, true, "No se pudo abrir la base de datos"},
        {"solo lectura con enlace", true, true, "es de solo lectura y está en modo WAL"},
        {"solo lectura en su carpeta", true, false, "es de solo lectura para este usuario"},
    };
    // The start on the unopenable file: the boxes shown, how the start-up
    // ended, whether it connected, and its reason.
    const auto arranca = [&](const Caso& c) {
        QTemporaryDir carpeta;
        const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("empresa.db"));
        if (!BaseEmbebida::Crea(archivo, true, nullptr)) return QStringLiteral("sin base");
        {
            // left in WAL mode by an older build
            sqlite3* db = nullptr;
            sqlite3_open(archivo.toUtf8().constData(), &db);
            const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            if (rc != SQLITE_OK) return QStringLiteral("no quedó en modo WAL");
        }
        if (QFileInfo::exists(archivo + QStringLiteral("-shm"))) return QStringLiteral("quedó el -shm");
        if (c.enlace && !QFile::link(QStringLiteral("/no-existe/empresa.db-shm"), archivo + QStringLiteral("-shm")))
            return QStringLiteral("sin enlace");
        if (c.soloLectura) QFile::setPermissions(archivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (c.soloLectura && !c.enlace) QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::ExeOwner);
        Reinicia();
        fines.clear();
        finesInicio.clear();
        respuestas.Olvida();
        Carga(Parametros(archivo));
        QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QStringList fin;
        for (const int x : finesInicio) fin << QString::number(x);
        return QStringLiteral("cajas %1, fin %2, %3: %4")
            .arg(respuestas.Cajas().size())
            .arg(fin.join(QLatin1Char(',')), gDatos().Conectado() ? QStringLiteral("conectada") : QStringLiteral("sin conectar"),
                 gDatos().UltimoErrorConexion());
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = c.soloLectura ? EnHijo([&] { return arranca(c); }, Privilegios::DeUsuarioComun) : arranca(c);
        EXPECT_TRUE(r.startsWith(QStringLiteral("cajas 0, fin 1, sin conectar: "))) << r.toStdString();
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.motivo))) << r.toStdString();
        EXPECT_FALSE(r.contains(QStringLiteral("no es una base de datos"))) << r.toStdString();
    }
}

// Another program holds the file in exclusive mode, readers too: the check
// of the parameter string does not wait for it, so that the start-up waits
// once, in the data object, the configured time-out.
TEST_F(FrmBrisomarTest, ElControlDeParametrosNoEsperaPorUnArchivoBloqueado) {
    QTemporaryDir carpeta;
    const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("empresa.db"));
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, nullptr));  // a rollback journal: its lock keeps readers out
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer reloj;
    reloj.start();
    QString motivo;
    EXPECT_TRUE(EsBaseDelSistema(archivo, motivo)) << motivo.toStdString();
    EXPECT_LT(reloj.elapsed(), 1000);
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
}

TEST_F(FrmBrisomarTest, LaFilaDelUsuarioDecideLaExencionYSinFilaNoHay) {
    FrmBrisomar& w = Carga(P(QStringLiteral("ANA")));
    EXPECT_TRUE(w.PermiteSinOT);
    gUsuario = QStringLiteral("NADIE");
    w.Inicializa();
    EXPECT_FALSE(w.PermiteSinOT);
    // A name with an apostrophe is data.
    Sql(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, CHKBRISOMARSINOT, UNEGOCIO) "
                       "VALUES ('O''BRIEN', 'KV000RT', 0, 1, '   1')"));
    gUsuario = QStringLiteral("O'BRIEN");
    w.Inicializa();
    EXPECT_TRUE(w.PermiteSinOT);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// The start-up never writes into the program folder, which a clerk may not
// be allowed to write (read-only here; as root, where that stops nothing,
// the folder is seen to stay as it was): definitions installed there are
// read where they are, and without them the defaults are written into the
// user's own data folder. When neither can be had, the failure is noted in
// DNERR.LOG and an article search says what is missing instead of running a
// statement with no column to compare.
TEST_F(FrmBrisomarTest, ElInicioNoEscribeEnLaCarpetaDelProgramaYLaBusquedaLibreDeArticulosAnda) {
    const struct {
        const char* que;
        bool instalado;        // the program folder holds a definitions file
        bool hayDondeEscribir; // the user's data folder can be made
    } casos[] = {
        {"sin definiciones instaladas", false, true},
        {"con definiciones instaladas", true, true},
        {"con definiciones instaladas y sin carpeta de datos", true, false},
        {"sin definiciones ni dónde escribirlas", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir programa, datos;
        carpetaPrograma = programa.path();
        const QString instalado = QDir(programa.path()).filePath(QStringLiteral("consultas.dnl"));
        if (c.instalado) {
            DefinicionConsulta d;
            d.Titulo = QStringLiteral("ARTICULOS");
            d.Tabla = QStringLiteral("V_MA_ARTICULOS");
            d.Campos = QStringLiteral("|IDARTICULO|DESCRIPCION|");
            ASSERT_TRUE(ArchivoDefiniciones::Agrega(instalado, {d}));
        }
        // where the user's data folder would be made, a file stands
        const QString carpetaDatos = datos.path() + (c.hayDondeEscribir ? "/share" : "/archivo");
        if (!c.hayDondeEscribir) {
            ASSERT_TRUE(QFile(carpetaDatos).open(QIODevice::WriteOnly));
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(carpetaDatos));
        const QString propio = carpetaDatos + "/brisomar/consultas.dnl";
        const auto lista = [&] {
            return QDir(programa.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList antes = lista();
        QFile::remove(QDir(base.Carpeta()).filePath(QStringLiteral("DNERR.LOG")));
        ASSERT_EQ(::chmod(QFile::encodeName(programa.path()).constData(), 0555), 0);
        Reinicia();
        EnlazaInicioPrograma();
        Carga();
        EstableceEnlacesInicio({});
        ::chmod(QFile::encodeName(programa.path()).constData(), 0755);
        EXPECT_EQ(lista(), antes);
        EXPECT_EQ(gConsulta().ArchivoConsultas, c.instalado ? instalado : propio);
        EXPECT_EQ(QFile::exists(propio), !c.instalado && c.hayDondeEscribir);

        PedidoBusqueda pedido;
        pedido.tabla = QStringLiteral("V_MA_ARTICULOS");
        pedido.texto = QStringLiteral("dis");
        const PlanBusqueda plan = ArmaBusqueda(pedido);
        EXPECT_FALSE(plan.sql.contains(QStringLiteral("WHERE  LIKE"))) << plan.sql.toStdString();
        if (c.instalado || c.hayDondeEscribir) {
            ASSERT_EQ(plan.fin, PlanBusqueda::Fin::Elige);
            Recordset rs;
            gDatos().AbreRecordset(plan.sql, rs);
            EXPECT_FALSE(rs.Eof()) << plan.sql.toStdString();
        } else {
            EXPECT_EQ(plan.fin, PlanBusqueda::Fin::Termina);
            EXPECT_TRUE(plan.mensaje.contains(QStringLiteral("no se encontró el archivo de definiciones de consulta \"") + propio))
                << plan.mensaje.toStdString();
            QFile log(QDir(base.Carpeta()).filePath(QStringLiteral("DNERR.LOG")));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            // the cause as the system told it, not a missing file
            const QString linea = QString::fromLatin1(log.readAll());
            EXPECT_TRUE(linea.contains("DefineConsultas")) << linea.toStdString();
            EXPECT_TRUE(
                linea.contains(QString::fromUtf8("en '%1' hay un archivo donde debería haber una carpeta").arg(carpetaDatos)))
                << linea.toStdString();
        }
        EXPECT_TRUE(respuestas.Cajas().isEmpty());
    }
}

// ---- Toolbar ---------------------------------------------------------------------

TEST_F(FrmBrisomarTest, LasTeclasDeFuncionPulsanLosBotonesDeLaBarraSegunSuHabilitacion) {
    FrmBrisomar& w = Carga();
    // Property → key word, and the function key that presses it.
    const char* palabras[8] = {"CANCELAR", "GRABAR", "BORRAR", "NUEVO", "CONSULTAR", "REPORTE", "CERRAR", "PLANILLA"};
    for (int p = 1; p <= 8; ++p)
        EXPECT_EQ(::Kelvara1::PalabrasClave()[FrmBrisomar::TeclaDePropiedad(p) - 1], QString::fromLatin1(palabras[p - 1]));
    QStringList pulsadas;
    QObject::connect(&w.Kelvara1, &::Kelvara1::Click, [&](const QString& k) { pulsadas << k; });
    // F7 is REPORTE: its hook is not there yet and says so.
    respuestas.Espera(Respuesta::Aceptar);
    int codigo = Tecla::F7;
    w.Form_KeyDown(codigo, 0);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(pulsadas, QStringList{QStringLiteral("REPORTE")});
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(kNoDisponible));
    // A loaded requisition cannot be saved again: F4 (GRABAR) is off.
    w.HabilitaEncabezado(false);
    codigo = Tecla::F4;
    w.Form_KeyDown(codigo, 0);
    EXPECT_EQ(codigo, Tecla::F4);
    EXPECT_EQ(pulsadas.size(), 1);
    // Other keys pass untouched.
    codigo = 'A';
    w.Form_KeyDown(codigo, 0);
    EXPECT_EQ(codigo, int('A'));
}

TEST_F(FrmBrisomarTest, NuevoPlanillaYPalabrasClaveDesconocidas) {
    FrmBrisomar& w = Carga();
    int focoFecha = 0;
    QObject::connect(w.TxtFields[4], &CampoTexto::FocoPedido, [&] { ++focoFecha; });
    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("algo"));
    for (const char* k : {"PLANILLA", "OTRA", ""}) w.Kelvara1_Click(QString::fromLatin1(k));
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("algo"));
    EXPECT_FALSE(w.ModoAlta);
    w.ModoBaja = true;
    // The comment typed is dropped only once the clerk agrees.
    respuestas.Espera(Respuesta::Si);
    w.Kelvara1_Click(QStringLiteral("nuevo"));
    EXPECT_TRUE(w.ModoAlta);
    EXPECT_FALSE(w.ModoBaja);
    EXPECT_TRUE(Texto("Comentario").isEmpty());
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
    // The keyboard goes to the promised-date box, without another word.
    EXPECT_EQ(focoFecha, 1);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
}

TEST_F(FrmBrisomarTest, CancelarPreguntaYConSiLimpiaLaVentana) {
    FrmBrisomar& w = Carga();
    int focoFecha = 0;
    QObject::connect(w.TxtFields[4], &CampoTexto::FocoPedido, [&] { ++focoFecha; });
    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("a'b;%"));
    respuestas.Espera(Respuesta::No);
    w.Kelvara1_Click(QStringLiteral("CANCELAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton);
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("a'b;%"));
    EXPECT_EQ(focoFecha, 0);
    respuestas.Espera(Respuesta::Si);
    w.Kelvara1_Click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(Texto("Comentario").isEmpty());
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
    EXPECT_EQ(focoFecha, 1);
}

TEST_F(FrmBrisomarTest, BorrarYGrabarPasanPorSusEnganches) {
    FrmBrisomar& w = Carga();
    // BORRAR answered No changes nothing.
    respuestas.Espera(Respuesta::No);
    w.Kelvara1_Click(QStringLiteral("BORRAR"));
    EXPECT_FALSE(w.Grabando);
    EXPECT_EQ(respuestas.Cajas().back().texto, QStringLiteral("Confirma la baja de este registro?"));
    EXPECT_EQ(respuestas.Cajas().back().titulo, QStringLiteral("Atención!"));
    // Without the save module, GRABAR says it is not there and keeps the data.
    respuestas.Espera(Respuesta::Aceptar);
    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("queda"));
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().back().texto.contains(kNoDisponible));
    EXPECT_FALSE(w.Grabando);
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("queda"));

    // With the hooks: a refused validation, then a save.
    bool valido = false;
    QStringList llamadas;
    w.Enlaces.Datosvalidos = [&](FrmBrisomar& v) {
        llamadas << QStringLiteral("valida:%1").arg(v.Grabando);
        return valido;
    };
    w.Enlaces.ActualizarDatos = [&](FrmBrisomar& v) {
        llamadas << QStringLiteral("graba:%1").arg(v.ModoBaja);
        v.ConError = Valor(false);
    };
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("valida:1")});
    EXPECT_FALSE(w.Grabando);
    valido = true;
    w.CantidadSpl = 2;
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(llamadas.back(), QStringLiteral("graba:0"));
    EXPECT_TRUE(w.ImprimeUno);
    EXPECT_TRUE(Texto("Comentario").isEmpty());  // initialised after the save
    EXPECT_FALSE(w.Grabando);
    // BORRAR confirmed: deletes; a failing deletion keeps the requisition
    // but ends the deletion mode, so that the next GRABAR saves.
    w.Enlaces.ActualizarDatos = [&](FrmBrisomar& v) {
        llamadas << QStringLiteral("graba:%1").arg(v.ModoBaja);
        v.ConError = Valor(true);
    };
    respuestas.Espera(Respuesta::Si);
    w.Kelvara1_Click(QStringLiteral("BORRAR"));
    EXPECT_EQ(llamadas.back(), QStringLiteral("graba:1"));
    EXPECT_FALSE(w.ModoBaja);
    EXPECT_FALSE(w.Grabando);
}

TEST_F(FrmBrisomarTest, CerrarEscribeLaHoraDeSalidaYTerminaElProceso) {
    FrmBrisomar& w = Carga();
    w.Kelvara1_Click(QStringLiteral("CERRAR"));
    EXPECT_EQ(fines, QVector<int>{0});
    EXPECT_FALSE(w.Visible);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso WHERE EGRESO IS NULL")), 0);
}

// ---- Buttons ---------------------------------------------------------------------

TEST_F(FrmBrisomarTest, CambioDeUsuario) {
    FrmBrisomar& w = Carga();
    const QString titulo = w.Caption;
    // Cancelled: user, caption and what the window holds stay (the clerk
    // agreed to drop the comment, but no other user came).
    anfitrion.Espera(QStringLiteral("Frm_LoginV"), [](DialogoModal& d) {
        auto& l = static_cast<Frm_LoginV&>(d);
        EXPECT_TRUE(l.NoPideContra);
        l.CmdCancelar_Click();
    });
    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("x"));
    respuestas.Espera(Respuesta::Si);
    w.CmdUsuario_Click();
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
    EXPECT_EQ(w.Caption, titulo);
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("x"));
    w.Campo(QStringLiteral("Comentario")).SetText(QString());
    // Accepted (the login form checks the password and sets the user).
    anfitrion.Espera(QStringLiteral("Frm_LoginV"), [](DialogoModal& d) {
        auto& l = static_cast<Frm_LoginV&>(d);
        l.Usuario = QStringLiteral("PEDRO");
        l.Cancelar = false;
        l.OK = true;
        gUsuario = l.Usuario;
        gDatos().UsuarioAplicacion = l.Usuario;
        l.Descarga();
    });
    w.CmdUsuario_Click();
    EXPECT_EQ(gUsuario, QStringLiteral("PEDRO"));
    EXPECT_EQ(w.Caption, QStringLiteral("Solicitud de Compra: PEDRO"));
    // The list and its caption follow the new user.
    EXPECT_EQ(w.LblSol, QStringLiteral("Solicitudes de Compras Pendientes (del usuario: PEDRO)"));
    EXPECT_TRUE(w.MSFlexGrid1.TextMatrix(1, 0).isEmpty());
    EXPECT_FALSE(w.PermiteSinOT);
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

// NUEVO, CERRAR, a requisition taken from the pending list and a change of
// user drop what the window shows. With work in it that is not stored they
// first ask CANCELAR's question, No as the default: No leaves everything as
// it was, the open cell editor included; Sí does what the command does.
// With nothing typed, or a stored requisition loaded and left as it was,
// they act at once.
TEST_F(FrmBrisomarTest, LasOrdenesQueDescartanLaVentanaPreguntanAntesDePerderTrabajoSinGuardar) {
    struct Orden {
        const char* nombre;
        std::function<void(FrmBrisomar&)> da;
        std::function<bool(FrmBrisomar&)> hecha;
    };
    const Orden ordenes[] = {
        {"NUEVO", [](FrmBrisomar& w) { w.Kelvara1_Click(QStringLiteral("NUEVO")); },
         [](FrmBrisomar& w) { return w.ModoAlta && !w.txtEdit2.Visible() && w.MSFlexGrid2.TextMatrix(1, 0).isEmpty(); }},
        {"CERRAR", [](FrmBrisomar& w) { w.Kelvara1_Click(QStringLiteral("CERRAR")); },
         [this](FrmBrisomar& w) { return !w.Visible && fines == QVector<int>{0}; }},
        {"lista de pendientes",
         [](FrmBrisomar& w) {
             w.MSFlexGrid1.MueveA(1, 0);
             w.MSFlexGrid1_DblClick();
         },
         [this](FrmBrisomar& w) {
             return w.SolicitudCargada && Numero() == QStringLiteral("0001/00000003/X") &&
                    w.MSFlexGrid2.TextMatrix(1, 0) == QStringLiteral("TOR840") &&
                    w.MSFlexGrid2.TextMatrix(1, 4) != QStringLiteral("20") && !w.txtEdit2.Visible();
         }},
        {"cambio de usuario", [](FrmBrisomar& w) { w.CmdUsuario_Click(); },
         [](FrmBrisomar& w) { return gUsuario == QStringLiteral("ANA") && w.MSFlexGrid2.TextMatrix(1, 0).isEmpty(); }},
    };
    struct Trabajo {
        const char* nombre;
        std::function<void(FrmBrisomar&)> hace;
        bool pregunta;
    };
    const auto cargaLa3 = [](FrmBrisomar& w) {
        w.MSFlexGrid1.MueveA(1, 0);
        w.MSFlexGrid1_DblClick();
    };
    const Trabajo trabajos[] = {
        {"nada", [](FrmBrisomar&) {}, false},
        {"comentario escrito y borrado",
         [](FrmBrisomar& w) {
             w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("Urgente"));
             w.Campo(QStringLiteral("Comentario")).SetText(QString());
         },
         false},
        {"solicitud cargada sin cambios", cargaLa3, false},
        {"fecha comprometida", [](FrmBrisomar& w) { w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("15/03/2024")); }, true},
        {"comentario", [](FrmBrisomar& w) { w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("Urgente")); }, true},
        {"línea escrita",
         [](FrmBrisomar& w) {
             EXPECT_TRUE(w.IngresaEnLinea(1, 0, QStringLiteral("ARA10")));
             EXPECT_TRUE(w.IngresaEnLinea(1, 4, QStringLiteral("7")));
         },
         true},
        {"editor abierto",
         [](FrmBrisomar& w) {
             w.MSFlexGrid2.MueveA(1, 0);
             w.MSFlexGrid2_DblClick();
             w.txtEdit2.SetText(QStringLiteral("ARA10"));
         },
         true},
        {"línea cambiada de una solicitud cargada",
         [cargaLa3](FrmBrisomar& w) {
             cargaLa3(w);
             w.MSFlexGrid2.SetTextMatrix(1, 4, QStringLiteral("20"));
         },
         true},
    };
    for (const Trabajo& t : trabajos) {
        for (const Orden& o : ordenes) {
            for (const int respuesta : {int(Respuesta::No), int(Respuesta::Si)}) {
                if (!t.pregunta && respuesta == Respuesta::No) continue;
                SCOPED_TRACE(std::string(t.nombre) + " / " + o.nombre + (respuesta == Respuesta::Si ? " / Sí" : " / No"));
                Reinicia();
                fines.clear();
                FrmBrisomar& w = Carga();
                EnlazaLineas(w);
                EnlazaPendientes(w, nullptr);
                t.hace(w);
                respuestas.Olvida();
                const QString comentario = Texto("Comentario"), comprometida = Texto("FECHACOMPROMETIDO"),
                              numero = Numero(), editor = w.txtEdit2.Text();
                const QVector<QString> lineas = w.MSFlexGrid2.Textos();
                const bool editorAbierto = w.txtEdit2.Visible();
                if (t.pregunta) respuestas.Espera(respuesta);
                const bool actua = respuesta == Respuesta::Si;
                if (actua && QByteArray(o.nombre) == "cambio de usuario")
                    anfitrion.Espera(QStringLiteral("Frm_LoginV"), [](DialogoModal& d) {
                        auto& l = static_cast<Frm_LoginV&>(d);
                        l.Usuario = QStringLiteral("ANA");
                        l.Cancelar = false;
                        l.OK = true;
                        gUsuario = l.Usuario;
                        l.Descarga();
                    });
                o.da(w);
                if (t.pregunta) {
                    ASSERT_GE(respuestas.Cajas().size(), 1);
                    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
                    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
                    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton);
                } else {
                    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
                }
                EXPECT_EQ(anfitrion.Pendientes(), 0);
                if (actua) {
                    EXPECT_TRUE(o.hecha(w));
                    continue;
                }
                EXPECT_FALSE(o.hecha(w));
                EXPECT_TRUE(w.Visible);
                EXPECT_TRUE(fines.isEmpty());
                EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
                EXPECT_EQ(Texto("Comentario"), comentario);
                EXPECT_EQ(Texto("FECHACOMPROMETIDO"), comprometida);
                EXPECT_EQ(Numero(), numero);
                EXPECT_EQ(w.MSFlexGrid2.Textos(), lineas);
                EXPECT_EQ(w.txtEdit2.Visible(), editorAbierto);
                EXPECT_EQ(w.txtEdit2.Text(), editor);
            }
        }
    }
}

TEST_F(FrmBrisomarTest, LaFichaDeStockVaAlProgramaHermanoConElArticuloComoDato) {
    FrmBrisomar& w = Carga();
    // Empty line.
    respuestas.Espera(Respuesta::Aceptar);
    w.CmdFicha_Click();
    EXPECT_EQ(respuestas.Cajas().back().texto, QStringLiteral("No hay ningun Articulo seleccionado"));
    EXPECT_EQ(respuestas.Cajas().back().titulo, QStringLiteral("Seleccione Un Articulo"));
    EXPECT_EQ(respuestas.Cajas().back().estilo, Estilo::Informacion);
    // A code that would plant a key of its own is refused.
    respuestas.Espera(Respuesta::Aceptar);
    w.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("A;@Server=x"));
    w.CmdFicha_Click();
    EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QStringLiteral("no permitidos")));
    EXPECT_TRUE(lanzados.isEmpty());
    // The stock-card program not installed: one message says so, with
    // nothing to retry.
    respuestas.Espera(Respuesta::Aceptar);
    w.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("ELE25"));
    const int antes = int(respuestas.Cajas().size());
    w.CmdFicha_Click();
    EXPECT_TRUE(lanzados.isEmpty());
    ASSERT_EQ(respuestas.Cajas().size(), antes + 1);
    EXPECT_TRUE(respuestas.Cajas().back().texto.startsWith(QStringLiteral("El programa TELMURA.EXE no está instalado")))
        << respuestas.Cajas().back().texto.toStdString();
    EXPECT_EQ(respuestas.Cajas().back().estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
    // Present: started with the article as its additional parameter.
    QFile programa(QDir(base.Carpeta()).filePath(QStringLiteral("telmura")));
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    programa.close();
    const int cajas = int(respuestas.Cajas().size());
    w.CmdFicha_Click();
    ASSERT_EQ(lanzados.size(), 1);
    EXPECT_TRUE(lanzados[0].contains(QStringLiteral("telmura | ")));
    EXPECT_TRUE(lanzados[0].contains(QStringLiteral("@IDARTICULO=ELE25;"))) << lanzados[0].toStdString();
    EXPECT_EQ(respuestas.Cajas().size(), cajas);
}

TEST_F(FrmBrisomarTest, LaClaveDelComprobanteOrigenSeCortaDesdeLaDerecha) {
    struct Caso { const char* clave, *tc, *suc, *num, *letra; };
    const Caso casos[] = {
        {"FC000100000118X", "FC", "0001", "00000118", "X"},
        {"SCOT000100000012X", "SCOT", "0001", "00000012", "X"},
        {"OTR000200000003A", "OTR", "0002", "00000003", "A"},
    };
    for (const Caso& c : casos) {
        QString tc, suc, num, letra;
        FrmBrisomar::CortaClaveComprobante(QString::fromLatin1(c.clave), tc, suc, num, letra);
        EXPECT_EQ(tc + "|" + suc + "|" + num + "|" + letra,
                  QString::fromLatin1(c.tc) + "|" + c.suc + "|" + c.num + "|" + c.letra);
    }
}

TEST_F(FrmBrisomarTest, ElClicEnLaListaPendienteHabilitaElVisorYLosBotonesLleganASusEnganches) {
    FrmBrisomar& w = Carga();
    w.MSFlexGrid1.SetRow(1);
    w.MSFlexGrid1_Click();
    EXPECT_TRUE(w.CmdVerFac.Enabled);
    QStringList visto;
    w.Enlaces.MuestraComprobante = [&](FrmBrisomar&, const QString& tc, const QString& s, const QString& n,
                                       const QString& l) { visto << tc << s << n << l; };
    w.CmdVerFac_Click();
    EXPECT_EQ(visto, (QStringList{"PR", "0001", "00000118", "X"}));
    w.MSFlexGrid1.SetTextMatrix(1, 4, QString());
    w.MSFlexGrid1_Click();
    EXPECT_FALSE(w.CmdVerFac.Enabled);
    // Every hook left empty says so.
    const std::function<void()> botones[] = {
        [&] { w.CmdConsultar2_Click(); },     [&] { w.CmdVerPendientes_Click(); },  [&] { w.CmdFinaliza_Click(); },
        [&] { w.CmdImprimir_Click(); },       [&] { w.CmdInsertar_Click(); },       [&] { w.cmdCargarTomaPedido_Click(); },
        [&] { w.CmdDesdeOP_Click(); },        [&] { w.MSFlexGrid1_DblClick(); },    [&] { w.Kelvara1_Click("CONSULTAR"); },
    };
    for (const auto& b : botones) {
        respuestas.Espera(Respuesta::Aceptar);
        const int antes = int(respuestas.Cajas().size());
        b();
        ASSERT_EQ(respuestas.Cajas().size(), antes + 1);
        EXPECT_TRUE(respuestas.Cajas().back().texto.contains(kNoDisponible)) << respuestas.Cajas().back().texto.toStdString();
    }
    int consulta = 0;
    w.Enlaces.MuestraConsultaSolicitudes = [&](FrmBrisomar&) { ++consulta; };
    w.CmdConsultar2_Click();
    EXPECT_EQ(consulta, 1);
}

// ---- Header boxes ----------------------------------------------------------------

TEST_F(FrmBrisomarTest, CajasDelEncabezadoFocoValidacionTeclasYClicDerecho) {
    FrmBrisomar& w = Carga();
    gCFondo = 0x00FFFF;
    gCLetra = 0x000080;
    // Focus: the lookup key follows the box's Tag, the colours the settings.
    w.TxtFields_GotFocus(4);
    EXPECT_TRUE(w.Propiedad(5));
    EXPECT_EQ(w.CampoActivo, w.TxtFields[4]);
    EXPECT_EQ(w.TxtFields[4]->BackColor(), 0x00FFFF);
    EXPECT_EQ(w.TxtFields[4]->ForeColor(), 0x000080);
    w.TxtFields_LostFocus(4);
    EXPECT_EQ(w.TxtFields[4]->BackColor(), 0xFFFFFF);
    w.TxtFields_GotFocus(5);
    EXPECT_FALSE(w.Propiedad(5));

    // Validation once per visit: by the advance key, or else when leaving.
    int validaciones = 0;
    bool rechaza = true;
    w.Enlaces.CampoValida = [&](FrmBrisomar& v, CampoTexto& c) {
        EXPECT_EQ(&c, v.TxtFields[4]);
        ++validaciones;
        v.ConError = Valor(rechaza);
    };
    int avances = 0;
    w.Campos.AlAvanzarFoco = [&](int) { ++avances; };
    w.TxtFields_GotFocus(4);
    int codigo = Tecla::Enter;
    w.TxtFields_KeyDown(4, codigo, 0);
    EXPECT_EQ(validaciones, 1);
    EXPECT_EQ(avances, 0);  // refused: the focus stays
    w.TxtFields_Validate(4);
    EXPECT_EQ(validaciones, 1);
    rechaza = false;
    // Left as it was found: nothing to refuse (the save checks the box).
    w.TxtFields_GotFocus(4);
    w.TxtFields_Validate(4);
    EXPECT_EQ(validaciones, 1);
    w.TxtFields_GotFocus(4);
    w.TxtFields[4]->SetText(QStringLiteral("15/03/2024"));
    w.TxtFields_Validate(4);
    EXPECT_EQ(validaciones, 2);
    w.TxtFields_GotFocus(4);
    codigo = Tecla::Enter;
    w.TxtFields_KeyDown(4, codigo, 0);
    EXPECT_EQ(avances, 1);
    codigo = 'A';
    w.TxtFields_KeyDown(4, codigo, 0);
    EXPECT_EQ(validaciones, 3);

    // Key filter: nothing past the box's length.
    w.TxtFields[4]->SetText(QStringLiteral("12/03/2024"));
    int car = '1';
    w.TxtFields_KeyPress(4, car);
    EXPECT_EQ(car, 0);
    car = '\'';
    w.TxtFields_KeyPress(5, car);
    EXPECT_EQ(car, int('\''));
    // A refused date stays selected, so that the full box takes the key
    // that replaces it.
    rechaza = true;
    w.TxtFields[4]->SetText(QStringLiteral("32/13/2024"));
    w.TxtFields_GotFocus(4);
    codigo = Tecla::Enter;
    w.TxtFields_KeyDown(4, codigo, 0);
    EXPECT_EQ(w.TxtFields[4]->SelStart(), 0);
    EXPECT_EQ(w.TxtFields[4]->SelLength(), 10);
    car = '1';
    w.TxtFields_KeyPress(4, car);
    EXPECT_EQ(car, int('1'));

    // Right click: the lookup of that box.
    CampoTexto* buscado = nullptr;
    w.Enlaces.cmdConsultar = [&](FrmBrisomar& v) { buscado = v.CampoActivo; };
    w.TxtFields_MouseDown(3, 1);
    EXPECT_EQ(buscado, nullptr);
    w.TxtFields_MouseDown(3, 2);
    EXPECT_EQ(buscado, w.TxtFields[3]);
}

TEST_F(FrmBrisomarTest, FiltrosDeTeclasDeLaPlantillaEnLasCajasDelNumero) {
    FrmBrisomar& w = Carga();
    int avances = 0;
    w.Campos.AlAvanzarFoco = [&](int) { ++avances; };
    w.Campo(QStringLiteral("NUMERO")).SetText(QStringLiteral("12"));
    const std::pair<int, int> casos[] = {{'7', 0}, {Tecla::Retroceso, 0}, {Tecla::Izquierda, Tecla::Izquierda},
                                         {Tecla::Abajo, Tecla::Abajo}, {Tecla::Enter, Tecla::Enter}};
    for (auto [tecla, queda] : casos) {
        int codigo = tecla;
        w.BloqueaTeclasNumero(codigo, 0);
        EXPECT_EQ(codigo, queda) << tecla;
    }
    EXPECT_EQ(avances, 1);
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));  // proposed afresh
    int car = Tecla::Retroceso;
    w.BloqueaRetroceso(car);
    EXPECT_EQ(car, 0);
    car = 'a';
    w.BloqueaRetroceso(car);
    EXPECT_EQ(car, int('a'));
}

// ---- Numbering -------------------------------------------------------------------

TEST_F(FrmBrisomarTest, NumeracionPorPuntoDeVenta) {
    FrmBrisomar& w = Carga();
    struct Caso { const char* preparacion; const char* numero; bool mensaje; };
    const Caso casos[] = {
        // No requisition yet.
        {"DELETE FROM BRISOMARDET; DELETE FROM BRISOMAR", "0001/00000001/X", false},
        // Another point of sale's higher number does not count.
        {"INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('000500000041X', '   1', 0);"
         "INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('000100000007X', '   1', 0)",
         "0001/00000008/X", false},
        {"UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 5 WHERE CODIGO = 'FC'", "0005/00000042/X", false},
        // A type without ranges gives "1": filled to four digits.
        {"DELETE FROM V_TA_CPTE", "0001/00000008/X", false},
        // Numbers of another shape (another program, a hand fix) are not part
        // of the sequence, however high their text sorts.
        {"INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('0001ZZZZZZZZX', '   1', 0);"
         "INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('0001999999990', '   1', 0);"
         "INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('00019999999', '   1', 0);"
         "INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('00019999 999X', '   1', 0)",
         "0001/00000008/X", false},
        // The sequence is used up.
        {"INSERT INTO BRISOMAR (NROSOLICITUD, UNEGOCIO, FINALIZADA) VALUES ('000199999999X', '   1', 0)", "//", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preparacion);
        for (const QString& s : QString::fromLatin1(c.preparacion).split(QLatin1Char(';'))) Sql(s);
        if (c.mensaje) respuestas.Espera(Respuesta::Aceptar);
        const int antes = int(respuestas.Cajas().size());
        EXPECT_EQ(w.AsignaNroComprobante(), !c.mensaje);
        EXPECT_EQ(Numero(), QString::fromLatin1(c.numero));
        EXPECT_EQ(int(respuestas.Cajas().size()) - antes, c.mensaje ? 1 : 0);
    }
    EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QStringLiteral("99999999")));
}

TEST_F(FrmBrisomarTest, UnPuntoDeVentaDeMasDeCuatroDigitosSeRechaza) {
    FrmBrisomar& w = Carga();
    Sql(QStringLiteral("UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 12345 WHERE CODIGO = 'FC'"));
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(w.AsignaNroComprobante());
    EXPECT_EQ(Numero(), QStringLiteral("//"));
    EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QStringLiteral("12345")));
}

// ---- Pending list ----------------------------------------------------------------

TEST_F(FrmBrisomarTest, AlcanceDeLaListaPendiente) {
    // A requisition of a user with an apostrophe, two origins, and rows that
    // must not be listed: finalized, another business unit, no pending line.
    Sql(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, UNEGOCIO) VALUES ('O''BRIEN', 'KV000RT', 0, '   1')"));
    const char* filas[] = {
        "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO, UNEGOCIO, FINALIZADA) VALUES ('000100000010X', 'O''BRIEN', 'dos', '   1', 0)",
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, USUARIO, SECUENCIA, CPTEORIGEN) VALUES ('000100000010X', 'A', 1, 'O''BRIEN', 1, 'X1')",
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, USUARIO, SECUENCIA, CPTEORIGEN) VALUES ('000100000010X', 'B', 1, 'O''BRIEN', 2, 'X2')",
        "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES ('000100000011X', 'O''BRIEN', '   1', 1)",
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, USUARIO, SECUENCIA) VALUES ('000100000011X', 'A', 1, 'O''BRIEN', 1)",
        "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES ('000100000012X', 'O''BRIEN', '   2', 0)",
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, USUARIO, SECUENCIA) VALUES ('000100000012X', 'A', 1, 'O''BRIEN', 1)",
        "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES ('000100000013X', 'O''BRIEN', '   1', 0)",
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, USUARIO, SECUENCIA) VALUES ('000100000013X', 'A', 0, 'O''BRIEN', 1)",
    };
    for (const char* s : filas) Sql(QString::fromLatin1(s));
    FrmBrisomar& w = Carga(P(QStringLiteral("O'BRIEN")));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(w.LblSol, QStringLiteral("Solicitudes de Compras Pendientes (del usuario: O'BRIEN)"));
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 3);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(1, 0), QStringLiteral("000100000010X"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(2, 0), QStringLiteral("000100000010X"));
    // The administrator sees every user's requisitions of the business unit.
    Reinicia();
    FrmBrisomar& a = Carga(P(QStringLiteral("ANA")));
    EXPECT_EQ(a.LblSol, QStringLiteral("Solicitudes de Compras Pendientes (de Todos los Usuarios)"));
    QStringList numeros;
    for (int r = 1; r < a.MSFlexGrid1.Rows(); ++r) numeros << a.MSFlexGrid1.TextMatrix(r, 0);
    EXPECT_EQ(numeros, (QStringList{"000100000003X", "000100000010X", "000100000010X"}));
}

}  // namespace
