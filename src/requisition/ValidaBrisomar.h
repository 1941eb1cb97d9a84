#pragma once
// Field validation of the requisition window: one routine for the header
// boxes and for the lines grid's cell editor, keyed by the box's data field.
// Its verdict is the window's ConError (True = refused); a refusal shows
// its message unless OmitirMensaje is set, which it then clears.
//
// Besides checking, an accepted article code fills the rest of its line
// (description, units, default quantity, barcode, type, presentation, cost,
// stock in the default deposit and the reserve of open requisitions), and
// the branch and number boxes are padded with zeros.
//
// A fault raised inside (the database, a null where a value is needed) is a
// refusal too: it is reported under "CAMPO_VALIDA", and the answer 4 runs
// the check again.
#include <QDate>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>

class CampoTexto;
class Grilla;
class FrmBrisomar;

// The fields that may not be left empty; a field name found anywhere in
// this text is mandatory.
inline const QString kCamposObligatorios = QStringLiteral(
    "FECHA,FECHAESTINICIO,FECHAESTFIN,SUCURSAL,NUMERO,LETRA,NOMBRE,DOMICILIO,LOCALIDAD,CODIGOPOSTAL,MATRICULA,"
    "MODELO,SERIE,CUENTA,IDDEPOSITO");

void CampoValidaBrisomar(FrmBrisomar& ventana, CampoTexto& caja);

// An ASCII name in its two cases, written when the program is compiled.
template <std::size_t N>
struct NombreAscii {
    static constexpr qsizetype Largo = qsizetype(N) - 1;
    char nombre[N]{};
    char16_t bajas[N]{};
    char16_t altas[N]{};
    constexpr NombreAscii(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            const char c = s[i];
            nombre[i] = c;
            bajas[i] = char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
            altas[i] = char16_t(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
    }
};
// Whether `texto` is the name without regard to case, as QString::compare
// with Qt::CaseInsensitive tells it: each character is one of the name's in
// either case, and a character beyond ASCII (which may fold to an ASCII
// letter) is left to Qt's case folding. Every line typed or loaded asks it
// of its data field and of its grid's name; against QString::compare it
// takes bench-carga-ot's load from 113.46 to 112.26 M instructions (1.1 %)
// (valgrind --tool=callgrind
// --toggle-collect='CargaLineasBrisomar::CargaOrdenTrabajo(QString const&)',
// runs of `1000 6` less `1000 2`, over 4).
template <NombreAscii n>
bool EsNombre(QStringView texto) {
    if (texto.size() != n.Largo) return false;
    const char16_t* t = texto.utf16();
    for (qsizetype i = 0; i < n.Largo; ++i) {
        if (t[i] == n.bajas[i] || t[i] == n.altas[i]) continue;
        return t[i] >= 0x80 && texto.compare(QLatin1StringView(n.nombre, n.Largo), Qt::CaseInsensitive) == 0;
    }
    return true;
}

// The reserve of open requisitions that line `fila` shows for `articulo`
// (in its base unit `unidadBase`), as it was read when the line's article
// was typed or loaded; none when the line keeps no figures, or keeps them
// for another article or another base unit.
std::optional<double> ReservaQueMuestra(const Grilla& g, int fila, const QString& articulo,
                                        const QString& unidadBase);

// A date as the boxes take it: day first, whatever the machine's locale.
bool EsFechaBrisomar(const QString& texto, QDate* fecha = nullptr);
// A number with the regional decimal separator (or a point).
bool EsNumeroBrisomar(const QString& texto, double* numero = nullptr);

// The amounts of a line as their columns store them: the quantity in a
// DECIMAL(18,4) (14 integer digits), the price in a MONEY. A text that is
// no number, or whose value rounded to four decimals is beyond its column,
// does not fit; `valor` then stays as it was.
enum class ImporteLinea { Cantidad, Precio };
bool ImporteCabe(const QString& texto, ImporteLinea tipo, double* valor = nullptr);
// The same for a number already read.
bool ImporteCabe(double numero, ImporteLinea tipo, double* valor = nullptr);
// The first value beyond the column (every accepted value is below it),
// written with the regional separator.
QString TopeImporte(ImporteLinea tipo);
