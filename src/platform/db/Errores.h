#pragma once
// The error collection of a connection: the errors of the last call only.
#include <QString>
#include <QVector>

struct ErrorBD {
    long NativeError = 0;
    QString Description;
    QString Source;
    QString SQLState;
};

class Errores {
public:
    int Count() const { return int(items_.size()); }
    const ErrorBD& Item(int i) const { return items_.at(i); }
    void Clear() { items_.clear(); }
    // An error without a source of its own names the connection's back end.
    void Agrega(long nativo, const QString& descripcion, const QString& sqlState = {}, const QString& fuente = {}) {
        items_.push_back(ErrorBD{nativo, descripcion, fuente.isEmpty() ? fuente_ : fuente, sqlState});
    }
    void EstableceFuente(const QString& fuente) { fuente_ = fuente; }
    const QString& Fuente() const { return fuente_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    QVector<ErrorBD> items_;
    QString fuente_ = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
};
