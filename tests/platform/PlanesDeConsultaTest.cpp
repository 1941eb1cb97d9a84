// The statements the clerk's paths send, planned by the embedded database:
// none may read end to end a table that grows with the store room's history
// (requisitions, vouchers and their lines, stock movements and balances, price
// lists, entries, logs). Each path runs for real on the demo database with a
// stored past; every text it sends is adapted as the connection adapts it and
// its SQLite program is read for cursors rewound and stepped over a table.
#include "../../tools/comun/PosteoBanco.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/ui/Grilla.h"
#include "query/FrmConsultaSC.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/EntornoSolicitud.h"
#include "requisition/FrmFiltrosCarga.h"
#include "requisition/FrmSolicitudesFinalizadas.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "lookup/FrmConsComprobantes.h"
#include "lookup/ListaConsulta.h"
#include "lookup/DefinicionesConsulta.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/ui/KelvaraConsulta.h"
#include "startup/Configuracion.h"
#include "startup/Inicio.h"
#include "viewer/ClsConsCptesVtas.h"
#include "viewer/DetalleComprobante.h"
#include "viewer/EntornoVisor.h"
#include "viewer/PaginaSolicitud.h"
#include "vouchers/CargaCpte.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/GrillasCpte.h"
#include "vouchers/StockCpte.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace {

// Tables whose rows come with the store room's history or with the catalogue:
// a statement the clerk's work repeats must reach their rows through an index.
const QSet<QString> kCrecen = {
    "BRISOMAR", "BRISOMARDET", "V_MV_CPTE", "V_MV_CPTEINSUMOS", "C_MV_CPTE", "C_MV_CPTEINSUMOS", "V_MV_CPTETAREAS",
    "C_MV_CPTETAREAS", "V_MV_CPTE_OBSERV", "C_MV_CPTE_OBSERV", "V_MV_CPTEACCIONES", "MV_APLICACION",
    "V_MV_CPTETERCEROS", "MV_VIAJES", "V_MV_CTROL_CPTE", "V_MV_STOCK", "STK_SALDOS_UNIDADES", "STK_STOCK_UDKG",
    "STK_SERIES_Y_LOTES", "AC_SALDOSLAYOUT", "VT_MA_PRECIOS_ARTICULOS", "V_MA_PRECIOS", "MV_ASIENTOS",
    "MV_ASIENTOSCCOSTO", "CONTROL_ACCESO", "AUX_ERR", "VT_V_MV_CPTEINSUMOS_CONS2", "VT_V_MV_STOCK_CONS",
    "VT_V_MV_INSUMOS_APLICACION", "V_MV_CARGOSAPLICADOS", "V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV",
};

// Statements that read a whole growing table by their nature: the table and
// a piece of the T-SQL text that tells the statement.
struct Excepcion {
    const char* tabla;
    const char* texto;
};
const Excepcion kExcepciones[] = {
    // the window's recordset is opened to learn its columns: the scan stops
    // at the first row
    {"BRISOMAR", "SELECT TOP 1 * FROM BRISOMAR"},
    // the article lookup by any part of the description the clerk typed: a
    // leading wildcard reaches every article, and the list is what was asked
    {"V_MA_ARTICULOS", "V_MA_ARTICULOS.DESCRIPCION LIKE '%"},
    // the articles of the families, types, suppliers... the clerk chose to
    // bring in, read once per load in the catalogue's order (an index would
    // bring them in another order); each one then goes through the line's
    // validation, which reads by key
    {"V_MA_ARTICULOS", "SELECT * FROM V_MA_ARTICULOS  where "},
};

// A table read end to end by one statement.
struct Recorrido {
    QString tabla;
    bool porIndice = false;  // through one of its indexes, all of it
};

// The b-trees of the main database by root page: the table each belongs to,
// and whether it is an index.
QHash<int, QPair<QString, bool>> Arboles(sqlite3* db) {
    QHash<int, QPair<QString, bool>> r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, upper(tbl_name), type = 'index' FROM sqlite_schema WHERE rootpage > 0", -1,
                       &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.insert(sqlite3_column_int(st, 0), {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                                             sqlite3_column_int(st, 2) != 0});
    sqlite3_finalize(st);
    return r;
}

// The tables a SQLite statement reads from first row to last, as its plan
// tells them: a SCAN of a table (or of one of its indexes), and a table an
// automatic index is built from. The plan names a table by its alias, or by
// the alias a view gives it; such a name is found in the statement's program:
// the tables whose cursor is rewound and stepped to the next row (or set on
// the last and stepped back). The plan also says SEARCH, with no key, for a
// MIN or MAX under a condition that no index serves: the program tells
// that loop over every row from the single step a key's last row takes.
// *error gets SQLite's refusal of the statement.
QVector<Recorrido> Recorridos(sqlite3* db, const QString& sql, QString* error) {
    const QHash<int, QPair<QString, bool>> raices = Arboles(db);
    QSet<QString> tablas;
    for (const auto& a : raices)
        if (!a.second) tablas << a.first;

    const auto paso = [&](const char* prefijo, const auto& fila) -> bool {
        sqlite3_stmt* st = nullptr;
        const QByteArray texto = prefijo + sql.toUtf8();
        if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW) fila(st);
        sqlite3_finalize(st);
        return true;
    };
    const auto texto = [](sqlite3_stmt* st, int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };

    QVector<Recorrido> r;
    const auto agrega = [&](const QString& tabla, bool porIndice) {
        for (const Recorrido& x : r)
            if (x.tabla == tabla && x.porIndice == porIndice) return;
        r.push_back({tabla, porIndice});
    };
    bool porAlias = false, porAliasIndice = false, sinClave = false;
    const bool planeada = paso("EXPLAIN QUERY PLAN ", [&](sqlite3_stmt* st) {
        const QString d = texto(st, 3);
        static const QRegularExpression re(QStringLiteral("^(SCAN|SEARCH) (\\S+)( .*)?$"));
        const QRegularExpressionMatch m = re.match(d);
        if (!m.hasMatch() || m.captured(2).startsWith(QLatin1Char('('))) return;
        const QString resto = m.captured(3);
        const bool automatico = resto.contains(QLatin1String("AUTOMATIC"));
        const bool porIndice = !automatico && resto.contains(QLatin1String(" INDEX "));
        if (m.captured(1) == QLatin1String("SEARCH") && !automatico) {
            sinClave = sinClave || !resto.contains(QLatin1String(" USING "));
            return;
        }
        if (m.captured(1) == QLatin1String("SCAN") && m.captured(2) == QLatin1String("CONSTANT")) return;
        const QString nombre = m.captured(2).toUpper();
        if (tablas.contains(nombre)) agrega(nombre, porIndice);
        else if (porIndice) porAliasIndice = true;
        else porAlias = true;
    });
    if (!planeada) return {};
    if (porAlias || porAliasIndice || sinClave) {
        QHash<int, int> raizDe;  // cursor -> root page
        QSet<int> rebobinados, avanzados, alFinal, retrocedidos;
        paso("EXPLAIN ", [&](sqlite3_stmt* st) {
            const QByteArray op(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const int p1 = sqlite3_column_int(st, 2), p2 = sqlite3_column_int(st, 3), p3 = sqlite3_column_int(st, 4);
            if ((op == "OpenRead" || op == "OpenWrite" || op == "ReopenIdx") && p3 == 0) raizDe.insert(p1, p2);
            else if (op == "Rewind") rebobinados << p1;
            else if (op == "Next") avanzados << p1;
            else if (op == "Last") alFinal << p1;
            else if (op == "Prev") retrocedidos << p1;
        });
        for (auto c = raizDe.constBegin(); c != raizDe.constEnd(); ++c) {
            const bool adelante = rebobinados.contains(c.key()) && avanzados.contains(c.key());
            const bool atras = alFinal.contains(c.key()) && retrocedidos.contains(c.key());
            const auto arbol = raices.constFind(c.value());
            if (arbol == raices.constEnd()) continue;
            if (arbol->second ? (porAliasIndice && (adelante || atras))
                              : ((porAlias && (adelante || atras)) || (sinClave && adelante)))
                agrega(arbol->first, arbol->second);
        }
    }
    return r;
}

// SQLite's own account of the plan, one line per step.
QString Plan(sqlite3* db, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    const QByteArray texto = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    QStringList pasos;
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) pasos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return pasos.join(QStringLiteral(" | "));
}

// The SQLite statements a T-SQL text becomes on the embedded connection, as
// it runs them: the form with its values as parameters when the adapter gives
// one, else the text with its values written in; IF EXISTS conditions too.
QStringList SentenciasSQLite(const QString& tsql, const EsquemaBD& esquema, const QString& prefijoAdmin) {
    AdaptacionTSQL a = AdaptaTSQL(tsql, esquema, prefijoAdmin, true);
    if (!a.parametrizada) a = AdaptaTSQL(tsql, esquema, prefijoAdmin);
    QStringList r;
    if (a.errorNativo) return r;
    for (const SentenciaTSQL& s : a.sentencias) {
        if (s.clase != SentenciaTSQL::Clase::Comun) continue;
        if (!s.condicion.isEmpty()) r << s.condicion;
        if (s.errorNativo == 0 && !s.sql.trimmed().isEmpty()) r << s.sql;
    }
    return r;
}

QString PrefijoAdmin(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool hay = false;
    sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        hay = hay || qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "admin") == 0;
    sqlite3_finalize(st);
    return hay ? QStringLiteral("admin.") : QString();
}

// What a database's plans make of the recorded texts: one line per full scan
// of a growing table that no exception names, and one per statement SQLite
// would not plan.
struct TextoGrabado {
    QString camino, tsql;
};
QStringList Revisa(ConexionSQLite& cn, const QVector<TextoGrabado>& textos) {
    sqlite3* db = cn.Manejador();
    const QString prefijo = PrefijoAdmin(db);
    QStringList faltas;
    QSet<QString> vistas;
    for (const TextoGrabado& t : textos) {
        for (const QString& sql : SentenciasSQLite(t.tsql, cn.Esquema(), prefijo)) {
            if (vistas.contains(sql)) continue;
            vistas << sql;
            QString error;
            const QVector<Recorrido> rs = Recorridos(db, sql, &error);
            if (!error.isEmpty()) {
                faltas << QStringLiteral("[%1] sin plan (%2): %3").arg(t.camino, error, t.tsql.left(300));
                continue;
            }
            for (const Recorrido& r : rs) {
                if (!kCrecen.contains(r.tabla) || r.porIndice) continue;
                bool exceptuada = false;
                for (const Excepcion& e : kExcepciones)
                    exceptuada = exceptuada || (r.tabla == QLatin1String(e.tabla) &&
                                                t.tsql.contains(QLatin1String(e.texto), Qt::CaseInsensitive));
                if (!exceptuada)
                    faltas << QStringLiteral("[%1] recorre %2: %3\n    plan: %4")
                                  .arg(t.camino, r.tabla, t.tsql.left(400), Plan(db, sql));
            }
        }
    }
    return faltas;
}

class PlanesDeConsulta : public EntornoSolicitud {
protected:
    void SetUp() override {
        EntornoSolicitud::SetUp();
        // a past over some articles of their own: lines of other users'
        // requisitions, vouchers with their inputs and stock movements
        QString error;
        auto cn = ConexionSQLite::Abre(base.Archivo(), &error);
        ASSERT_TRUE(cn) << error.toStdString();
        ASSERT_TRUE(SiembraArticulos(cn->Manejador(), 40));
        ASSERT_TRUE(SiembraHistoria(cn->Manejador(), 400, 40));
        // the vouchers the linked pages show, sales and purchase side
        base.Sql(QString::fromUtf8(kComprobantesVisor));
        EstableceCartel(&cartel);
    }
    void TearDown() override {
        EstableceCartel(nullptr);
        gConsulta() = KelvaraConsulta();
        EntornoSolicitud::TearDown();
    }
    // Runs `trabajo` with the session's connection recorded.
    template <class Trabajo>
    void Graba(const char* camino, Trabajo trabajo) {
        for (const QString& t : GrabaTextos(trabajo)) textos.push_back({QString::fromLatin1(camino), t});
    }
    void Elige(const QString& id) {
        anfitrion.Espera(QStringLiteral("FrmConsComprobantes"), [=](DialogoModal& d) {
            auto& p = dynamic_cast<FrmConsComprobantes&>(d);
            p.Form_Load();
            p.NroComprobante = id;
            p.Descarga();
        });
    }

    CartelMudo cartel;
    QVector<TextoGrabado> textos;
};

}  // namespace

TEST_F(PlanesDeConsulta, LosCaminosDelEmpleadoNoRecorrenTablasQueCrecen) {
    FrmBrisomar& w = Carga();
    EnlazaLineas(w);
    EnlazaGrabacion(w);
    EnlazaPendientes(w, nullptr);
    CargaLineasBrisomar& carga = EnlazaCargaLineas(w);
    PreparaConsulta(QString(), ArchivoConsultasPrograma());
    DefineConsultas(gConsulta().ArchivoConsultas);

    // The window's start: its recordset and the pending list.
    Graba("inicio", [&] { w.Inicializa(); });
    // The order loaders, every line through the field validation.
    Graba("carga OT", [&] {
        Elige(QStringLiteral("000100000245X"));
        w.cmdCargarTomaPedido_Click();
    });
    Graba("carga OP", [&] {
        Elige(QStringLiteral("000100000031X"));
        w.CmdDesdeOP_Click();
    });
    ASSERT_GT(carga.LineasCargadas(), 0);
    // GRABAR, then the new requisition back from the pending list.
    const QString nro = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    Graba("GRABAR", [&] { w.Kelvara1_Click(QStringLiteral("GRABAR")); });
    ASSERT_FALSE(w.HayError());
    int fila = -1;
    for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r)
        if (w.MSFlexGrid1.TextMatrix(r, 0).trimmed() == nro) fila = r;
    ASSERT_GT(fila, 0) << nro.toStdString();
    Graba("recarga", [&] {
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_Click();
        w.MSFlexGrid1_DblClick();
    });
    EXPECT_GT(w.MSFlexGrid2.Rows(), 2);

    // The field lookups (CONSULTAR): an article by its description, the
    // units of a line's article, the origin voucher's picker.
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) { static_cast<KelvaraConsulta&>(d).Cancela(); });
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) { static_cast<KelvaraConsulta&>(d).Cancela(); });
    anfitrion.Espera(QStringLiteral("FrmConsComprobantes"), [](DialogoModal& d) { d.Form_Load(); });
    Graba("consultas", [&] {
        const auto enCelda = [&](int col, const char* tag, const QString& texto) {
            w.MSFlexGrid2.MueveA(1, col);
            w.txtEdit2.Tag = QString::fromLatin1(tag);
            w.txtEdit2.SetText(texto);
            w.CampoActivo = &w.txtEdit2;
            w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
        };
        enCelda(0, "V_MA_ARTICULOS", QStringLiteral("tornillo"));
        w.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("TOR840"));
        enCelda(3, "V_TA_UNIDAD", QStringLiteral("UN"));
        w.MSFlexGrid2.SetTextMatrix(1, 12, QStringLiteral("OT"));
        enCelda(13, "CPTEORIGEN", QString());
    });

    // Articles of a family and a type brought in through the filter dialog.
    anfitrion.Espera(QStringLiteral("FrmFiltrosCarga"), [&](DialogoModal& d) {
        auto& dlg = dynamic_cast<FrmFiltrosCarga&>(d);
        dlg.Form_Load();
        dlg.Familias.SetText(QStringLiteral("01"));
        dlg.Marcas.SetText(QStringLiteral("FIJ"));
        dlg.CmdAceptar_Click();
    });
    Graba("filtro", [&] {
        w.Kelvara1_Click(QStringLiteral("NUEVO"));
        w.CmdInsertar_Click();
    });
    EXPECT_GT(w.MSFlexGrid2.Rows(), 2);

    // The status window of the user's requisitions.
    Graba("estado", [] {
        FrmSolicitudesFinalizadas e;
        e.Form_Load();
    });

    // The query window's search over a date range and a description, and
    // the requisition it shows.
    Graba("consulta", [&] {
        FrmConsultaSC q;
        q.Form_Load();
        q.Caja(QStringLiteral("FechaDesde"))->SetText(QStringLiteral("01/03/2024"));
        q.Caja(QStringLiteral("FechaHasta"))->SetText(QStringLiteral("31/03/2024"));
        q.Caja(QStringLiteral("Detalle"))->SetText(QStringLiteral("tornillo"));
        q.CmdBuscar_Click();
        q.Caja(QStringLiteral("FechaDesde"))->SetText(QString());
        q.Caja(QStringLiteral("FechaHasta"))->SetText(QString());
        q.Caja(QStringLiteral("Detalle"))->SetText(QString());
        q.CmdBuscar_Click();
        if (q.MSFlexGrid1.Rows() > 1) {
            q.MSFlexGrid1.MueveA(1, 3);
            q.MSFlexGrid1_DblClick();
        }
    });

    // The linked vouchers' pages.
    Graba("paginas", [&] {
        const auto clave = [](const char* tc, const char* id) {
            const QString s = QString::fromLatin1(id);
            return ClaveComprobante{QString::fromLatin1(tc), s.mid(0, 4), s.mid(4, 8), s.mid(12)};
        };
        const Reporte reporta = [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
        ClsCtrlDiff_HTM kit;
        GenerarDetalleCBTE(kit, clave("FC", "000100001520A"), true, QString(), reporta);
        GenerarDetalleCBTE(kit, clave("OT", "000100000245X"), true, QStringLiteral("11301001"), reporta);
        GenerarDetalleCBTE(kit, clave("FC", "000100001234A"), true, QStringLiteral("11301001"), reporta);
        GenerarDetalleCBTE(kit, clave("OC", "000100000088X"), false, QString(), reporta);
        GenerarDetalleCBTE(kit, clave("OC", "000100000088X"), false, QStringLiteral("21101001"), reporta);
        GenerarDetalleStock(kit, clave("IR", "000100000310X"), true, reporta);
        GenerarDetalleRecibo(kit, clave("OC", "000100000088X"), false, reporta);
        GenerarDetalleAsiento(kit, clave("FC", "000100001234A"), QStringLiteral("91102001"), reporta);
        GenerarDetalleStock(kit, clave("RM", "000100000001X"), true, reporta);
        GenerarDetalleStock(kit, clave("IR", "000100000310X"), false, reporta);
        GenerarDetalleRecibo(kit, clave("CB", "000100000045X"), true, reporta);
        GenerarDetalleAsiento(kit, clave("FC", "000100001520A"), QString(), reporta);
        ClsConsCptesVtas vtas;
        GenerarDetalleBrisomar(vtas, clave("SC", nro.toLatin1().constData()), true, reporta);
    });

    // A stored voucher loaded into the voucher grids.
    Graba("carga de comprobante", [&] {
        CargaConfiguracion();
        Grilla g1(QStringLiteral("MSFlexGrid1")), g2(QStringLiteral("MSFlexGrid2")), g3(QStringLiteral("MSFlexGrid3"));
        CampoTexto e1(QStringLiteral("TxtEdit")), e2(QStringLiteral("TxtEdit2")), e3(QStringLiteral("TxtEdit3"));
        const MedidorTexto medidor = [](const QString& t) { return int(t.size()) * 120; };
        ClsCmnCptes cpte;
        for (const char* id : {"000100001520A"}) {
            QString letra = QStringLiteral("A");
            InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, medidor, QStringLiteral("FC"));
            AsignarDatosComprobante(cpte, QStringLiteral("FC"), QString::fromLatin1(id), QStringLiteral("0"), g1, g2, g3,
                                    false, nullptr, false, {}, nullptr, false, {}, QStringLiteral("FC"), &letra);
        }
        QString letra = QStringLiteral("X");
        InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, medidor, QStringLiteral("FC"));
        AsignarDatosComprobante(cpte, QStringLiteral("OT"), QStringLiteral("000100000245X"), QStringLiteral("0"), g1, g2,
                                g3, false, nullptr, false, {}, nullptr, false, {}, QStringLiteral("FC"), &letra);
    });

    // Stock movements of a voucher, with their accounting entry.
    for (const QString& s : QString::fromUtf8(kSiembraPosteo).split(QLatin1Char(';'), Qt::SkipEmptyParts)) Sql(s);
    Graba("stock", [&] {
        gPeriodo = 2024;
        Grilla g(QStringLiteral("MSFlexGrid2"));
        ParametrosStock p = PreparaPosteoBanco(g, 3);
        ClsCmnCptes cls;
        StockCpte stock(cls);
        stock.ActualizaStock(g, p);
        EXPECT_FALSE(p.HayError);
    });
    // Finalizing a requisition of the user, and deleting the one saved,
    // each loaded from the pending list (the first load drops the filter's
    // lines, with the clerk's Sí).
    const auto cargaDeLaLista = [&](const QString& numero) {
        int fila = -1;
        for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r)
            if (w.MSFlexGrid1.TextMatrix(r, 0).trimmed() == numero) fila = r;
        ASSERT_GT(fila, 0) << numero.toStdString();
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_DblClick();
        ASSERT_TRUE(w.SolicitudCargada);
    };
    respuestas.Espera(Respuesta::Si);
    cargaDeLaLista(QStringLiteral("000100000003X"));
    Graba("finaliza", [&] {
        respuestas.Espera(Respuesta::Si);
        w.CmdFinaliza_Click();
    });
    cargaDeLaLista(nro);
    Graba("BORRAR", [&] {
        respuestas.Espera(Respuesta::Si);
        w.Kelvara1_Click(QStringLiteral("BORRAR"));
    });
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '%1'").arg(nro)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X' AND FINALIZADA = 1")), 1);

    // The session's close marks its access-log row.
    Graba("cierre", [] { RegistraEgreso(); });
    EXPECT_EQ(respuestas.Cajas().size(), 3);  // the three questions answered
    EXPECT_EQ(anfitrion.Pendientes(), 0);
    // every path reached the database
    for (const char* camino : {"inicio", "carga OT", "carga OP", "GRABAR", "recarga", "consultas", "consulta", "paginas",
                               "carga de comprobante", "stock", "finaliza", "BORRAR", "filtro", "estado", "cierre"}) {
        int n = 0;
        for (const TextoGrabado& t : textos) n += t.camino == QLatin1String(camino);
        EXPECT_GT(n, 0) << camino;
    }

    // The plans on the database with its past, and on an empty one of the
    // same schema (no statistics on either: the planner goes by the indexes).
    const QString vacia = base.Carpeta() + QStringLiteral("/vacia.db");
    QString error;
    ASSERT_TRUE(BaseEmbebida::Crea(vacia, false, &error)) << error.toStdString();
    for (const QString& archivo : {base.Archivo(), vacia}) {
        SCOPED_TRACE(archivo.toStdString());
        auto cn = ConexionSQLite::Abre(archivo, &error);
        ASSERT_TRUE(cn) << error.toStdString();
        const QStringList faltas = Revisa(*cn, textos);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        // The new number's MAX seeks its own branch's numbers in the
        // number's index: it does not walk back over those of the branches
        // that sort above (its plan is a SEARCH either way).
        int maximos = 0;
        for (const TextoGrabado& t : textos) {
            if (t.camino != QLatin1String("GRABAR") || !t.tsql.contains(QLatin1String("max(NroSolicitud)"))) continue;
            for (const QString& sql : SentenciasSQLite(t.tsql, cn->Esquema(), PrefijoAdmin(cn->Manejador()))) {
                ++maximos;
                EXPECT_TRUE(Plan(cn->Manejador(), sql).contains(QLatin1String("(NROSOLICITUD>? AND NROSOLICITUD<?)")))
                    << Plan(cn->Manejador(), sql).toStdString();
            }
        }
        EXPECT_GT(maximos, 0);
    }
}

// The reading of a plan: a table scanned under an alias or inside a view, a
// search, a whole index, the last row of a key, an automatic index.
TEST(RecorridosCompletos, TablaDeCasos) {
    BaseDePrueba base;
    QString error;
    auto cn = ConexionSQLite::Abre(base.Archivo(), &error);
    ASSERT_TRUE(cn) << error.toStdString();
    struct Caso {
        const char* sql;
        QStringList tablas;  // scanned; "*" after the name: through an index
    };
    const Caso casos[] = {
        {"SELECT * FROM BRISOMARDET WHERE DESCRIPCION = 'x'", {"BRISOMARDET"}},
        {"SELECT * FROM BRISOMARDET d WHERE d.NROSOLICITUD = ?1", {}},
        {"SELECT * FROM STK_MA_ARTICULOS WHERE DESCRIPCION LIKE '%a%'", {"V_MA_ARTICULOS"}},
        {"SELECT count(*) FROM BRISOMARDET", {"BRISOMARDET*"}},
        {"SELECT max(ID) FROM V_MV_STOCK", {}},
        {"SELECT max([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE DETALLE = 'x'", {"MV_ASIENTOS"}},
        {"UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = 1 WHERE IDUNIDAD = 'UN'", {"V_MV_CPTEINSUMOS"}},
        {"SELECT * FROM MV_VIAJES v JOIN V_MV_CPTETERCEROS t ON t.IDCOMPROBANTE = v.IDCOMPROBANTE",
         {"MV_VIAJES", "V_MV_CPTETERCEROS"}},
        {"SELECT * FROM V_MV_STOCK s ORDER BY s.ID DESC", {"V_MV_STOCK"}},
    };
    for (const Caso& c : casos) {
        QStringList tablas;
        for (const Recorrido& r : Recorridos(cn->Manejador(), QString::fromLatin1(c.sql), &error))
            tablas << r.tabla + (r.porIndice ? QStringLiteral("*") : QString());
        tablas.sort();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(tablas, c.tablas) << c.sql << "\n" << Plan(cn->Manejador(), QString::fromLatin1(c.sql)).toStdString();
    }
}

