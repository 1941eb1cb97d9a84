#pragma once
// What the tests of the voucher dialogs share: globals reset, es_AR number
// format with two configured decimals, a TEMP folder of their own, a fresh
// database from the schema with the main connection on it, the test
// answerer, a scripted dialog host and a scripted popup presenter.
#include "platform/KelvaraSistema.h"
#include "platform/Regional.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "vouchers/FrmMenus.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class EntornoPerifericos : public ::testing::Test {
protected:
    void SetUp() override {
        ReiniciaGlobales();
        DescargaFrmMenus();
        ASSERT_TRUE(carpeta_.isValid());
        KelvaraSistema::Valores v;
        v.programa = carpeta_.path();
        v.temporal = carpeta_.path();
        v.separadorMiles = QLatin1Char('.');
        v.decimalesMoneda = 2;
        KelvaraSistema::Establece(v);
        tempAnterior_ = qgetenv("TEMP");
        habiaTemp_ = qEnvironmentVariableIsSet("TEMP");
        qputenv("TEMP", QFile::encodeName(carpeta_.path()));
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        gCantidadDecimales = QStringLiteral("2");
        base_ = std::make_unique<BaseDePrueba>(false);
        Reconecta();
        host_.AlFallar = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        menus_.AlFallar = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }
    void TearDown() override {
        EXPECT_EQ(host_.Pendientes(), 0) << "diálogos preparados sin mostrarse";
        EXPECT_EQ(menus_.Pendientes(), 0) << "menús preparados sin mostrarse";
        DescargaFrmMenus();
        ReiniciaGlobales();
        KelvaraSistema::Restablece();
        Regional::Restablece();
        if (habiaTemp_) qputenv("TEMP", tempAnterior_);
        else qunsetenv("TEMP");
    }
    // Plain SQLite fixture rows, seen by the main connection too.
    void Sql(const QString& sqlite) {
        base_->Sql(sqlite);
        Reconecta();
    }
    void Reconecta() {
        gDatos().Desconectar();
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base_->Archivo();
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
    }

    QTemporaryDir carpeta_;
    QByteArray tempAnterior_;
    bool habiaTemp_ = false;
    std::unique_ptr<BaseDePrueba> base_;
    RespondedorDePrueba cajas_;
    AnfitrionGuionado host_;
    PresentadorMenusGuionado menus_;
};
