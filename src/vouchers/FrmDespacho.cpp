/*
 * Runs the customs-dispatch dialog. On load, the model copies the caller's Despacho, Origen and
 * Aduana into three bound boxes. When Aduana is PERECEDERO it switches to a single expiry-date
 * box. On accept it copies the trimmed box texts back; on cancel it clears all three. Boxes are
 * always reached by DataField through Caja, so the handlers never depend on element numbers in
 * TxtFields. The Qt view below only forwards widget events into the model's handlers and then
 * redraws every widget from the model's fields.
 */
#include "FrmDespacho.h"
#include "platform/ui/VentanaDialogo.h"
#include "lookup/DefineCamposConsulta.h"
#include "platform/Respondedor.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/Grilla.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"
#include "startup/Skin.h"
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Compared with Aduana ignoring letter case; any other value, empty included, gives the full
// three-field form.
const QString kPerecedero = QStringLiteral("PERECEDERO");
// The origin table, used both for the description lookup and for the Consultar/F5 lookup list.
const QString kTabla = QStringLiteral("v_ta_origen");
}

// Binds each box to its field and sets the lengths of the three-field form; Form_Load sets them
// again for whichever mode the caller's Aduana picks.
FrmDespacho::FrmDespacho() {
    TxtDespacho.DataField = QStringLiteral("Despacho");
    TxtDespacho.SetMaxLength(25);
    TxtOrigen.DataField = QStringLiteral("Origen");
    TxtOrigen.SetMaxLength(4);
    TxtAduana.DataField = QStringLiteral("Aduana");
    TxtAduana.SetMaxLength(50);
    Label5[4].Caption = QStringLiteral("Despacho Nro.");
    Label5[0].Caption = QStringLiteral("Origen");
    Label5[1].Caption = QStringLiteral("Aduana");
}

CampoTexto& FrmDespacho::Caja(const QString& campo) {
    const int i = Campos.IndiceCampo(campo, TxtFields);
    // IndiceCampo can give an index outside TxtFields for an unbound name; any such index raises
    // error 9 instead of reaching another box.
    if (i < 0 || i >= TxtFields.size()) throw Falla(9, QStringLiteral("Subíndice fuera del intervalo"));
    return *TxtFields[i];
}

QString FrmDespacho::DescripcionOrigen(const QString& codigo) {
    // The recordset is a member reused by every lookup, so the one left open by the previous
    // lookup is closed before ExisteCodigo fills it again.
    if (rsOrigen_.Abierto()) gDatos().CierraRecordset(rsOrigen_);
    if (!gDatos().ExisteCodigo(kTabla, codigo, QStringLiteral("IdOrigen"), &rsOrigen_, 8, {}, true)) return {};
    return gFunciones().ValorNoNulo(rsOrigen_.Fields(QStringLiteral("Descripcion"))).Texto();
}

void FrmDespacho::Form_Load() {
    // The boxes are filled before the mode switch, so in expiry mode the caller's Origen and
    // Aduana are first put in the boxes and then wiped from the hidden ones.
    AsignarDatos();
    vencimiento_ = Aduana.compare(kPerecedero, Qt::CaseInsensitive) == 0;
    CampoTexto& despacho = Caja(QStringLiteral("Despacho"));
    CampoTexto& origen = Caja(QStringLiteral("Origen"));
    CampoTexto& aduana = Caja(QStringLiteral("Aduana"));
    // Expiry mode turns the dispatch box into a 10-character date box tagged FECHA and hides the
    // other rows and the lookup button; since those boxes are emptied, an accepted expiry dialog
    // hands back empty Origen and Aduana.
    if (vencimiento_) {
        Label5[4].Caption = QStringLiteral("Vencimiento");
        despacho.Tag = QStringLiteral("FECHA");
        despacho.SetMaxLength(10);
        Label5[0] = {QString(), false};
        origen.SetText(QString());
        origen.SetVisible(false);
        Label5[1] = {QString(), false};
        aduana.SetText(QString());
        aduana.SetVisible(false);
        cmdConsultarVisible = false;
    } else {
        // Restores captions, length 25 and visibility, undoing an earlier expiry load of the same
        // object.
        Label5[4].Caption = QStringLiteral("Despacho Nro.");
        despacho.Tag.clear();
        despacho.SetMaxLength(25);
        Label5[0] = {QStringLiteral("Origen"), true};
        origen.SetVisible(true);
        Label5[1] = {QStringLiteral("Aduana"), true};
        aduana.SetVisible(true);
        cmdConsultarVisible = true;
    }
}

void FrmDespacho::AsignarDatos() {
    Caja(QStringLiteral("Despacho")).SetText(Despacho);
    Caja(QStringLiteral("Origen")).SetText(Origen);
    Caja(QStringLiteral("Aduana")).SetText(Aduana);
    LblDesc = DescripcionOrigen(Origen);
}

void FrmDespacho::TomarDatos() {
    // RecortaBlancos trims blanks, so a box holding only spaces counts as empty in the checks of
    // CmdAceptar_Click.
    Despacho = RecortaBlancos(Caja(QStringLiteral("Despacho")).Text());
    Origen = RecortaBlancos(Caja(QStringLiteral("Origen")).Text());
    Aduana = RecortaBlancos(Caja(QStringLiteral("Aduana")).Text());
}

void FrmDespacho::InicializaDatos() {
    Despacho.clear();
    Origen.clear();
    Aduana.clear();
}

void FrmDespacho::CampoValida(CampoTexto& Texto) {
    const QString texto = Texto.Text();
    // Only the origin box is handled here, and it is never rejected: the call just refreshes the
    // description beside it.
    if (Texto.DataField.compare(QLatin1String("Origen"), Qt::CaseInsensitive) != 0) return;
    // A blank origin keeps whatever description was shown before.
    if (RecortaBlancos(texto).isEmpty()) return;
    LblDesc = DescripcionOrigen(texto);
}

void FrmDespacho::CmdAceptar_Click() {
    TomarDatos();
    // Refreshes the description from the typed origin; Caja ignores the letter case of ORIGEN.
    CampoValida(Caja(QStringLiteral("ORIGEN")));
    if (vencimiento_) {
        if (!Despacho.isEmpty()) Descarga();
        else MsgBox(QStringLiteral("Debe completar la fecha de vencimiento"), Estilo::Informacion, QStringLiteral("Atención"));
        return;
    }
    // Otherwise all three trimmed fields must be non-empty; when one is missing a notice is shown
    // and the dialog stays open.
    if (!Origen.isEmpty() && !Despacho.isEmpty() && !Aduana.isEmpty()) Descarga();
    else MsgBox(QStringLiteral("Debe completar todos los campos"), Estilo::Informacion, QStringLiteral("Atención"));
}

void FrmDespacho::CmdCancelar_Click() {
    // Cancelling hands back three empty fields, which is how the caller tells it apart from an
    // accept.
    InicializaDatos();
    Descarga();
}

void FrmDespacho::cmdConsultar_Click() {
    QString tabla = kTabla, descripcion, codigo, extra;
    // DefineCamposConsulta fills codigo by reference; whatever it leaves there goes into the
    // origin box, trimmed.
    DefineCamposConsulta(tabla, descripcion, codigo, extra, true, QString());
    Caja(QStringLiteral("origen")).SetText(RecortaBlancos(codigo));
    // Enter is then replayed in the box that last took the focus, running the same
    // validate-and-advance path as a typed Enter.
    int tecla = Tecla::Enter;
    TxtFields_KeyDown(actual_, tecla, 0);
}

void FrmDespacho::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == Tecla::F2) CmdAceptar_Click();
    else if (KeyCode == Tecla::F5) cmdConsultar_Click();
}

// Remembered for cmdConsultar_Click, which replays Enter in this box.
void FrmDespacho::TxtFields_GotFocus(int Index) { actual_ = Index; }

void FrmDespacho::TxtFields_LostFocus(int Index) {
    // Leaving a box resets it to a white background and black text.
    TxtFields[Index]->SetBackColor(0xFFFFFF);
    TxtFields[Index]->SetForeColor(0);
}

void FrmDespacho::TxtFields_KeyDown(int Index, int& KeyCode, int) {
    // Keys that do not leave a box are ignored; an advance key validates the box before the focus
    // moves on.
    if (!Campos.EsTeclaAvance(KeyCode)) return;
    CampoValida(*TxtFields[Index]);
    Campos.AvanzaFoco(KeyCode);
}

void FrmDespacho::TxtFields_KeyPress(int Index, int& KeyAscii) { Campos.FiltraTecla(*TxtFields[Index], KeyAscii); }

// ---- Qt window -----------------------------------------------------------------

namespace {
// Builds fixed widgets from twip geometry, routes each widget event into the model through Corre,
// and after every handler copies the model's captions, visibility, texts and description back into
// the widgets.
class VistaDespacho : public VentanaDialogo {
public:
    VistaDespacho(FrmDespacho& f, QWidget* padre) : VentanaDialogo(f, padre), f_(f) {
        // Design sizes are in twips; each is divided by Grilla::TwipsPorPixel to get pixels.
        constexpr int tp = Grilla::TwipsPorPixel;
        setObjectName(QStringLiteral("FrmDespacho"));
        setWindowTitle(QStringLiteral("Información del Despacho"));
        setFixedSize(4020 / tp, 1875 / tp);
        PreparaFormulario(this, 0);
        DecoraFormulario(this);

        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame1"));
        frame->setGeometry(0, 0, 3975 / tp, 1380 / tp);
        // Rows: label element, box, top within the frame, box width.
        struct Fila { int etiqueta; CampoTexto* caja; int top; int ancho; };
        // Each row's label goes into etiquetas_ at its Label5 element (4, 0, 1); elements 2 and 3
        // stay null and Refresca skips them.
        const Fila filas[] = {{4, &f_.TxtDespacho, 240, 2655}, {0, &f_.TxtOrigen, 600, 615}, {1, &f_.TxtAduana, 960, 2655}};
        for (const Fila& fila : filas) {
            auto* l = new QLabel(frame);
            l->setObjectName(QStringLiteral("Label5_%1").arg(fila.etiqueta));
            l->setGeometry(120 / tp, fila.top / tp, 1080 / tp, 285 / tp);
            etiquetas_[size_t(fila.etiqueta)] = l;
            auto* c = new CajaTexto(*fila.caja, frame);
            c->setObjectName(QStringLiteral("TxtFields_%1").arg(fila.caja->DataField));
            c->setGeometry(1200 / tp, fila.top / tp, fila.ancho / tp, 285 / tp);
            // Each handler carries the box's Index, so the model's handlers reach the right box
            // through TxtFields[Index].
            const int i = fila.caja->Index;
            c->AlTomarFoco = [this, i] { Corre([&] { f_.TxtFields_GotFocus(i); }); };
            c->AlPerderFoco = [this, i] { Corre([&] { f_.TxtFields_LostFocus(i); }); };
            c->AlTeclaAbajo = [this, i](int& k, int s) { Corre([&] { f_.TxtFields_KeyDown(i, k, s); }); };
            c->AlTeclaPulsada = [this, i](int& k) { Corre([&] { f_.TxtFields_KeyPress(i, k); }); };
            // The filter lets the window take F2 and F5 before the box does.
            c->installEventFilter(this);
            cajas_.push_back(c);
        }
        desc_ = new QLabel(frame);
        desc_->setTextFormat(Qt::PlainText);
        desc_->setObjectName(QStringLiteral("LblDesc"));
        desc_->setGeometry(1920 / tp, 600 / tp, 1935 / tp, 285 / tp);

        // The three buttons sit edge to edge: 1335 twips wide at lefts 0, 1335 and 2670.
        aceptar_ = Boton(QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"), 0);
        consultar_ = Boton(QStringLiteral("cmdConsultar"), QStringLiteral("C&onsultar"), 1335);
        cancelar_ = Boton(QStringLiteral("CmdCancelar"), QStringLiteral("&Cancelar"), 2670);
        connect(aceptar_, &QPushButton::clicked, this, [this] { Corre([&] { f_.CmdAceptar_Click(); }); });
        connect(cancelar_, &QPushButton::clicked, this, [this] { Corre([&] { f_.CmdCancelar_Click(); }); });
        connect(consultar_, &QPushButton::clicked, this, [this] { Corre([&] { f_.cmdConsultar_Click(); }); });
        // Tab order: dispatch, origin, customs, accept, cancel, then lookup.
        setTabOrder(cajas_[0], cajas_[1]);
        setTabOrder(cajas_[1], cajas_[2]);
        setTabOrder(cajas_[2], aceptar_);
        setTabOrder(aceptar_, cancelar_);
        setTabOrder(cancelar_, consultar_);
        // Widgets show the model's state from the start; later changes reach them only through
        // Corre's Refresca.
        Refresca();
        cajas_[0]->setFocus();
    }

    // The boxes outlive this object's members while QWidget deletes them:
    // no handler of theirs may reach the window from then on.
    ~VistaDespacho() override {
        for (CajaTexto* c : cajas_) {
            c->removeEventFilter(this);
            c->SueltaManejadores();
        }
        for (QPushButton* b : {aceptar_, consultar_, cancelar_}) {
            b->removeEventFilter(this);
            // disconnect(this) drops the click connections whose lambdas capture this window.
            b->disconnect(this);
        }
    }

protected:
    // The window sees every key before the box that has the focus.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            int codigo = CodigoTecla(k);
            if (codigo == Tecla::F2 || codigo == Tecla::F5) {
                Corre([&] { f_.Form_KeyDown(codigo, EstadoMayusculas(k)); });
                // Returning true consumes the key, so the focused box never sees F2 or F5; every
                // other event goes on as usual.
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }

private:
    QPushButton* Boton(const QString& nombre, const QString& texto, int left) {
        constexpr int tp = Grilla::TwipsPorPixel;
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        // With auto-default off, no button becomes the dialog's default on focus, so Enter in a
        // box goes to the box's advance handling instead of clicking a button.
        b->setAutoDefault(false);
        b->setGeometry(left / tp, 1560 / tp, 1335 / tp, 315 / tp);
        b->installEventFilter(this);
        return b;
    }
    // Runs a handler; an error it raises is shown and the window stays open.
    void Corre(const std::function<void()>& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            gFunciones().MensajeError(e, QStringLiteral("FrmDespacho"));
        }
        // Refresca runs after a failure as well, so whatever the handler changed before raising is
        // still shown.
        Refresca();
    }
    void Refresca() {
        for (size_t i = 0; i < etiquetas_.size(); ++i) {
            if (!etiquetas_[i]) continue;
            // Label5 element i feeds the label widget stored at the same index.
            etiquetas_[i]->setText(f_.Label5[i].Caption);
            etiquetas_[i]->setVisible(f_.Label5[i].Visible);
        }
        for (CajaTexto* c : cajas_) c->Refresca();
        desc_->setText(f_.LblDesc);
        consultar_->setVisible(f_.cmdConsultarVisible);
    }

    FrmDespacho& f_;
    std::array<QLabel*, 5> etiquetas_{};
    QVector<CajaTexto*> cajas_;
    QLabel* desc_;
    QPushButton* aceptar_;
    QPushButton* consultar_;
    QPushButton* cancelar_;
};
}  // namespace

// The returned window keeps a reference to this model, so the model must outlive it.
std::unique_ptr<QDialog> FrmDespacho::CreaVista(QWidget* padre) { return std::make_unique<VistaDespacho>(*this, padre); }
