// The voucher picker's logic without a display: column layouts, the rows of
// each group, the accept rules, images, sorting, the search boxes, and a
// search started while a listing is still filling.
#include "EntornoSelector.h"
#include "lookup/AgregaFila.h"
#include "lookup/FrmConsComprobantes.h"
#include "platform/ui/Teclas.h"

namespace {

class Selector : public EntornoSelector {
protected:
    // The picker listed for a type code, with an optional condition.
    std::unique_ptr<FrmConsComprobantes> Lista(const QString& tc, const QString& filtro = {}) {
        auto f = std::make_unique<FrmConsComprobantes>();
        f->TC = tc;
        f->Filtro = filtro;
        f->AnchoTexto = [](const QString& t) { return 10.0 * t.size(); };
        f->Form_Load();
        return f;
    }
    // The row whose column `col` holds the number: its text and sub-items.
    static int Buscar(const FrmConsComprobantes& f, const QString& numero, int col = 1) {
        for (int i = 0; i < f.ListView1.Count(); ++i)
            if (f.ListView1.Celda(i, col) == numero) return i;
        return -1;
    }
    static QStringList Celdas(const FrmConsComprobantes& f, int fila) {
        QStringList r;
        for (int c = 0; c < f.ListView1.ColumnHeaders().size(); ++c) r << f.ListView1.Celda(fila, c);
        return r;
    }
    static QStringList Titulos(const FrmConsComprobantes& f) {
        QStringList r;
        for (const auto& c : f.ListView1.ColumnHeaders()) r << c.Text;
        return r;
    }
};

TEST_F(Selector, ColumnasPorTipoConAnchosDeLaLetraDeLaVentana) {
    struct Caso { const char* tc; const char* titulos; };
    const Caso casos[] = {
        {"RM-T", "ID|COMPROBANTE|COMPLEMENTO|FECHA|CUENTA"},
        {"rm", "FECHA|COMPROBANTE|ID|NOMBRE|Referencia|IMPORTE"},
        {"OP", "FECHA|COMPROBANTE|ID|NOMBRE|Referencia|IMPORTE"},
        {"FCC", "FECHA|COMPROBANTE|PROVEEDOR|NOMBRE|CONCEPTO|IMPORTE"},
        {"NDPR", "FECHA|COMPROBANTE|PROVEEDOR|NOMBRE|CONCEPTO|IMPORTE"},
        {"pr", "FECHA|COMPROBANTE|NOMBRE|ID|Referencia|IMPORTE"},
        {"T3", "Nº Int.|FECHA|COMPROBANTE|ID|FH Envio|FH Recep"},
        {"OC", "FECHA|PROVEEDOR|COMPROBANTE|IMPORTE|COMENTARIOS|Inf. Recepción"},
        {"TK", "FECHA|COMPROBANTE|CUENTA|NOMBRE|CONCEPTO|IMPORTE"},
        {"IR", "FECHA|COMPROBANTE|CUENTA|NOMBRE|CONCEPTO|IMPORTE"},
    };
    FrmConsComprobantes f;
    for (const Caso& c : casos) {
        f.TC = QString::fromUtf8(c.tc);
        f.Encolumnar();
        EXPECT_EQ(Titulos(f).join(QLatin1Char('|')), QString::fromUtf8(c.titulos)) << c.tc;
    }

    // Widths are the measure of N capital X in the window's font.
    QStringList medidas;
    f.AnchoTexto = [&](const QString& t) {
        medidas << t;
        return 7.5 * t.size();
    };
    f.TC = QStringLiteral("OT");
    f.Encolumnar();
    f.Encolumnar();   // each call starts from no columns
    ASSERT_EQ(f.ListView1.ColumnHeaders().size(), 6);
    const int muestras[] = {20, 15, 5, 21, 15, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.ListView1.ColumnHeaders()[i].Width, 7.5 * muestras[i]);
        EXPECT_EQ(medidas[i], QString(muestras[i], QLatin1Char('X')));
    }
}

TEST_F(Selector, FilasDeCadaGrupo) {
    struct Caso {
        const char* tc; const char* filtro; const char* numero; int col;
        const char* celdas; int imagen;
    };
    const Caso casos[] = {
        // Budgets: the ID column stays empty; a voided one shows "Anulado".
        {"PR", "", "000100000118X", 1, "02/03/24|000100000118X|Cliente Demo S.A.|||1850", 1},
        {"PR", "", "000100000120X", 1, "06/03/24|000100000120X|Cliente Demo S.A.||anulado|99,9", 2},
        // Work orders: the complement, no reference; approved shows "Aprobado".
        {"OT", " finalizada = 0 and anulada = 0 ", "000100000245X", 1, "04/03/24|000100000245X|0|Cliente Demo S.A.||", 3},
        {"OT", " finalizada = 0 and anulada = 0 ", "000100000246X", 1, "06/03/24|000100000246X|0|Cliente Demo S.A.||", 7},
        // Production orders: no complement, the generic image.
        {"OP", "", "000100000031X", 1, "05/03/24|000100000031X||Cliente Demo S.A.||", 8},
        // Invoices: the recording stamp with seconds, complement and observations.
        {"FC", "", "000100001523A", 1, "07/03/2024 10:22:05|000100001523A|1|Cliente Demo S.A.|entregar en planta|121,5", 3},
        // Voided and approved: "Anulado".
        {"TK", "", "000100000900X", 1, "11/03/24|000100000900X||Taller O'Brien||40", 2},
        // A pending order note is shown as approved once prepared.
        {"NP/PENDIENTES", "", "000100000010X", 1, "09/03/24|000100000010X|0|Cliente Demo S.A.|preparada|20", 3},
        // Purchase orders: supplier and name, the receiving report, guarantee.
        {"OC", "", "000100000078X", 2, "09/03/24|21101001 Bulonera Demo S.R.L.|000100000078X|300|urgente|000100000300X", 11},
        {"OC", "", "000100000079X", 2, "10/03/24|21101003 Lubricantes Demo S.A.|000100000079X|80||", 10},
        // Supplier vouchers.
        {"FCC", "", "000100000456A", 1, "11/03/24|000100000456A|21101002|Insumos Industriales Demo S.A.||500", 8},
        {"FCC", "", "000100000457A", 1, "11/03/24|000100000457A|21101001|Bulonera Demo S.R.L.||501", 2},
        // Accounting entries: the number joined, the supplier's name looked up.
        {"NCPE", "", "000100000015A", 1, "13/03/24|000100000015A|21101002|Insumos Industriales Demo S.A.|Bonificación|50", 8},
        // Transport and T3 rows carry no image.
        {"RM/TRANSPORTE", "", "000100000060R", 1, "|000100000060R|0|12/03/24|21101001", 0},
        {"T3", "", "7", 0, "7|07/03/24|000100001523A|1|08/03/2024|09/03/2024", 0},
    };
    for (const Caso& c : casos) {
        auto f = Lista(QString::fromUtf8(c.tc), QString::fromUtf8(c.filtro));
        const int fila = Buscar(*f, QString::fromUtf8(c.numero), c.col);
        ASSERT_GE(fila, 0) << c.tc << " " << c.numero;
        EXPECT_EQ(Celdas(*f, fila).join(QLatin1Char('|')), QString::fromUtf8(c.celdas)) << c.tc << " " << c.numero;
        EXPECT_EQ(f->ListView1.Item(fila).SmallIcon, c.imagen) << c.tc << " " << c.numero;
        EXPECT_EQ(f->ListView1.Item(fila).Icon, c.imagen) << c.tc << " " << c.numero;
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Selector, ListasQueNoSeleccionanTodoLoQueLaFilaLee) {
    // The view of pending delivery notes carries no recording stamp and no
    // observations: the rows show the date and an empty reference.
    Configura(QStringLiteral("UsaRemitoContado"), QStringLiteral("SI"));
    auto f = Lista(QStringLiteral("RM/PENDIENTES"));
    EXPECT_EQ(f->Familia, 4);
    ASSERT_EQ(f->ListView1.Count(), 4);
    EXPECT_EQ(Celdas(*f, Buscar(*f, QStringLiteral("000100000050R"))).join(QLatin1Char('|')),
              QStringLiteral("08/03/24|000100000050R||Cliente Demo S.A.||10"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());

    // Only those two read as empty: any other column a statement leaves out
    // (or misspells) fails, so that the error dialog shows it.
    struct Caso { int familia; const char* sql; const char* celdas; };
    const Caso casos[] = {
        {4, "SELECT '2024-03-08 00:00:00' AS FECHA, 'R1' AS IDCOMPROBANTE, 'n' AS NOMBRE, 10 AS IMPORTE", "08/03/24|R1||n||10"},
        {5, "SELECT '2024-03-08 00:00:00' AS FECHA, 'R1' AS IDCOMPROBANTE, 'n' AS NOMBRE, 10 AS IMPORTE", "08/03/24|R1||n|FALLA|10"},
        {4, "SELECT '2024-03-08 00:00:00' AS FECHA, 'R1' AS IDCOMPROBANTE, 'n' AS NOMBRES, 10 AS IMPORTE", "08/03/24|R1||FALLA||10"},
    };
    for (const Caso& c : casos) {
        Recordset rs;
        gDatos().AbreRecordset(QString::fromUtf8(c.sql), rs);
        QStringList celdas;
        for (const auto& v : AgregaFila::Celdas(AgregaFila::Grupo::General, QStringLiteral("RM"), rs, gDatos(), c.familia)) {
            try {
                celdas << v();
            } catch (const Falla&) {
                celdas << QStringLiteral("FALLA");
            }
        }
        EXPECT_EQ(celdas.join(QLatin1Char('|')), QString::fromUtf8(c.celdas)) << c.familia << " " << c.sql;
    }
}

TEST_F(Selector, TiposYListasEspeciales) {
    // The code written in lower case lists purchase orders with check boxes.
    auto oc = Lista(QStringLiteral("oc"));
    EXPECT_TRUE(oc->ListView1.Checkboxes());
    EXPECT_EQ(oc->ListView1.Count(), 2);
    // The transport list: its layout, then the real code.
    auto tte = Lista(QStringLiteral("RM/TRANSPORTE"));
    EXPECT_EQ(tte->TC, QStringLiteral("RM"));
    EXPECT_TRUE(tte->Transporte);
    EXPECT_EQ(Titulos(*tte).first(), QStringLiteral("ID"));
    EXPECT_FALSE(tte->ListView1.Checkboxes());
    // In the pending order list an order without a preparation date is left out.
    auto np = Lista(QStringLiteral("NP/PENDIENTES"));
    EXPECT_EQ(np->ListView1.Count(), 1);
    auto todas = Lista(QStringLiteral("NP"));
    EXPECT_EQ(todas->ListView1.Count(), 2);
}

TEST_F(Selector, ImagenDeLaFila) {
    using AgregaFila::Grupo;
    struct Caso { Grupo g; const char* tc; bool pend; const char* sql; const char* clave; bool omitida; };
    const Caso casos[] = {
        {Grupo::OrdenCompra, "OC", false, "SELECT 1 AS ANULADA, 1 AS GARANTIA", "Anulado", false},
        {Grupo::OrdenCompra, "OC", false, "SELECT 0 AS ANULADA, 1 AS GARANTIA", "OCG", false},
        {Grupo::OrdenCompra, "OC", false, "SELECT 0 AS ANULADA, NULL AS GARANTIA", "OC", false},
        {Grupo::General, "OT", false, "SELECT 1 AS ANULADA, 1 AS APROBADO", "Anulado", false},
        {Grupo::General, "OT", false, "SELECT 0 AS ANULADA, NULL AS APROBADO", "OT", false},
        {Grupo::General, "NP", true, "SELECT 'NP  ' AS TC, 1 AS ANULADA, '20240301 00:00:00' AS FECHAPREPARACION", "Aprobado", false},
        {Grupo::General, "NP", true, "SELECT 'np' AS TC, 0 AS ANULADA, NULL AS APROBADO, NULL AS FECHAPREPARACION", "NP", true},
        {Grupo::General, "NP", false, "SELECT 'NP' AS TC, 0 AS ANULADA, NULL AS APROBADO, NULL AS FECHAPREPARACION", "NP", false},
        {Grupo::Presupuesto, "PR", false, "SELECT 1 AS ANULADA", "Anulado", false},
        {Grupo::Asiento, "NCPE", false, "SELECT 1 AS ANULADA", "NCPE", false},
        {Grupo::T3, "T3", false, "SELECT 1 AS ANULADA", "", false},
    };
    for (const Caso& c : casos) {
        Recordset rs;
        gDatos().AbreRecordset(QString::fromUtf8(c.sql), rs);
        bool omitir = false;
        EXPECT_EQ(AgregaFila::ClaveImagen(c.g, QString::fromUtf8(c.tc), c.pend, rs, omitir), QString::fromUtf8(c.clave)) << c.sql;
        EXPECT_EQ(omitir, c.omitida) << c.sql;
    }

    FrmConsComprobantes f;
    struct Indice { const char* clave; int indice; };
    const Indice indices[] = {{"PR", 1}, {" pr ", 1}, {"Anulado", 2}, {"oc", 10}, {"OCG", 11}, {"T3", 9},
                              {"NP", 8}, {"RM", 8}, {"OP", 8}, {"", 8}};
    for (const Indice& i : indices) EXPECT_EQ(f.ObtieneIndiceImagen(QString::fromUtf8(i.clave)), i.indice) << i.clave;
}

// ---- Accept ----

TEST(SelectorAceptar, ReglasPorTipo) {
    struct Caso {
        const char* tc; int seleccion; QVector<int> marcadas;
        const char* numero; const char* complemento; const char* proveedor;
    };
    const Caso casos[] = {
        {"OT", 1, {}, "N1", "C1", ""},
        {"op", 0, {}, "N0", "C0", ""},
        {"GF", 0, {}, "N0", "C0", ""},
        {"FCC", 2, {}, "N2", "", "C2"},
        {"ncpe", 0, {}, "N0", "", "C0"},
        {"PR", 1, {}, "N1", "0", ""},
        {"T3", 3, {}, "T3", "0", ""},
        {"OC", 0, {1, 3}, "C1,C3", "0", ""},
        {"OC", 2, {}, "C2", "0", ""},
        {"OC", -1, {1, 3}, "", "", ""},      // ticks without a selected row
        {"CB", 1, {}, "N1", "", ""},
        {"OT", -1, {}, "", "", ""},
    };
    for (const Caso& c : casos) {
        FrmConsComprobantes f;
        f.TC = QString::fromUtf8(c.tc);
        for (int col = 0; col < 6; ++col) f.ListView1.AgregaColumna({}, QStringLiteral("c%1").arg(col), 10);
        for (int i = 0; i < 4; ++i) {
            const int fila = f.ListView1.Agrega(0, 0);
            f.ListView1.PoneTexto(fila, QStringLiteral("T%1").arg(i));
            f.ListView1.PoneSubItem(fila, 1, QStringLiteral("N%1").arg(i));
            f.ListView1.PoneSubItem(fila, 2, QStringLiteral("C%1").arg(i));
        }
        for (int m : c.marcadas) f.ListView1.Marca(m, true);
        f.ListView1.Selecciona(c.seleccion);
        f.CmdAceptar_Click();
        EXPECT_EQ(f.NroComprobante, QString::fromUtf8(c.numero)) << c.tc << " " << c.seleccion;
        EXPECT_EQ(f.IdComplemento, QString::fromUtf8(c.complemento)) << c.tc << " " << c.seleccion;
        EXPECT_EQ(f.Proveedor, QString::fromUtf8(c.proveedor)) << c.tc << " " << c.seleccion;
        // Accepting unloads: the rows are gone and the window closes.
        EXPECT_EQ(f.ListView1.Count(), 0);
        EXPECT_TRUE(f.Descargado());
    }
}

TEST_F(Selector, DobleClicEnterYCancelar) {
    auto f = Lista(QStringLiteral("OT"), QStringLiteral(" finalizada = 0 and anulada = 0 "));
    f->ListView1.Selecciona(1);
    int tecla = Tecla::Abajo;
    f->ListView1_KeyDown(tecla, 0);
    EXPECT_FALSE(f->Descargado());
    tecla = Tecla::Enter;
    f->ListView1_KeyDown(tecla, 0);
    EXPECT_TRUE(f->Descargado());
    EXPECT_EQ(f->NroComprobante, QStringLiteral("000100000245X"));
    EXPECT_EQ(f->IdComplemento, QStringLiteral("0"));

    auto g = Lista(QStringLiteral("PR"));
    g->ListView1.Selecciona(0);
    g->ListView1_DblClick();
    EXPECT_EQ(g->NroComprobante, QStringLiteral("000100000120X"));
    EXPECT_EQ(g->IdComplemento, QStringLiteral("0"));

    // Cancel writes nothing, also with a row selected.
    auto h = Lista(QStringLiteral("OT"));
    h->ListView1.Selecciona(0);
    h->CmdCancelar_Click();
    EXPECT_TRUE(h->Descargado());
    EXPECT_TRUE(h->NroComprobante.isEmpty());
    EXPECT_TRUE(h->IdComplemento.isEmpty());
    EXPECT_EQ(h->ListView1.Count(), 0);
}

// ---- Sort ----

TEST(SelectorOrden, CadaClicInvierteElOrden) {
    FrmConsComprobantes f;
    for (int col = 0; col < 3; ++col) f.ListView1.AgregaColumna({}, QStringLiteral("c%1").arg(col), 10);
    const char* filas[][3] = {{"b", "10", "04/03/2024"}, {"C", "9", "15/02/2024"}, {"a", "1.234", "01/03/2024"}};
    for (const auto& fila : filas) {
        const int i = f.ListView1.Agrega(0, 0);
        for (int c = 0; c < 3; ++c) f.ListView1.PoneCelda(i, c, QString::fromUtf8(fila[c]));
    }
    f.ListView1.Selecciona(0);   // "b"
    const auto columna = [&](int c) {
        QStringList r;
        for (int i = 0; i < f.ListView1.Count(); ++i) r << f.ListView1.Celda(i, c);
        return r.join(QLatin1Char(' '));
    };
    // The list starts ascending: the first click sorts descending.
    f.ListView1_ColumnClick(0);
    EXPECT_EQ(columna(0), QStringLiteral("C b a"));
    EXPECT_EQ(f.ListView1.Celda(f.ListView1.SelectedItem(), 0), QStringLiteral("b"));
    f.ListView1_ColumnClick(0);
    EXPECT_EQ(columna(0), QStringLiteral("a b C"));
    // Another column reverses the order again; untagged cells sort as text.
    f.ListView1_ColumnClick(1);
    EXPECT_EQ(columna(1), QStringLiteral("9 10 1.234"));

    // Tagged columns sort as numbers and dates, and show them formatted.
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    f.ListView1.PoneTagColumna(1, QStringLiteral("Número"));
    f.ListView1.PoneTagColumna(2, QStringLiteral("Fecha"));
    f.ListView1_ColumnClick(1);   // ascending
    EXPECT_EQ(columna(1), QStringLiteral("9 10 1.234"));
    f.ListView1_ColumnClick(2);   // descending
    EXPECT_EQ(columna(2), QStringLiteral("04/03/2024 01/03/2024 15/02/2024"));
    Regional::Restablece();
}

// ---- Search boxes ----

TEST(SelectorCajas, FocoYEnter) {
    FrmConsComprobantes f;
    EXPECT_EQ(f.TxtNombre.Text(), QStringLiteral("Buscar por nombre..."));
    EXPECT_EQ(f.TxtNumero.ToolTipText(), QStringLiteral("Ingrese parte del numero buscado"));
    f.TxtNombre_GotFocus();
    EXPECT_EQ(f.TxtNombre.SelStart(), 0);
    EXPECT_EQ(f.TxtNombre.SelLength(), 20);
    f.TxtNumero.SetText(QStringLiteral(" 245  "));
    f.TxtNumero_GotFocus();
    EXPECT_EQ(f.TxtNumero.SelLength(), 3);

    int focoNumero = 0, focoBuscar = 0;
    QObject::connect(&f.TxtNumero, &CampoTexto::FocoPedido, [&] { ++focoNumero; });
    f.FocoEnBuscar = [&] { ++focoBuscar; };
    int c = 'a';
    f.TxtNombre_KeyPress(c);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(focoNumero, 0);
    c = Tecla::Enter;
    f.TxtNombre_KeyPress(c);
    EXPECT_EQ(focoNumero, 1);
    c = Tecla::Enter;
    f.TxtNumero_KeyPress(c);
    EXPECT_EQ(focoBuscar, 1);
}

// ---- A search while a listing fills ----

TEST_F(Selector, UnaBusquedaNuevaDesplazaALaQueLlena) {
    auto f = std::make_unique<FrmConsComprobantes>();
    f->TC = QStringLiteral("OT");
    f->FilasPorTramo = 1;
    int pausas = 0;
    f->ProcesaEventos = [&] {
        // The user searches by number during the first pause.
        if (++pausas == 1) {
            f->TxtNumero.SetText(QStringLiteral("245"));
            f->CmdBuscar_Click();
        }
    };
    f->Form_Load();
    ASSERT_EQ(f->ListView1.Count(), 1);
    EXPECT_EQ(f->ListView1.SubItem(0, 1), QStringLiteral("000100000245X"));
    EXPECT_EQ(f->ListView1.ColumnHeaders().size(), 6);

    // Closing the window during a pause stops the listing too.
    f->TxtNumero.SetText(QString());
    pausas = 0;
    f->ProcesaEventos = [&] {
        if (++pausas == 1) f->CmdCancelar_Click();
    };
    f->CmdBuscar_Click();
    EXPECT_EQ(f->ListView1.Count(), 0);
    EXPECT_EQ(pausas, 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Selector, LaOrdenSeMantieneEnLaBusquedaSiguiente) {
    auto f = Lista(QStringLiteral("OT"));
    f->ListView1_ColumnClick(1);   // descending by number
    f->ListView1_ColumnClick(1);   // ascending
    EXPECT_EQ(f->ListView1.SubItem(0, 1), QStringLiteral("000100000240X"));
    f->CmdBuscar_Click();
    EXPECT_EQ(f->ListView1.SubItem(0, 1), QStringLiteral("000100000240X"));
    EXPECT_EQ(f->ListView1.SubItem(2, 1), QStringLiteral("000100000246X"));
}

}  // namespace
