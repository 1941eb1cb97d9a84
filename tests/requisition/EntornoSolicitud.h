/*
 * SetUp resets the globals and pins the process values: the command line, TEMP, the clock at
 * 12/03/2024 10:22:05, a comma decimal separator and dd/MM/yyyy dates. Carga then builds
 * FrmBrisomar and runs Form_Load. TearDown destroys the window before resetting the globals and
 * restoring the system values, clock and regional settings. Requests to end the process go into
 * fines and finesInicio, and launched programs into lanzados, so tests can assert on them while
 * the test process keeps running.
 */
#pragma once
// Fixture of the requisition window tests: a fresh demo database in a
// program folder of its own, the machine, the command line and the clock
// pinned, a scripted answerer and dialog host, and the window loaded from a
// parameter string.
#include "platform/KelvaraSistema.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "requisition/FrmBrisomar.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// The same user fills both @usuario and @UsuarioLogeado. Parametros("a.db") gives "@server=sqlite;
// @dbname=a.db; @usuario=JUAN; @Password=; @ParametroAdicional=; @UsuarioLogeado=JUAN; @Caja=1;".
inline QString Parametros(const QString& base, const QString& usuario = QStringLiteral("JUAN"),
                          const QString& adicional = {}) {
    return QStringLiteral("@server=sqlite; @dbname=%1; @usuario=%2; @Password=; @ParametroAdicional=%3; "
                          "@UsuarioLogeado=%2; @Caja=1;")
        .arg(base, usuario, adicional);
}

// A banner that shows nothing.
class CartelMudo : public Dll_Display {
public:
    void CartelInicio(const QString&, bool) override {}
    void CartelMostrar(bool& cancelado, const std::optional<Valor>&, const std::optional<Valor>&,
                       const std::optional<Valor>&) override {
        // Always reports the banner as not cancelled.
        cancelado = false;
    }
    void CartelCerrar() override {}
};

class EntornoSolicitud : public ::testing::Test {
protected:
    EntornoSolicitud() : base(true) {}

    void SetUp() override {
        ReiniciaGlobales();
        // The command line is pinned before anything else, so tests that never call Carga still
        // have one.
        Fija(P());
        qputenv("TEMP", base.Carpeta().toLocal8Bit());
        Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(10, 22, 5)); });
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        EstableceFinProceso([this](int c) { finesInicio << c; });
        anfitrion.AlFallar = [](const QString& n) { ADD_FAILURE() << "diálogo inesperado " << n.toStdString(); };
    }
    void TearDown() override {
        f.reset();
        ReiniciaGlobales();
        EstableceFinProceso({});
        KelvaraSistema::Restablece();
        Reloj::Establece({});
        Regional::Restablece();
    }
    // Globals back to their start (the window first: it holds a recordset).
    void Reinicia() {
        f.reset();
        ReiniciaGlobales();
    }
    // The command line of the process.
    void Fija(const QString& linea) {
        KelvaraSistema::Valores v;
        v.maquina = QStringLiteral("pc-panol");
        v.usuario = QStringLiteral("operador");
        v.temporal = base.Carpeta();
        // carpetaPrograma must be set before Fija (or Carga) runs to take effect; empty means the
        // database's folder.
        v.programa = carpetaPrograma.isEmpty() ? base.Carpeta() : carpetaPrograma;
        v.ejecutable = QStringLiteral("brisomar");
        v.lineaDeComandos = linea;
        // Records "program | args" and answers a fixed 4321 without starting anything.
        v.lanzador = [this](const QString& p, const QStringList& a) {
            lanzados << (p + QStringLiteral(" | ") + a.join(QStringLiteral(" ")));
            return qint64(4321);
        };
        KelvaraSistema::Establece(v);
    }
    // The window, loaded.
    QString P(const QString& usuario = QStringLiteral("JUAN"), const QString& adicional = {}) {
        return Parametros(base.Archivo(), usuario, adicional);
    }
    FrmBrisomar& Carga() { return Carga(P()); }
    // Fija comes first so Form_Load reads this command line. Assigning f destroys any window
    // loaded before.
    FrmBrisomar& Carga(const QString& linea) {
        Fija(linea);
        f = std::make_unique<FrmBrisomar>();
        f->TerminaProceso = [this](int c) { fines << c; };
        f->Form_Load();
        return *f;
    }
    QString Texto(const char* campo) { return f->Campo(QString::fromLatin1(campo)).Text(); }
    QString Numero() { return Texto("SUCURSAL") + QStringLiteral("/") + Texto("NUMERO") + QStringLiteral("/") + Texto("LETRA"); }
    // Reads the first field as an integer, so the query must return a row, as count(*) does.
    long long Cuenta(const QString& sql) {
        Recordset rs;
        base.Datos().AbreRecordset(sql, rs);
        return rs.Fields(0).ComoEntero();
    }
    void Sql(const QString& sql) {
        base.Datos().EjecutaSQL(sql);
        // A statement that leaves connection errors fails the test and prints its SQL. The ASSERT
        // returns only from Sql, so the calling test goes on.
        ASSERT_EQ(base.Datos().Conexion().Errors().Count(), 0) << sql.toStdString();
    }

    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    AnfitrionGuionado anfitrion;
    std::unique_ptr<FrmBrisomar> f;
    QVector<int> fines, finesInicio;
    QStringList lanzados;
    QString carpetaPrograma;  // the program folder, when not the database's
};
