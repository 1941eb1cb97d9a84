/*
 * SetUp resets the globals, pins the regional formats, the clock and the system values, and only
 * then connects, so the connection and any formatting after it see the pinned state. It then seeds
 * configuration and master rows through base. Tests call Grillas to lay out the grids, insert
 * their own rows with Fila, and read single values back with Consulta. TearDown resets the globals
 * and undoes each pinned setting.
 */
#pragma once
// Fixture of the voucher-loading tests: a fresh database from the project's
// schema with a few articles, types, accounts and voucher types, the main
// connection on it, pinned regional settings and clock, the scripted
// answerer, and the three voucher grids laid out for a destination type.
#include "numbering/ClsCmnCptes.h"
#include "platform/KelvaraSistema.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "vouchers/GrillasCpte.h"
#include <gtest/gtest.h>

class EntornoCpte : public ::testing::Test {
protected:
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    Grilla g1{QStringLiteral("MSFlexGrid1")}, g2{QStringLiteral("MSFlexGrid2")}, g3{QStringLiteral("MSFlexGrid3")};
    CampoTexto edit{QStringLiteral("TxtEdit")}, edit2{QStringLiteral("TxtEdit2")}, edit3{QStringLiteral("TxtEdit3")};
    // SetUp hands this to Regional and N uses it to build expected texts, so the two agree only
    // while it is not changed after SetUp.
    QChar separador = QLatin1Char('.');

    void SetUp() override {
        ReiniciaGlobales();
        Regional::EstableceSeparadorDecimal(separador);
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        // Every clock read in a test returns 12/03/2024 18:05:42, so times written by the code
        // under test can be compared exactly.
        Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(18, 5, 42)); });
        KelvaraSistema::Valores v;
        v.maquina = QStringLiteral("PC-PANOL");
        v.ejecutable = QStringLiteral("brisomar");
        v.temporal = base.Carpeta();
        KelvaraSistema::Establece(v);
        // TEMP points at the same folder as v.temporal, so both ways of finding a temporary folder
        // land in the test's own directory.
        qputenv("TEMP", base.Carpeta().toLocal8Bit());
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
        gCantidadDecimales = QStringLiteral("2");
        gUnidadMedidaKG = QStringLiteral("KG");
        gUnidadMedidaBL = QStringLiteral("BL");
        gUnidadMedidaM3 = QStringLiteral("M3");
        gUsuario = QStringLiteral("JUAN");
        base.Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('NP', 1, 'VENTAS'), ('FC', 1, 'VENTAS'), "
                 "('FP', 1, 'VENTAS'), ('RM', 1, 'VENTAS'), ('NC', 1, 'VENTAS'), ('NCFP', 1, 'VENTAS'), "
                 "('PR', 1, 'VENTAS'), ('OC', 1, 'COMPRAS')");
        // Configura writes with INSERT OR REPLACE, so a test calling it again with one of these
        // keys overrides the value set here.
        Configura("PIVA", "21");
        Configura("CONDIVA", "1");
        Configura("EntregaParcialRemito", "NO");
        Configura("SeparadorHora", ":");
        base.Sql("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('INS', 'Insumo'), ('MAD', 'Madera')");
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, DESCRIPABREV, IDUNIDAD, IDTIPO, PRESENTACION, "
                 "COSTO, IMPUESTOS, USASERIE, USALOTE, PERECEDERO, USATALLE, PIDEEQUIVALENCIA, PESABLE, EXENTO, TASAIVA, "
                 "PROCEDENCIA, CUENTACONTABLE, CODIGOARTPROVEEDOR, CODIGOBARRA, PIDEMEDIDAS) VALUES "
                 "('TOR', 'Tornillo', 'TORN', 'UN', 'INS', 'Caja x 100', 3, 5, 0, 1, NULL, NULL, 0, 1, 0, 21, "
                 "'NACIONAL', '1.1.01', 'P-TOR', '779001', NULL), "
                 "('ARA', 'Arandela', 'proforma', 'UN', 'INS', NULL, 1, 0, 1, 0, 1, 1, 1, NULL, NULL, 0, "
                 "'EXENTO LEY', '1.1.02', NULL, NULL, NULL), "
                 "('TAB', 'Tabla', 'PROFORMA10.5', 'TI', 'MAD', NULL, 8, 0, 0, 0, 0, 0, 1, 0, 0, 21, "
                 "'NACIONAL', '1.1.03', NULL, NULL, 'SI'), "
                 "('CLA', 'Clavo', 'CLAV', 'KG', 'INS', NULL, 2, 0, 0, 0, 0, 0, 1, 0, 0, 21, "
                 "'NACIONAL', '1.1.04', NULL, NULL, NULL)");
        base.Sql("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('4.1.01', 'Fletes', 0), "
                 "('4.1', 'Ventas', 1), ('4.1.02', 'Sin clase', NULL)");
    }
    void TearDown() override {
        ReiniciaGlobales();
        KelvaraSistema::Restablece();
        // Handing the clock an empty callable releases the pinned time set in SetUp.
        Reloj::Establece({});
        Regional::Restablece();
    }

    void Configura(const char* clave, const char* valor) {
        base.Sql(QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                     .arg(QLatin1String(clave), QString::fromUtf8(valor)));
    }
    // Lays the three grids out for the destination voucher type.
    void Grillas(const QString& destino) {
        // The measuring callback gives 100 per character, so a header "Cant" measures 400, which
        // keeps the computed widths predictable.
        InicializaGrids(&g1, &g2, &g3, &edit, &edit2, &edit3, [](const QString& t) { return int(t.size()) * 100; },
                        destino);
    }
    // A number as the grids show it under the pinned separator.
    QString N(const char* numero) const {
        QString t = QString::fromUtf8(numero);
        // Under a comma separator, N("10.5") gives "10,5"; under the default '.' the text is
        // returned unchanged.
        return t.replace(QLatin1Char('.'), separador);
    }
    // Inserts one row given as "COLUMN=literal, ..." (plain SQLite literals).
    void Fila(const char* tabla, const QString& pares) {
        QStringList cols, vals;
        QString actual;
        bool comilla = false;
        const auto cierra = [&] {
            // The split is at the first '=', so any '=' inside the literal stays in the value.
            const int igual = int(actual.indexOf(QLatin1Char('=')));
            cols << actual.left(igual).trimmed();
            vals << actual.mid(igual + 1).trimmed();
            actual.clear();
        };
        // A quote toggles the in-literal flag, so commas inside a quoted literal stay in the
        // value: "CODIGO='A,B', N=3" yields columns CODIGO, N and values 'A,B', 3. A doubled quote
        // toggles twice and leaves the flag as it was.
        for (QChar c : pares) {
            if (c == QLatin1Char('\'')) comilla = !comilla;
            if (c == QLatin1Char(',') && !comilla) cierra();
            else actual += c;
        }
        // This closes the last pair, which has no comma after it; a trailing comma leaves only
        // blanks here, so no empty pair is added.
        if (!actual.trimmed().isEmpty()) cierra();
        base.Sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QLatin1String(tabla), cols.join(QLatin1Char(',')), vals.join(QLatin1Char(','))));
    }
    Valor Consulta(const QString& sql) {
        Recordset rs;
        gDatos().AbreRecordset(sql, rs);
        // When the query returns no rows, the recordset is at Bof and Null comes back instead of a
        // field.
        return rs.Bof() ? Valor::Nulo() : rs.Fields(0);
    }
};
