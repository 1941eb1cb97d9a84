/*
 * Wraps a buffered query result (shared `ResultadoBD`) with a cursor `pos_` and a list of pending
 * field assignments. `Asocia` binds a result and connection, and `Close` drops them. Moves and
 * reads check the cursor against the row count, raising `Falla` codes instead of returning bad
 * values. `AddNew` or `SetField` start an edit; `Fields` then overlays pending values on the
 * buffered row. `Update` hands the pending list to the connection's `GuardaFila`, and `Update` or
 * `CancelUpdate` clears it.
 */
#include "Recordset.h"
#include "../Falla.h"

namespace {
// Each helper throws and never returns, so callers use a single `if` as a guard: 3021 means no
// current row, 3265 an unknown field, 3704 a closed recordset.
[[noreturn]] void SinRegistro() {
    throw Falla(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                     "operation requires a current record."));
}
[[noreturn]] void SinCampo() {
    throw Falla(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}
[[noreturn]] void Cerrado() {
    throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}
}  // namespace

// A newly bound result starts at its first row, with any edit left from the previous result
// discarded.
void Recordset::Asocia(std::shared_ptr<ResultadoBD> datos, ConexionBD* cn) {
    datos_ = std::move(datos);
    cn_ = cn;
    pos_ = 0;
    editando_ = nuevo_ = false;
    pendientes_.clear();
}

void Recordset::Close() {
    datos_.reset();
    cn_ = nullptr;
    editando_ = nuevo_ = false;
    pendientes_.clear();
}

// True on an empty result, or once `MovePrevious` has taken the cursor from row 0 to -1.
bool Recordset::Bof() const {
    if (!datos_) Cerrado();
    return datos_->Filas() == 0 || pos_ < 0;
}
bool Recordset::Eof() const {
    if (!datos_) Cerrado();
    const qsizetype n = datos_->Filas();
    return n == 0 || pos_ >= n;
}
long Recordset::RecordCount() const {
    if (!datos_) Cerrado();
    return long(datos_->Filas());
}
void Recordset::MoveFirst() {
    if (!datos_) Cerrado();
    pos_ = 0;
}
// On an empty result the cursor becomes -1, so both `Bof` and `Eof` hold.
void Recordset::MoveLast() {
    if (!datos_) Cerrado();
    pos_ = int(datos_->Filas()) - 1;
}
// With 3 rows, `MoveNext` from row 2 sets `pos_` to 3, where `Eof` is true; a further `MoveNext`
// raises 3021.
void Recordset::MoveNext() {
    if (Eof()) SinRegistro();
    ++pos_;
}
void Recordset::MovePrevious() {
    if (Bof()) SinRegistro();
    --pos_;
}

int Recordset::FieldCount() const { return datos_ ? int(datos_->columnas.size()) : 0; }
QString Recordset::FieldName(int i) const { return datos_ ? datos_->columnas.value(i) : QString(); }
// Callers check `datos_` first. The index lives on the shared result, so every recordset bound to
// that result reuses it.
const IndiceColumnas& Recordset::Indice() const {
    // the names are indexed once per statement (by the back end) or, failing
    // that, once per result, at the first field asked by name
    if (!datos_->indice) datos_->indice = std::make_shared<const IndiceColumnas>(datos_->columnas);
    return *datos_->indice;
}
int Recordset::IndiceCampo(const QString& nombre) const { return datos_ ? Indice().Busca(QStringView(nombre)) : -1; }
int Recordset::IndiceCampo(QLatin1StringView nombre) const { return datos_ ? Indice().Busca(nombre) : -1; }
bool Recordset::TieneCampo(const QString& nombre) const { return IndiceCampo(nombre) >= 0; }
bool Recordset::TieneCampo(QLatin1StringView nombre) const { return IndiceCampo(nombre) >= 0; }

Valor Recordset::Fields(int i) const {
    if (!datos_) Cerrado();
    if (i < 0 || i >= datos_->columnas.size()) SinCampo();
    // values set and not yet saved exist only while editing (SetField and
    // AddNew start it, Update and CancelUpdate end it)
    if (!editando_) {
        if (pos_ < 0 || pos_ >= datos_->Filas()) SinRegistro();  // BOF or EOF
        return datos_->Campo(pos_, i);
    }
    // A new row has no buffered values: a column not yet set reads as null rather than raising an
    // error.
    if (nuevo_) {
        for (const auto& [n, v] : pendientes_)
            if (n.compare(datos_->columnas[i], Qt::CaseInsensitive) == 0) return v;
        return Valor::Nulo();
    }
    if (pos_ < 0 || pos_ >= datos_->Filas()) SinRegistro();  // BOF or EOF
    // Pending names are matched without regard to case, and a pending value hides the buffered
    // one.
    for (const auto& [n, v] : pendientes_)
        if (n.compare(datos_->columnas[i], Qt::CaseInsensitive) == 0) return v;
    return datos_->Campo(pos_, i);
}

Valor Recordset::Fields(const QString& nombre) const {
    if (!datos_) Cerrado();
    const int i = IndiceCampo(nombre);
    if (i < 0) SinCampo();
    return Fields(i);
}

Valor Recordset::Fields(QLatin1StringView nombre) const {
    if (!datos_) Cerrado();
    const int i = IndiceCampo(nombre);
    if (i < 0) SinCampo();
    return Fields(i);
}

void Recordset::AddNew() {
    if (!datos_) Cerrado();
    if (!datos_->actualizable)
        throw Falla(3251, QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                                         "provider, or of the selected locktype."));
    pendientes_.clear();
    nuevo_ = editando_ = true;
}

// Called without `AddNew`, this edits the current row, so a current row is required. Setting a
// name twice replaces the earlier value instead of adding a second entry.
void Recordset::SetField(const QString& nombre, const Valor& v) {
    if (!datos_) Cerrado();
    if (!datos_->actualizable)
        throw Falla(3251, QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                                         "provider, or of the selected locktype."));
    const int i = IndiceCampo(nombre);
    if (i < 0) SinCampo();
    if (!nuevo_ && (Bof() || Eof())) SinRegistro();
    for (auto& p : pendientes_)
        if (p.first.compare(datos_->columnas[i], Qt::CaseInsensitive) == 0) {
            p.second = v;
            editando_ = true;
            return;
        }
    pendientes_.push_back({datos_->columnas[i], v});
    editando_ = true;
}

void Recordset::Update() {
    if (!datos_) Cerrado();
    if (!editando_) return;
    if (!cn_) Cerrado();
    // A row index of -1 asks the connection to save a new row. Afterwards the cursor moves to the
    // last row of the result as it then stands.
    const int fila = nuevo_ ? -1 : pos_;
    cn_->GuardaFila(*datos_, fila, pendientes_);
    if (nuevo_) pos_ = int(datos_->Filas()) - 1;
    CancelUpdate();
}

void Recordset::CancelUpdate() {
    pendientes_.clear();
    editando_ = nuevo_ = false;
}
