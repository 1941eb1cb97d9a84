// The query window's copies of the requisition window's template routines:
// key filter, editor binding, grid keys, toolbar commands, storage
// positions, and its short save and whole-window validation.
#include "FrmConsultaSC.h"
#include "UbicacionesLctr.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include "startup/KelvaraListado.h"
#include "startup/Rutinas.h"

namespace {

// Carries the requisition window's template routines over to the query window, working on this
// window's boxes, its detail grid MSFlexGrid2 and its mode flags. ProcesaBotonBarra runs each
// toolbar command as a chain of CorrePasos steps that share local flags. After a refused
// confirmation or validation, each later step sees the flag and does nothing. Its save path sets
// Grabando, then runs Datosvalidos (CampoValida on every box), then ActualizarDatos, and reads the
// outcome from ConError. ActualizarDatos writes through the gDatos connection inside CorreEntera,
// and Cmn builds the numbering object on demand for the storage-position locator.
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// Created on first use and kept for the window's lifetime, so every later call returns the same
// ClsCmnCptes object.
ClsCmnCptes& FrmConsultaSC::Cmn() {
    if (!cmn_) cmn_ = std::make_unique<ClsCmnCptes>();
    return *cmn_;
}

void FrmConsultaSC::BloqueaTeclas(int& KeyCode, int) {
    switch (KeyCode) {
    case Tecla::Enter:
        Campos.AvanzaFoco(Tecla::Enter);
        break;
    case Tecla::Izquierda:
    case Tecla::Arriba:
    case Tecla::Derecha:
    case Tecla::Abajo:
        break;
    default:   // Backspace, Clear and Delete among them
        KeyCode = 0;
    }
}

void FrmConsultaSC::TextPropiedades(CampoTexto& Texto, long Columna) {
    struct Vinculo {
        const char* campo;
        const char* tabla;
        int largo;
    };
    // Indexed by detail-grid column: entry 0 binds the article code to V_MA_ARTICULOS with at most
    // 25 characters, entry 2 the unit to V_TA_UNIDAD with at most 4; the description and quantity
    // columns get an empty table and a length of 0.
    static const Vinculo columnas[] = {
        {"idarticulo", "V_MA_ARTICULOS", 25},
        {"DESCRIPCION", "", 0},
        {"IDUNIDAD", "V_TA_UNIDAD", 4},
        {"CANTIDAD", "", 0},
    };
    if (Columna < 0 || Columna >= long(std::size(columnas))) return;
    const Vinculo& v = columnas[Columna];
    Texto.DataField = QString::fromLatin1(v.campo);
    Texto.Tag = QString::fromLatin1(v.tabla);
    Texto.SetMaxLength(v.largo);
}

void FrmConsultaSC::MsflexKey(Grilla& MsFlexGrid, int KeyCode) {
    // While a stored requisition is shown these keys leave the grid as it is, so the check comes
    // before any step runs.
    if (SolicitudCargada) return;
    CorrePasos(
        {[&] {
            switch (KeyCode) {
            case Tecla::Suprimir:
                // A grid holding only its title row has no line to remove or empty.
                if (MsFlexGrid.Rows() < 2) break;
                if (MsFlexGrid.Row() > 1) MsFlexGrid.RemoveItem(MsFlexGrid.Row());
                else if (MsFlexGrid.Row() == 1) LimpiaFilaGrilla(MsFlexGrid, 1, 0);
                break;
            case Tecla::Fin:
                // As a Tab would: the next control takes the focus.
                Campos.AvanzaFoco(Tecla::Enter);
                break;
            case Tecla::Insertar:
                // The title row is no line: nothing goes above it.
                if (MsFlexGrid.Row() >= MsFlexGrid.FixedRows()) MsFlexGrid.AddItem(QString(), MsFlexGrid.Row());
                break;
            default:
                break;
            }
        }},
        [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("MSFlexGrid1_KeyDown")); });
}

void FrmConsultaSC::ProcesaBotonBarra(QString& Clave) {
    // Clave itself is left as it came; only this upper-cased copy is compared.
    const QString clave = Clave.toUpper();
    const auto reporta = [](const Falla& f) {
        // A fault numbered 5 is handed back as 5 without the error dialog; any other is shown by
        // MensajeError and its answer returned.
        return f.Numero == 5 ? 5 : gFunciones().MensajeError(f, QStringLiteral("Kelvara1_click"));
    };
    const auto foco = [&](int indice) {
        // An index past the end of TxtFields, or a slot with no box, is ignored, so foco(4) does
        // nothing on a window without a box 4.
        if (indice < TxtFields.size() && TxtFields[indice]) TxtFields[indice]->SetFocus();
    };
    if (Igual(clave, "NUEVO")) {
        CorrePasos({[&] { Inicializa(); },
                    [&] {
                        ModoAlta = true;
                        ModoBaja = false;
                        ModoModificacion = false;
                    },
                    [&] {
                        // The focus goes to the first box that exists in index order, and the loop
                        // stops there.
                        for (CampoTexto* c : TxtFields)
                            if (c) {
                                c->SetFocus();
                                break;
                            }
                    }},
                   reporta);
    } else if (Igual(clave, "BORRAR")) {
        // sigue carries the answer and each later result through the steps: every step after the
        // question acts only while it is still true.
        bool sigue = true;
        CorrePasos({[&] {
                        sigue = MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                                       Estilo::SiNo | Estilo::Exclamacion | Estilo::SegundoBoton,
                                       QStringLiteral("Atención!")) == Respuesta::Si;
                    },
                    [&] {
                        if (sigue) Grabando = true;
                    },
                    [&] {
                        if (sigue) sigue = Datosvalidos();
                    },
                    [&] {
                        if (!sigue) return;
                        ModoAlta = false;
                        // ModoBaja is set just before the save, so ActualizarDatos refuses with
                        // ConError set, sigue turns false, and Inicializa and AbrirRecordset are
                        // skipped.
                        ModoBaja = true;
                        ModoModificacion = false;
                    },
                    [&] {
                        if (sigue) ActualizarDatos();
                    },
                    [&] {
                        if (sigue && ConError) sigue = false;
                    },
                    [&] {
                        if (sigue) Inicializa();
                    },
                    [&] {
                        if (sigue) AbrirRecordset(TablaActiva);
                    }},
                   reporta);
    } else if (Igual(clave, "GRABAR")) {
        // guarda stays false unless Datosvalidos accepts every box, and then neither the save nor
        // the reset runs; Grabando is cleared and box 4 focused either way.
        bool guarda = false;
        CorrePasos({[&] { Grabando = true; },
                    [&] { guarda = Datosvalidos(); },
                    [&] {
                        if (guarda) ActualizarDatos();
                    },
                    [&] {
                        // The boxes are cleared only after a save that left ConError false, so a
                        // failed save keeps what the user typed.
                        if (guarda && !ConError) Inicializa();
                    },
                    [&] { Grabando = false; },
                    [&] { foco(4); }},
                   reporta);
    } else if (Igual(clave, "PLANILLA")) {
        CorrePasos({[&] {
                       // Lists the BRISOMARDET table over the current connection string, titled
                       // with "Reporte " and the window caption.
                       gListado().ListaTabla(QStringLiteral("BRISOMARDET"), gDatos().TextoConexion,
                                             QStringLiteral("Reporte ") + Caption(), QString());
                   }},
                   reporta);
    } else if (Igual(clave, "CONSULTAR")) {
        CorrePasos({[&] { cmdConsultar(); }}, reporta);
    } else if (Igual(clave, "REPORTE")) {
        CorrePasos({[&] {
                       QString parametro;
                       qint32 pid = 0;
                       // parametro and pid exist only because MenuExes takes them by reference;
                       // nothing reads them afterwards.
                       MenuExes(QStringLiteral("shell:VOSKARI"), parametro, pid);
                   }},
                   reporta);
    } else if (Igual(clave, "CERRAR")) {
        CorrePasos({[&] { Form_Unload(); }}, reporta);
    } else if (Igual(clave, "CANCELAR")) {
        bool sigue = true;
        // A No answer skips every later step, so the boxes and the recordset stay as they were.
        CorrePasos({[&] {
                        sigue = MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                       Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton,
                                       QStringLiteral("Aviso al Operador")) == Respuesta::Si;
                    },
                    [&] {
                        if (sigue) Inicializa();
                    },
                    [&] {
                        if (sigue) AbrirRecordset(TablaActiva);
                    },
                    [&] {
                        if (sigue) foco(4);
                    }},
                   reporta);
    }
}

void FrmConsultaSC::Lctr_DevuelveUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad,
                                           QString& IdLote, float& CantidadPedida, float& CantidadAsignada,
                                           QString& UbicacionAsignada) {
    // Passes every argument straight through; this path needs no stock object.
    UbicacionesLctr::DevuelveUbicacion(IdArticulo, IdDeposito, IdUnidad, IdLote, CantidadPedida, CantidadAsignada,
                                       UbicacionAsignada);
}

void FrmConsultaSC::Lctr_DarUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad, QString& IdLote,
                                      float& CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada) {
    // Outputs are cleared first, so a failure to get the stock object returns zero assigned and no
    // position.
    CantidadAsignada = 0;
    UbicacionAsignada.clear();
    ClsCmnCptes* cmn = nullptr;
    // A reported fault, or a pointer still null after the step, ends the call before the locator
    // runs.
    if (!CorrePasos({[&] { cmn = &Cmn(); }},
                    [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Abrir Recordser")); }) ||
        !cmn)
        return;
    UbicacionesLctr::DarUbicacion(*cmn, IdArticulo, IdDeposito, IdUnidad, IdLote, CantidadPedida, CantidadAsignada,
                                  UbicacionAsignada);
}

void FrmConsultaSC::ActualizarDatos() {
    KelvaraDatos& datos = gDatos();
    KelvaraFunciones& fn = gFunciones();
    const QString titulo = QStringLiteral("Aviso al Usuario");
    if (ModoBaja) {
        // The save of this window only inserts: a delete request would write
        // the requisition shown a second time.
        ConError = true;
        MsgBox(QStringLiteral("Esta ventana no puede dar de baja solicitudes."), Estilo::Informacion, titulo);
        return;
    }
    // A fault undoes the transaction before the user is asked (no question
    // waits while it holds the database); 4 and 5 save again as a whole,
    // any other answer leaves.
    const Reporte reporta = [&](const Falla& f) {
        ConError = true;
        return fn.MensajeError(f, QStringLiteral("ACTUALIZAR DATOS"));
    };
    const auto texto = [&](const char* campo) {
        // Boxes are found by data field with letter case ignored, so "Sucursal" matches the
        // SUCURSAL box; a field with no box reads as empty text.
        CampoTexto* c = Caja(QString::fromLatin1(campo));
        return c ? c->Text() : QString();
    };
    // Dates reach SQL as date literals; an empty box as NULL.
    const auto fecha = [&](const char* campo) {
        const QString t = RecortaBlancos(texto(campo));
        if (t.isEmpty()) return QStringLiteral("NULL");
        QDateTime f;
        // A date LeeFecha cannot read raises fault 13 inside the transaction body, where reporta
        // takes it.
        if (!LeeFecha(t, &f)) throw Falla(13, QStringLiteral("No coinciden los tipos: ") + t);
        return LiteralSQL::Fecha(f);
    };

    bool conLineas = false;
    CorreEntera(datos, [&] {
        // Both flags are reset inside the body because CorreEntera may run it again as a whole
        // after a fault.
        ConError = false;
        conLineas = false;
        datos.Conexion().Execute(QStringLiteral("BEGIN TRANSACTION"));
        // The requisition number is the three header boxes joined with no separator; for example
        // 0001, 00001234 and A give 000100001234A.
        const QString numero = texto("Sucursal") + texto("Numero") + texto("letra");
        datos.Conexion().Execute(
            QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD,FECHACARGA,FECHACOMPROMETIDO,USUARIO,COMENTARIO,"
                           "PROVEEDORSUG,UNEGOCIO) VALUES (") +
            LiteralSQL::Texto(numero) + QLatin1Char(',') + fecha("Fecha") + QLatin1Char(',') +
            fecha("FechaComprometido") + QLatin1Char(',') + LiteralSQL::Texto(gUsuario) + QLatin1Char(',') +
            LiteralSQL::Texto(texto("Comentario")) + QLatin1Char(',') + LiteralSQL::Texto(texto("Proveedor")) +
            QLatin1Char(',') + LiteralSQL::Texto(gUNegocio) + QLatin1Char(')'));
        // Row 0 is the title row, so lines start at row 1.
        for (int i = 1; i < MSFlexGrid2.Rows(); ++i) {
            // AnchoFijo brings the code to 25 characters, the length the article editor allows,
            // before the emptiness test.
            const QString articulo = fn.AnchoFijo(MSFlexGrid2.TextMatrix(i, 0), 25);
            if (RecortaBlancos(articulo).isEmpty()) continue;
            // The quantity text passes through Valor, FormatoValorSQL with the "@" format and
            // TextoAMoneda, and is then written as a number literal.
            const double cantidad =
                fn.TextoAMoneda(datos.FormatoValorSQL(Valor(MSFlexGrid2.TextMatrix(i, 3)), QStringLiteral("@")));
            datos.Conexion().Execute(
                QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION,UNIMED, CANTIDAD, "
                               "ESTADO,USUARIO) VALUES (") +
                LiteralSQL::Texto(numero) + QLatin1Char(',') + LiteralSQL::Texto(articulo) + QLatin1Char(',') +
                LiteralSQL::Texto(MSFlexGrid2.TextMatrix(i, 1)) + QLatin1Char(',') +
                LiteralSQL::Texto(fn.AnchoFijo(MSFlexGrid2.TextMatrix(i, 2), 4)) + QLatin1Char(',') +
                LiteralSQL::Numero(cantidad) + QStringLiteral(",1,") + LiteralSQL::Texto(gUsuario) + QLatin1Char(')'));
            // Set only after a line's insert has run, so true means at least one line reached the
            // database.
            conLineas = true;
        }
        // With no line written the header insert is rolled back as well, so no header is left
        // behind without lines.
        datos.Conexion().Execute(conLineas ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("ROLLBACK TRANSACTION"));
    }, reporta);
    // After a fault the message was already shown, and a save with lines needs none; only the
    // no-lines case goes on.
    if (ConError || conLineas) return;
    MsgBox(QStringLiteral("No se encontraron artículos para la solicitud!!!"), Estilo::Informacion, titulo);
    ConError = true;
    // The focus goes to the detail grid, where the missing article codes are typed.
    MSFlexGrid2.SetFocus();
}

bool FrmConsultaSC::Datosvalidos() {
    // Reset first so a refusal left from an earlier call cannot fail this one.
    ConError = false;
    for (CampoTexto* c : TxtFields) {
        // Empty slots, such as index 10, have no box to check.
        if (!c) continue;
        CampoValida(*c);
        if (ConError) break;
    }
    return !ConError;
}
