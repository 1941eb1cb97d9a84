#pragma once
// The article filter dialog "Filtros de Carga": lists of families, brands
// (article types), suppliers and categories, each a comma list of codes typed
// or picked in multiple-choice lookups (F5 or "Consultar" on the box), turned
// by Aceptar into the structured filter Filtro (field -> codes, flags).
//
// The caller may write a supplier into Proveedores (TxtFields 2), shows a
// fresh instance modally (MuestraModal), reads Filtro and drops it. Filtro is
// empty when nothing was chosen, after Cancelar and after the close box.
//
// No SQL text leaves the dialog: the loader builds the clause from Filtro
// (WhereFiltroCarga), every code a literal; the special filter's column
// comes only from a fixed list.
#include "FiltroCarga.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/KelvaraCampos.h"
#include <QStringList>

class FrmFiltrosCarga : public DialogoModal {
public:
    FrmFiltrosCarga();

    QString NombreDialogo() const override { return QStringLiteral("FrmFiltrosCarga"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    // Load: shows the optional parts the parameters ask for.
    void Form_Load() override;
    // The close box (or Escape) counts as Cancelar: nothing is loaded.
    void CierraVentana() override;

    // ---- Public fields: parameters and results ----
    FiltroCarga Filtro;             // result: the lists chosen; empty for none
    bool FiltrosFamilias = false;   // parameter: show "Proponer Familias"; result: left through it
    bool FiltroEspecial = false;    // parameter: show the special filter
    QString EspecialName;           // parameter: the special filter's column (see ColumnasEspeciales)
    bool Cancelar = false;          // result: cancelled
    bool SinComodato = false;       // parameter: leave out articles on loan
    bool FiltroArticulos = false;   // parameter: show and use the articles box

    // Columns the special filter may compare.
    static const QStringList ColumnasEspeciales;

    // ---- Controls ----
    CampoTexto Familias{QStringLiteral("TxtFields"), 0};
    CampoTexto Marcas{QStringLiteral("TxtFields"), 1};
    CampoTexto Proveedores{QStringLiteral("TxtFields"), 2};
    CampoTexto Rubros{QStringLiteral("TxtFields"), 3};
    CampoTexto Especial{QStringLiteral("TxtFields"), 4};
    CampoTexto Articulos{QStringLiteral("TxtFields"), 5};
    ArregloCampos TxtFields;
    // Visibility and size of the optional parts (heights in twips).
    bool FrmEspecialVisible = false;
    int FrmEspecialHeight = 0;
    bool lblArtVisible = false;
    bool cmdFiltrosFliasVisible = false;
    int Height = 0;   // 0: the designed height
    // The box with tab index 0.
    int PrimerCampo = 0;
    // Moves the focus on after an advance key (the view sets how).
    KelvaraCampos Campos;

    // The box that last took the focus; nullptr until one does.
    CampoTexto* CampoActivo = nullptr;

    // ---- Handlers ----
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void cmdFiltrosFlias_Click();
    // The lookup of the active box; also F5 anywhere in the dialog.
    void cmdConsultar_Click();
    void Form_KeyDown(int& codigo, int mayusculas);
    void TxtFields_KeyDown(int indice, int& codigo, int mayusculas);
    void TxtFields_GotFocus(int indice);

    // Builds Filtro from the boxes; the articles box counts only when
    // `IncluirArticulos` and FiltroArticulos. A special column outside the
    // fixed list raises a Falla.
    void ArmaWhereFiltros(bool IncluirArticulos);

    // A comma list of codes, each exactly as typed ("01, 02" -> "01", " 02").
    static QStringList ListaCodigos(const QString& lista);
    // The special filter's values: trimmed, an item in apostrophes loses
    // them, empty items are left out.
    static QStringList ListaValores(const QString& lista);

private:
    CampoTexto* Caja(const QString& campo);
    bool PropusoFamilias = false;
};
