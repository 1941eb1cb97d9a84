#pragma once
// What the lookup tests share: a program folder of their own (where the
// definitions and width files live), a fresh database from the schema that
// the main connection points at, the test answerer and a scripted host for
// the lookup list.
#include "lookup/DefinicionesConsulta.h"
#include "platform/KelvaraSistema.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class EntornoConsulta : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        KelvaraSistema::Valores v;
        v.programa = carpeta_.path();
        v.temporal = carpeta_.path();
        KelvaraSistema::Establece(v);
        // The error log goes to this test's folder too.
        tempAnterior_ = qgetenv("TEMP");
        habiaTemp_ = qEnvironmentVariableIsSet("TEMP");
        qputenv("TEMP", QFile::encodeName(carpeta_.path()));
    }
    void TearDown() override {
        ReiniciaGlobales();
        KelvaraSistema::Restablece();
        if (habiaTemp_) qputenv("TEMP", tempAnterior_);
        else qunsetenv("TEMP");
    }

    QString Ruta(const QString& nombre) const { return carpeta_.filePath(nombre); }
    QByteArray Contenido(const QString& nombre) const {
        QFile f(Ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Escribe(const QString& nombre, const QByteArray& contenido) {
        QFile f(Ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }

    // A database from the schema, with the main connection on it.
    BaseDePrueba& Base() {
        if (!base_) {
            base_ = std::make_unique<BaseDePrueba>(false);
            gDatos().ServidorSesion = QStringLiteral("sqlite");
            gDatos().BaseDatosSesion = base_->Archivo();
            EXPECT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
        }
        return *base_;
    }
    // Plain SQLite fixture rows, seen by the main connection too.
    void Sql(const QString& sqlite) {
        Base().Sql(sqlite);
        gDatos().Desconectar();
        ASSERT_TRUE(gDatos().Conectar());
    }

    QTemporaryDir carpeta_;
    QByteArray tempAnterior_;
    bool habiaTemp_ = false;
    std::unique_ptr<BaseDePrueba> base_;
};
