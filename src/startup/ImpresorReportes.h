#pragma once
// The report printer. It knows one report, "BRISOMAR": one requisition as
// the store room reads it (heading, dates, user, business unit, comment and
// a table of its lines, page numbers at the foot of every page). The
// requisition is named by the selection formula
// {BRISOMAR.NroSolicitud}='number'; no other formula is understood, and the
// formula never reaches SQL as text: only the number does, as a literal.
//
// Where the pages go is a seam: on a desktop, Qt's print preview, from which
// the user prints or saves a PDF; tests send them to a PDF file. A report
// that cannot be made or delivered is told to the user.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewDialog;

// Sets a print preview to show the page at its width, a size the user can
// read, rather than the whole page shrunk into the window.
void VistaPreviaAlAncho(QPrintPreviewDialog& dialogo);

// Where the pages of a report go. `pinta` draws every page on the printer it
// is given and returns false (with `error` set) when it could not.
class SalidaReportes {
public:
    virtual ~SalidaReportes() = default;
    // False with `error` when the pages could not be delivered; a preview
    // that the user closes without printing counts as delivered.
    virtual bool Entrega(const QString& titulo, const std::function<bool(QPrinter&, QString&)>& pinta,
                         QString& error) = 0;
};

// Qt's print preview dialog. Without a window system (no QApplication, or
// the offscreen platform) nothing can be shown and the pages are dropped.
class SalidaVistaPrevia : public SalidaReportes {
public:
    bool Entrega(const QString& titulo, const std::function<bool(QPrinter&, QString&)>& pinta,
                 QString& error) override;
};

// The pages written into one PDF file.
class SalidaPdf : public SalidaReportes {
public:
    explicit SalidaPdf(QString archivo) : archivo_(std::move(archivo)) {}
    bool Entrega(const QString& titulo, const std::function<bool(QPrinter&, QString&)>& pinta,
                 QString& error) override;
    QString Archivo() const { return archivo_; }

private:
    QString archivo_;
};

class ImpresorReportes {
public:
    // Prints the report. Formulas and the further texts are accepted and not
    // read; the connection text is not needed (the data object's open
    // connection is used). True when the report was delivered; otherwise the
    // user has been told why (title "Aviso al operador").
    bool ImprimeReporte(const QString& reporte, const QStringList& formulas, const QString& formulaSeleccion,
                        const QString& conexion = {}, const QStringList& otros = {});

    // The HTML body of the report "BRISOMAR" for a requisition number; an
    // empty text when the requisition does not exist. Database faults raise.
    static QString ArmaSolicitud(const QString& nroSolicitud);
    // The number of a formula {BRISOMAR.NroSolicitud}='number' (the field's
    // letter case ignored, blanks around allowed); false for any other text.
    static bool LeeFormula(const QString& formula, QString& nroSolicitud);
    // Draws an HTML body on the printer's pages with "Página n de m" at the
    // foot of each; a table that runs past a page goes on in the next with
    // its heading row repeated.
    static bool PintaDocumento(const QString& html, QPrinter& impresora, QString& error);

    // Delivers an HTML body, drawn by PintaDocumento, to where the pages go.
    // False with `error` set when it could not be delivered; the caller tells
    // the user. `apaisado` turns the pages to landscape (wide tables).
    bool EntregaDocumento(const QString& titulo, const QString& html, QString& error, bool apaisado = false);

    // Where the pages go; nullptr restores Qt's print preview.
    void EstableceSalida(SalidaReportes* salida) { salida_ = salida; }

private:
    class SolicitudLeida;

    SalidaReportes* salida_ = nullptr;
    SalidaVistaPrevia vistaPrevia_;
};

// The process's report printer, created on first use and released at
// shut-down with the other utility objects.
ImpresorReportes& gImpresor();
