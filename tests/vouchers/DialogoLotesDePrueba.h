#pragma once
// The fixture the lot dialogs' tests share: a session on the test database
// under a decimal comma or a decimal point (the parameter), a scripted
// answerer, the dialog, and typing into its grid.
#include "platform/Regional.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

template <class Frm>
class DialogoLotesDePrueba : public ::testing::TestWithParam<char> {
protected:
    BaseDePrueba base{false};
    RespondedorDePrueba respuestas;
    Frm f;

    void SetUp() override {
        ReiniciaGlobales();
        Regional::EstableceSeparadorDecimal(QLatin1Char(GetParam()));
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
    }
    void TearDown() override { Regional::Restablece(); }

    // A number as the dialog writes it under the current format.
    static QString N(double d) { return Frm::NumeroATexto(d); }
    QStringList Columna(int c) const {
        QStringList r;
        for (int i = 1; i < f.MSFlexGrid1.Rows(); ++i) r << f.MSFlexGrid1.TextMatrix(i, c);
        return r;
    }
    // Types a text into the cell (row, col) and confirms it with a key.
    void Escribe(int fila, int col, const QString& texto, int tecla = Tecla::Enter) {
        f.MSFlexGrid1.MueveA(fila, col);
        f.Editor.Abre(Tecla::Espacio);
        f.TxtEdit.SetText(texto);
        f.Editor.TeclaEnEditor(tecla);
    }
};

// The test names of the two decimal separators.
inline std::string NombreFormato(const ::testing::TestParamInfo<char>& i) {
    return i.param == ',' ? std::string("Coma") : std::string("Punto");
}
