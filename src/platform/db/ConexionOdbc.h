#pragma once
// The production back end: SQL Server (through FreeTDS) or any ODBC data
// source. The T-SQL text is sent as it is, but for the @ADMIN_ names.
#include "ConexionBD.h"
#include <memory>

class ConexionOdbc : public ConexionBD {
public:
    ~ConexionOdbc() override;

    // "DRIVER={..};SERVER={..};DATABASE={..};UID={..};PWD={..}" (PORT when
    // given): every value brace-quoted, "}" doubled, so that no value can add
    // attributes of its own.
    static QString ArmaTextoConexion(const QString& controlador, const QString& servidor, const QString& base,
                                     const QString& usuario, const QString& password,
                                     const QString& puerto = {});
    // Connects with a full connection text. On failure returns nullptr and
    // says why in *error (diagnostics, never the password).
    static std::unique_ptr<ConexionOdbc> Abre(const QString& textoConexion, QString* error);

    // Where @ADMIN_<name> goes: "[<base>].dbo.<name>"; empty: "<name>".
    void EstableceBaseAdministracion(const QString& base) { baseAdmin_ = base; }

    bool Abierta() const override;
    void Close() override;
    void EjecutaLote(const QString& sql) override;
    std::shared_ptr<ResultadoBD> Abre(const QString& sql, bool actualizable) override;
    void GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) override;
    long long UltimaIdentidad() override;
    int NivelTransaccion() const override;
    void SetCommandTimeout(int segundos) override;
    void SetIsolationLevel(long nivel) override;
    void SetDefaultDatabase(const QString& base) override;

private:
    ConexionOdbc() = default;
    // The text with every @ADMIN_ name resolved.
    QString Expande(const QString& sql) const;
    // Raises the first error of the collection, when there is one.
    void LanzaPrimerError();
    void PreparaActualizable(const QString& sql, ResultadoBD& r, const QString& identidad);
    // SQLSetConnectAttr; a driver without the attribute is not an error.
    void AplicaAtributo(int atributo, void* valor, int largo);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString baseAdmin_;
};
