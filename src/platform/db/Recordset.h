#pragma once
// A recordset as the program uses it: opened by the data object, read forward
// (or moved freely: rows are buffered), fields by name without regard to case
// (of several columns with one name the first wins) or by ordinal; the
// updatable form adds a row or changes the current one, then saves.
#include "ConexionBD.h"
#include <memory>

class Recordset {
public:
    bool Abierto() const { return bool(datos_); }
    bool Bof() const;
    bool Eof() const;
    long RecordCount() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    long AbsolutePosition() const { return pos_ + 1; }

    int FieldCount() const;
    QString FieldName(int i) const;
    bool TieneCampo(const QString& nombre) const;
    bool TieneCampo(QLatin1StringView nombre) const;
    // The ordinal of the field `nombre` (no case; of equal names the
    // first), as Fields finds it; -1 when unknown.
    int IndiceCampo(const QString& nombre) const;
    int IndiceCampo(QLatin1StringView nombre) const;
    // Raises 3021 at BOF/EOF, 3265 for an unknown name. A name written as
    // a Latin-1 text is looked up as it stands, with no QString made of it.
    Valor Fields(const QString& nombre) const;
    Valor Fields(QLatin1StringView nombre) const;
    Valor Fields(int ordinal) const;

    // Updatable form.
    void AddNew();
    void SetField(const QString& nombre, const Valor& v);
    void Update();
    void CancelUpdate();
    bool EditMode() const { return editando_; }

    void Close();

    // Used by the data object.
    void Asocia(std::shared_ptr<ResultadoBD> datos, ConexionBD* cn);
    const ResultadoBD* Datos() const { return datos_.get(); }

private:
    const IndiceColumnas& Indice() const;

    std::shared_ptr<ResultadoBD> datos_;
    ConexionBD* cn_ = nullptr;
    int pos_ = 0;
    bool bofMovido_ = false;
    bool editando_ = false;
    bool nuevo_ = false;
    Asignaciones pendientes_;
};
