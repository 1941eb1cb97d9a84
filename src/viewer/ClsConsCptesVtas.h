#pragma once
// The viewer's HTML kit: the style sheet every detail page links to and the
// head line of a page.
#include <QString>
#include <QStringList>
#include <QVariant>

class ClsConsCptesVtas {
public:
    // The 30 lines of "Style_CtrlDIFF.css".
    static const QStringList& LineasEstilo();
    // Writes "Style_CtrlDIFF.css" into the folder afresh. Raises on failure.
    void writeStyleCSS(const QString& strDirectorio);
    // The page head as one piece of text; "<BODY>" at the end unless the
    // page has frames. The date is the clock's day.
    QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames) const;

    // The list report of sales vouchers as a page file (ListadoComprobantes.h
    // gives the filters and the page). `Subtitulo` and `Estados` are
    // accepted and not used. The style sheet is the caller's to write. A
    // failed step asks through the error dialog ("Generar").
    void writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QVariant& Subtitulo,
                   const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                   const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                   const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                   const QVariant& Estados, const QString& Usuario, bool ConDetalle, const QString& Vendedor) const;

    // The level of an account code in the chart of accounts (NivelesCuenta.h).
    QString ObtenerColorNivel(const QString& Cuenta) const;
    qint16 ObtenerProximaCuenta(const QString& Cuenta) const;
    qint16 ObtenerAnteriorCuenta(const QString& Cuenta) const;
};

// The kit of the linked page windows: the same head, and a style sheet of
// 29 lines (the viewer's without ".TableRow2"), written to the same file.
class ClsCtrlDiff_HTM : public ClsConsCptesVtas {
public:
    static const QStringList& LineasEstilo();
    void writeStyleCSS(const QString& strDirectorio);

    // The list page of unreconciled NCPE entries as a page file
    // (AsientosSinConciliar.h gives the filters and the page); it takes the
    // place of the voucher list of the viewer's kit. `Subtitulo` is accepted
    // and not used; no state in `Estados` means any state. The style sheet
    // is the caller's to write. A failed step asks through the error dialog
    // ("Generar"). The level methods are the viewer kit's.
    void writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QVariant& Subtitulo,
                   const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                   const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                   const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                   const QStringList& Estados) const;
};

// The product name the head line carries.
inline const QString kNombreProducto = QStringLiteral("Brisomar");
