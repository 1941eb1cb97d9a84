/*
 * Drives the login form. Form_Load fills LstUsuarios from SqlUsuarios and selects the first name.
 * VistaLogin builds the Qt dialog over those fields and writes each selection change back into
 * ListIndex. CmdAceptar_Click reads the chosen user's row again and compares the passwords. Every
 * handler shares the one recordset rs_, so each closes it before opening it and again after use.
 * Enter in the password box accepts; Cancelar, Escape and the close box all end in
 * CmdCancelar_Click.
 */
#include "Frm_LoginV.h"
#include "platform/ui/VentanaDialogo.h"
#include "Globales.h"
#include "Skin.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/Teclas.h"
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

void Frm_LoginV::CierraRecordset() {
    // Closes only an open recordset, so every handler can call this before opening and again on
    // each exit path without checking first.
    if (rs_.Abierto()) gDatos().CierraRecordset(rs_);
}

void Frm_LoginV::Form_Load() {
    // An invalid property value (380) only skips its step; any other error
    // ends the loading where it stands.
    try {
        CierraRecordset();
        gDatos().AbreRecordset(QString::fromLatin1(SqlUsuarios), rs_, &gDatos().Conexion(), 0, 1, true, true);
        LstUsuarios.clear();
        ListIndex = -1;
        // Bof and Eof together mean no rows. LstUsuarios then stays empty and ListIndex stays -1,
        // so TextoElegido gives "" and Aceptar reports that no user is selected.
        if (rs_.Bof() && rs_.Eof()) {
            CierraRecordset();
            return;
        }
        while (!rs_.Eof()) {
            LstUsuarios << rs_.Fields(QStringLiteral("Nombre")).Texto();
            rs_.MoveNext();
        }
        // The first name in the list, in NOMBRE order, is preselected.
        ListIndex = 0;
        CierraRecordset();
    } catch (const Falla& e) {
        // Whatever the failure, LstUsuarios and ListIndex stay as they stood when it happened.
        if (e.Numero != 380) return;
    } catch (const std::exception&) {
        return;
    }
}

void Frm_LoginV::CmdAceptar_Click() {
    const QString elegido = TextoElegido().trimmed();
    if (elegido.isEmpty()) {
        MsgBox(QStringLiteral("No ha seleccionado un Usuario"), Estilo::Critico, QStringLiteral("Contraseñas"));
        return;
    }
    try {
        CierraRecordset();
        // The chosen name goes through LiteralSQL::Dobla before it is placed between the quotes.
        // The lookup is limited to the same SISTEMA value that fills the list.
        const QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = '") + LiteralSQL::Dobla(elegido) +
                            QStringLiteral("' AND SISTEMA = 'KV000RT'");
        gDatos().AbreRecordset(sql, rs_, &gDatos().Conexion(), 0, 1, true, true);
        const QString tecleada = txtContrasenia.Text();
        QString caja;
        if (!rs_.Eof()) {
            // Usuario takes the row's name before the password is checked, so it changes even when
            // the password is wrong.
            Usuario = rs_.Fields(QStringLiteral("Nombre")).Texto().trimmed();
            const QString guardada =
                gFunciones().Desencripta(gFunciones().ValorNoNulo(rs_.Fields(QStringLiteral("Password"))).Texto());
            // The stored password is decrypted and compared without regard to case, against the
            // typed text as entered, not trimmed.
            OK = guardada.compare(tecleada, Qt::CaseInsensitive) == 0;
            // Cancelar is cleared only when the row is found. If the name is not found, Cancelar
            // keeps its earlier value.
            Cancelar = false;
            caja = gFunciones().ValorNoNulo(rs_.Fields(QStringLiteral("IDCAJA"))).Texto();
        } else {
            OK = false;
        }
        if (OK) {
            gUsuario = Usuario.trimmed();
            gDatos().UsuarioAplicacion = gUsuario;  // lists follow the new user's rights
            gCaja = gFunciones().AnchoFijo(caja, 4);
            Clave = tecleada.trimmed();
            CierraRecordset();
            // Only a matching password unloads the form. A wrong one shows a message and leaves
            // the form open for another try.
            Descarga();
            return;
        }
        MsgBox(QStringLiteral("Clave Incorrecta"), Estilo::Informacion, QStringLiteral("Atención"));
        CierraRecordset();
    } catch (const std::exception& e) {
        // The dialog stays open and usable: the operator may try again or
        // cancel.
        CierraRecordset();
        gDatos().MuestraError(e, QStringLiteral("CmdAceptar_Click"));
    }
}

void Frm_LoginV::CmdCancelar_Click() {
    Cancelar = true;
    OK = false;
    Descarga();
}

void Frm_LoginV::txtContrasenia_KeyPress(int& caracter) {
    if (caracter == Tecla::Enter) {
        // The key code is zeroed by reference before the click handler runs.
        caracter = 0;
        CmdAceptar_Click();
    } else if (caracter == Tecla::Escape) {
        // Escape leaves the form as Cancelar does, wherever the focus is.
        caracter = 0;
        CmdCancelar_Click();
    }
}

// ---- Qt window -----------------------------------------------------------------

namespace {
// The Qt window over a Frm_LoginV. It holds the form by reference and forwards button clicks, list
// selection and password keys to the form's handlers.
class VistaLogin : public VentanaDialogo {
public:
    VistaLogin(Frm_LoginV& f, QWidget* padre) : VentanaDialogo(f, padre), f_(f) {
        setObjectName(QStringLiteral("Frm_LoginV"));
        setWindowTitle(QStringLiteral("Introduzca contraseña"));
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(358, 268);

        auto* lay = new QVBoxLayout(this);
        auto* frame1 = new QGroupBox(this);
        frame1->setObjectName(QStringLiteral("Frame1"));
        auto* arriba = new QHBoxLayout(frame1);
        auto* columna = new QVBoxLayout;
        auto* label1 = new QLabel(QStringLiteral("Usuarios del Sistema"), frame1);
        label1->setObjectName(QStringLiteral("Label1"));
        lista_ = new QListWidget(frame1);
        lista_->setObjectName(QStringLiteral("LstUsuarios"));
        columna->addWidget(label1);
        columna->addWidget(lista_);
        arriba->addLayout(columna, 1);
        auto* imagen = new QLabel(frame1);
        imagen->setObjectName(QStringLiteral("Image1"));
        imagen->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
        imagen->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        arriba->addWidget(imagen);
        lay->addWidget(frame1, 1);

        auto* frame2 = new QGroupBox(this);
        frame2->setObjectName(QStringLiteral("Frame2"));
        auto* abajo = new QHBoxLayout(frame2);
        auto* label2 = new QLabel(QStringLiteral("Contraseña"), frame2);
        label2->setObjectName(QStringLiteral("Label2"));
        f_.txtContrasenia.SetPasswordChar(QStringLiteral("*"));
        // The password character is set on the field before the text box that shows it is built.
        clave_ = new CajaTexto(f_.txtContrasenia, frame2);
        clave_->AlTeclaPulsada = [this](int& c) { f_.txtContrasenia_KeyPress(c); };
        auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), frame2);
        aceptar->setObjectName(QStringLiteral("CmdAceptar"));
        // With auto-default off, neither button becomes the dialog's default, so Enter in the
        // password box reaches txtContrasenia_KeyPress instead of pressing a button.
        aceptar->setAutoDefault(false);
        auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), frame2);
        cancelar->setObjectName(QStringLiteral("CmdCancelar"));
        cancelar->setAutoDefault(false);
        abajo->addWidget(label2);
        abajo->addWidget(clave_, 1);
        abajo->addWidget(aceptar);
        abajo->addWidget(cancelar);
        lay->addWidget(frame2);

        lista_->addItems(f_.LstUsuarios);
        // The range check lets an empty list, where ListIndex is -1, start with no row selected.
        if (f_.ListIndex >= 0 && f_.ListIndex < lista_->count()) lista_->setCurrentRow(f_.ListIndex);
        // currentRowChanged sends -1 when the selection is cleared, and TextoElegido then returns
        // "".
        connect(lista_, &QListWidget::currentRowChanged, this, [this](int fila) { f_.ListIndex = fila; });
        connect(aceptar, &QPushButton::clicked, this, [this] { f_.CmdAceptar_Click(); });
        connect(cancelar, &QPushButton::clicked, this, [this] { f_.CmdCancelar_Click(); });

        DecoraFormulario(this);
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect r = s->geometry();
            // Centres the window on the primary screen. On a 1920x1080 screen at 0,0 the window
            // goes to x = 960 - 179 = 781 and y = 540 - 134 = 406.
            move(r.x() + r.width() / 2 - width() / 2, r.y() + r.height() / 2 - height() / 2);
        }
        clave_->setFocus();
    }

private:
    Frm_LoginV& f_;
    QListWidget* lista_;
    CajaTexto* clave_;
};
}

// The view keeps a reference to *this, so the form must outlive the dialog returned.
std::unique_ptr<QDialog> Frm_LoginV::CreaVista(QWidget* padre) { return std::make_unique<VistaLogin>(*this, padre); }
