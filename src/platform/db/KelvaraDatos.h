#pragma once
// The data object: the program's database connection and the helpers every
// routine uses to run SQL text, open recordsets and format values.
//
// The back end is chosen by the server name: "sqlite" (any case) opens the
// SQLite file named by the database (a relative name from the program
// folder); any other server goes through ODBC (SQL Server through FreeTDS).
#include "ConexionBD.h"
#include "Recordset.h"
#include "../AccionDelUsuario.h"
#include "../Falla.h"
#include <QStringList>
#include <memory>

class KelvaraDatos {
public:
    KelvaraDatos();
    ~KelvaraDatos();
    KelvaraDatos(const KelvaraDatos&) = delete;
    KelvaraDatos& operator=(const KelvaraDatos&) = delete;

    // Connection values: set before Conectar, read afterwards.
    QString ServidorSesion;
    QString BaseDatosSesion;
    QString UsuarioSesion;
    QString PasswordSesion;
    QString TextoConexion;

    // Settings of the object (the start-up fills them from the ini file).
    struct Ajustes {
        QString controladorOdbc = QStringLiteral("FreeTDS");  // ODBC driver name
        QString puertoOdbc;                                   // empty: the driver's default
        QString baseAdministracion;  // where @ADMIN_ tables live; empty: this database
        QStringList administradores; // logins that see every user's rows
        QString carpetaPrograma;     // base of relative SQLite file names
        int esperaAlConectar = 30;   // seconds an embedded file's opening waits for another program's lock
    } ajustes;

    // One more text carried between instances.
    QString ValorConexion() const { return valorConexion_; }
    void AsignaValorConexion(const QString& v) { valorConexion_ = v; }

    // The logged user of the program (not the database login): whether lists
    // show every user's rows.
    QString UsuarioAplicacion;
    bool EsAdministrador() const;

    // Whether a server name opens the embedded file ("sqlite", any case).
    static bool ServidorEmbebido(const QString& servidor);

    // Opens the connection. Never raises: on failure Conectado() is false,
    // nothing stays half-open, and UltimoErrorConexion() says why.
    bool Conectar(bool preguntarUsuario = false, int modo = 3, const QString& textoConexion = {},
                  bool = false, bool = false);
    bool Conectado() const;
    QString UltimoErrorConexion() const { return errorConexion_; }
    void Desconectar();

    // The connection (raises 3704 when there is none).
    ConexionBD& Conexion();
    ConexionBD* ConexionActual() { return cn_.get(); }
    // Whether the connection is the embedded file's: a read written in two
    // forms takes the embedded one.
    bool Embebida() const { return cn_->Embebida(); }
    // Puts another connection in place (a wrapper around the current one,
    // for tests and tools) and hands back the one it replaces.
    std::unique_ptr<ConexionBD> CambiaConexion(std::unique_ptr<ConexionBD> nueva);

    // Opens sql on cn (or on this object's connection). Cursor 0 / lock 1 is
    // a forward-only read; 2 / 3 the updatable form. Raises on failure.
    void AbreRecordset(const QString& sql, Recordset& rs, ConexionBD* cn = nullptr, int cursor = 0,
                       int bloqueo = 1, bool = true, bool = true);
    // Runs statements that return no rows; failure shows only in the error
    // collection of the connection. Never raises.
    void EjecutaSQL(const QString& sql, int = 0, Recordset* rs = nullptr);
    void CierraRecordset(Recordset& rs);

    // kind "'": a quoted text (apostrophes doubled); "@": a number, or NULL
    // for an empty value; "": the value's text unchanged.
    QString FormatoValorSQL(const Valor& v, const QString& tipo);

    // Whether `tabla` has a row whose `campoClave` equals `valor`; the row is
    // left open in rs when given.
    bool ExisteCodigo(const QString& tabla, const QString& valor, const QString& campoClave,
                      Recordset* rs = nullptr, int = 8, const QString& condicion = {}, bool = true);
    // The column `campo` of the row whose `campoClave` equals `valor` (an
    // extra condition is ANDed); Empty when there is none.
    Valor DescripcionCodigo(const QString& tabla, const QString& valor, const QString& campo,
                            const QString& campoClave, int = 8, const QString& condicion = {},
                            bool = true, bool = false);

    // The text to run on Conexion(): adaptation happens inside the back end.
    QString PreparaSQL(const QString& sql) const { return sql; }

    // Shows the error dialog: 4 repeat the failing step, 5 go on, else leave.
    int MuestraError(const Falla& error, const QString& rutina);
    int MuestraError(const std::exception& error, const QString& rutina);

    // Identity of the last row inserted on the connection.
    long long UltimaIdentidad();

    // One run of a routine that changes the database as a whole
    // (CorreEntera, which starts a fresh one at each retry the user asks
    // for) or the start-up: while one lives, the lock waits of every
    // statement run through the object (on this connection or one made
    // meanwhile) add up to one command time-out at most; after that, a
    // statement that needs a lock another session holds fails at once
    // (1222). Nestable. It is not the user's action (AccionDelUsuario): one
    // action may run the routine again after a busy database's question,
    // and each run waits its own time-out.
    class EsperaUnica {
    public:
        explicit EsperaUnica(KelvaraDatos& datos);
        ~EsperaUnica();
        EsperaUnica(const EsperaUnica&) = delete;
        EsperaUnica& operator=(const EsperaUnica&) = delete;

    private:
        KelvaraDatos& datos_;
    };

    // One user's action run outside the event loop (the start-up before the
    // window's loop runs, a tool's or a benchmark's piece of work): the
    // owner's scope (AccionDelUsuario::Alcance), named after `nombre`. While
    // one lives, the reads on every connection of the thread share one read
    // transaction (LecturaSQLite.cpp). An action the event loop dispatches
    // needs none. Nestable.
    class Accion : public AccionDelUsuario::Alcance {
    public:
        explicit Accion(KelvaraDatos&, const char* nombre = "KelvaraDatos::Accion") : Alcance(nombre) {}
    };

private:
    int esperasUnicas_ = 0;
    std::unique_ptr<ConexionBD> cn_;
    QString valorConexion_;
    QString errorConexion_;
};
