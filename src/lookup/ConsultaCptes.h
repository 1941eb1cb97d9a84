#pragma once
// The statements of the voucher picker: how a type code (or one of the eight
// pseudo types) and the search boxes become the one SELECT a listing runs.
// Pure text work; the picker window runs the statement.
//
// Type codes, pseudo types, configuration values and the resting texts of the
// search boxes are compared without regard to letter case.
#include <QString>
#include <functional>

namespace ConsultaCptes {

// Resting texts of the two search boxes.
inline const QString ReposoNombre = QStringLiteral("Buscar por nombre...");
inline const QString ReposoNumero = QStringLiteral("Buscar por Numero...");

// A pseudo type resolved into the real code and its flags. The transport
// list keeps "RM-T" for the column layout; the listing turns it into "RM"
// before it builds the statement.
struct TipoResuelto {
    QString tc;
    bool pendientes = false;
    bool transporte = false;
};
TipoResuelto ResuelvePseudoTipo(const QString& tc);

// The search condition of the two boxes' texts: the number box wins over the
// name box; a box that is empty or still shows its resting text counts as
// empty. The typed text goes in as the inside of a quoted literal, with its
// apostrophes doubled.
QString CondicionBusqueda(const QString& textoNombre, const QString& textoNumero);

// Reads one configuration key (only when the choice reaches it).
using LectorConfiguracion = std::function<QString(const QString& clave)>;

struct Sentencia {
    int familia = 0;
    QString sql;
};

// The statement of a listing. `tc` is the real code (already resolved and,
// for the transport list, "RM"); `busqueda` the search condition. For the
// purchase-order, proforma and transport lists every "where" is taken out of
// `filtro`, which keeps the result.
Sentencia Arma(const QString& tc, bool pendientes, bool transporte, QString& filtro, const QString& busqueda,
               const LectorConfiguracion& cfg);

// The transport statement; `filtro` is appended after " AND " when not blank.
QString SentenciaTransporte(const QString& filtro);

}  // namespace ConsultaCptes
