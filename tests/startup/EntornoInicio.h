#pragma once
// What every start-up test pins: globals reset, a machine, a user, a
// program folder and a TEMP folder of its own, the clock, es_AR number
// format. Shared by the start-up test programs (header only).
#include "platform/KelvaraSistema.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "startup/Globales.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class EntornoInicio {
public:
    explicit EntornoInicio(const QString& carpetaPrograma = {}) {
        ReiniciaGlobales();
        KelvaraSistema::Valores v;
        v.maquina = QStringLiteral("pc-panol");
        v.usuario = QStringLiteral("operador");
        v.temporal = temp_.path();
        v.programa = carpetaPrograma.isEmpty() ? temp_.path() : carpetaPrograma;
        v.ejecutable = QStringLiteral("brisomar");
        v.lineaDeComandos = QString();
        v.separadorMiles = QLatin1Char('.');
        v.decimalesMoneda = 2;
        v.lanzador = [this](const QString& p, const QStringList& a) {
            lanzados.push_back({p, a});
            return pidLanzado;
        };
        KelvaraSistema::Establece(v);
        temAnterior_ = qgetenv("TEMP");
        qputenv("TEMP", temp_.path().toLocal8Bit());
        Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(10, 22, 5)); });
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    }
    ~EntornoInicio() {
        ReiniciaGlobales();
        KelvaraSistema::Restablece();
        Reloj::Establece({});
        Regional::Restablece();
        if (temAnterior_.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", temAnterior_);
    }
    EntornoInicio(const EntornoInicio&) = delete;
    EntornoInicio& operator=(const EntornoInicio&) = delete;

    QString Temporal() const { return temp_.path(); }
    QString RutaDnerr() const { return QDir(temp_.path()).filePath(QStringLiteral("DNERR.LOG")); }
    bool HayDnerr() const { return QFile::exists(RutaDnerr()); }
    // The log's bytes as text of the 8-bit code page.
    QString Dnerr() const {
        QFile f(RutaDnerr());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }

    struct Lanzado {
        QString programa;
        QStringList argumentos;
    };
    QVector<Lanzado> lanzados;
    qint64 pidLanzado = 4321;

private:
    QTemporaryDir temp_;
    QByteArray temAnterior_;
};

// gDatos connected to a test database file.
inline void ConectaGDatos(const QString& archivo) {
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = archivo;
    ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
}
