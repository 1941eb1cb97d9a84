#include "EsquemaBD.h"

void EsquemaBD::AgregaColumna(const QString& tabla, const QString& columna, const QString& tipo) {
    Tabla& t = tablas_[tabla.toLower()];
    if (t.nombre.isEmpty()) t.nombre = tabla;
    const QString k = columna.toLower();
    if (!t.tipos.contains(k)) t.columnas << columna;
    t.tipos.insert(k, tipo);
}

bool EsquemaBD::ExisteTabla(const QString& tabla) const { return tablas_.contains(tabla.toLower()); }

std::optional<QString> EsquemaBD::TipoColumna(const QString& tabla, const QString& columna) const {
    auto it = tablas_.find(tabla.toLower());
    if (it == tablas_.end()) return std::nullopt;
    auto c = it->tipos.find(columna.toLower());
    if (c == it->tipos.end()) return std::nullopt;
    return *c;
}

QStringList EsquemaBD::Columnas(const QString& tabla) const {
    auto it = tablas_.find(tabla.toLower());
    return it == tablas_.end() ? QStringList{} : it->columnas;
}

QStringList EsquemaBD::Tablas() const {
    QStringList r;
    for (const auto& t : tablas_) r << t.nombre;
    return r;
}

bool EsquemaBD::EsTipoTexto(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB");
}
bool EsquemaBD::EsTipoFecha(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t.contains("DATE") || t.contains("TIME");
}
bool EsquemaBD::EsTipoBit(const QString& tipo) { return tipo.trimmed().toUpper().startsWith("BIT"); }
bool EsquemaBD::EsTipoEntero(const QString& tipo) {
    return tipo.toUpper().contains("INT") || EsTipoBit(tipo);
}
