/*
 * Picks the description, code and extra columns for a table's lookup list. When a list is to be
 * shown, it builds "select description,code from table filter", shows it through gConsulta() and
 * returns the chosen value in campoCodigo. MapeaCamposConsulta tries the exact rows, then the
 * group rows, then name prefixes, and otherwise keeps the caller's columns; the first match wins.
 * A list is shown whenever the file named by ArchivoConsultasVigente() exists, and otherwise only
 * when mostrar is set.
 */
#include "DefineCamposConsulta.h"
#include "DefinicionesConsulta.h"
#include "startup/Inicio.h"
#include "ListaConsulta.h"
#include "platform/KelvaraFunciones.h"
#include "startup/Globales.h"
#include <QFileInfo>

namespace {

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A table with up to two names that share one set of columns; a nullptr name is skipped.
struct FilaExacta {
    const char* nombres[2];
    const char* descripcion;
    const char* codigo;
    const char* extra;
};

// Names match in any case. A description may hold several columns, as for MA_VEHICULOS, where the
// select becomes "select PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO,PATENTE from MA_VEHICULOS ".
const FilaExacta kExactas[] = {
    {{"TA_COMPROBANTES", "V_TA_Cpte"}, "Descripcion", "Codigo", ""},
    {{"V_TA_PERCEPCION", nullptr}, "DESCRIPCION", "IDPERCEPCION", ""},
    {{"V_TA_RETENCIONES", nullptr}, "DESCRIPCION", "IDRETENCION", ""},
    {{"V_TA_UNIDADNEGOCIO", nullptr}, "DESCRIPCION", "CODIGO", ""},
    {{"V_ta_PoliticaPrecios", nullptr}, "Descripcion", "codigo", ""},
    {{"V_TA_CATEGORIAARTICULO", nullptr}, "DESCRIPCION", "idcategoria", ""},
    {{"P_SINDICATOS", nullptr}, "Descripcion", "IdSindicato", ""},
    {{"P_MA_Clientes", nullptr}, "RAZON_SOCIAL", "IDCLIENTE", ""},
    {{"TA_Cpte", nullptr}, "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {{"V_TA_VENDEDORES", nullptr}, "NOMBRE", "idvendedor", "NOMBRE"},
    {{"V_MV_COTIZAR", nullptr}, "COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES"},
    {{"MA_MODELOS", nullptr}, "NOMBRE", "NOMBRE", "NOMBRE"},
    {{"MA_CHOFERES", nullptr}, "APELLIDO", "CODIGO", "NOMBRES"},
    {{"MA_DESTINATARIOS", nullptr}, "NOMBRE", "CODIGO", "NOMBRE"},
    {{"MA_VEHICULOS", nullptr}, "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", "MODELO"},
    {{"MV_EJERCICIOS", nullptr}, "DESCRIPCION", "PERIODO", "DESCRIPCION"},
    {{"TA_USUARIOS", nullptr}, "NOMBRE", "NOMBRE", ""},
};

// Tables whose code column is "ID" and the rest of the name after a prefix.
struct FilaGrupo {
    const char* nombre;
    const char* prefijo;      // the rest begins after its first occurrence; nullptr: from the sixth character
    bool quitaS;              // a final S of the code is removed
    const char* descripcion;
    const char* extra;
    const char* codigoFijo;   // replaces the built code
};

// Examples: V_TA_Bancos gives "IDBancos" and then, without its final S, "IDBanco";
// P_TA_NIVELESTUDIO takes its text from the sixth character and gives "IDNIVELESTUDIO"; P_TA_Areas
// keeps its S as "IDAreas"; V_TA_Cajas is forced to "IDCajas".
const FilaGrupo kGrupos[] = {
    {"V_TA_Cajas", "V_TA_", true, "DESCRIPCION", "", "IDCajas"},
    {"V_TA_Bancos", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_MotivoVta", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_MotivoCpra", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_Deposito", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_Tecnicos", "V_TA_", true, "NOMBRE", "", nullptr},
    {"V_TA_Tareas", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_Unidad", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_TipoArticulo", "V_TA_", true, "DESCRIPCION", "", "IDTIPO"},
    {"V_TA_Rubros", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_MotivoStock", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_CPRA_VTA", "V_TA_", true, "DESCRIPCION", "", "IDCOND_CPRA_VTA"},
    {"V_TA_CATEGORIA", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_DESTINO", "V_TA_", true, "DESCRIPCION", "", nullptr},
    {"V_TA_ORIGEN", "V_TA_", true, "DESCRIPCION", "", nullptr},

    {"P_TA_NIVELESTUDIO", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_CONOCIMIENTOS", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_Categorizacion", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_CentroMedico", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_FormasDePago", nullptr, true, "Descripcion", "", nullptr},
    {"P_MA_Empresas", nullptr, true, "NombreEmpresa", "", nullptr},
    {"P_TA_ZONARESIDENCIA", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_ObraSocial", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_MotivoEgreso", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_Grupos", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_EstadoBusqueda", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_Areas", nullptr, false, "Descripcion", "", nullptr},
    {"P_TA_IDIOMAS", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_TITULOs", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_ESTADOPOSTULANTE", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_Parentesco", nullptr, true, "Descripcion", "", nullptr},
    {"P_TA_EstadoCivil", nullptr, true, "Descripcion", "", nullptr},

    {"P_TA_Funciones", nullptr, false, "DESCRIPCION", "", nullptr},

    {"TA_Categoria", "TA_", true, "DESCRIPCION", "", nullptr},
    {"TA_Deposito", "TA_", true, "DESCRIPCION", "", nullptr},
    {"TA_MotivoStock", "TA_", true, "DESCRIPCION", "", nullptr},
    {"TA_TipoArticulo", "TA_", true, "DESCRIPCION", "", "IDTIPO"},
    {"TA_Rubros", "TA_", true, "DESCRIPCION", "", nullptr},

    {"V_MA_ARTICULOS", "V_MA_", true, "DESCRIPCION", "DESCRIPCION", nullptr},
    {"MA_ARTICULOS", "MA_", true, "DESCRIPCION", "DESCRIPCION", nullptr},
};

CamposConsulta Campos(const QString& tabla, const char* d, const char* c, const char* e) {
    return {tabla, QString::fromLatin1(d), QString::fromLatin1(c), QString::fromLatin1(e)};
}

}  // namespace

CamposConsulta MapeaCamposConsulta(const QString& tabla, const CamposConsulta& actuales) {
    // Exact rows come first, so a table named there never reaches the group or prefix rules.
    for (const FilaExacta& f : kExactas) {
        for (const char* nombre : f.nombres) {
            if (!nombre || !Igual(tabla, nombre)) continue;
            CamposConsulta r = Campos(tabla, f.descripcion, f.codigo, f.extra);
            // The voucher-type tables are looked up through their view.
            if (&f == &kExactas[0]) r.Tabla = QStringLiteral("VT_TA_Cpte");
            return r;
        }
    }

    for (const FilaGrupo& g : kGrupos) {
        if (!Igual(tabla, g.nombre)) continue;
        QString resto;
        if (g.prefijo) {
            // The name equals the row's name in any case, and each prefix begins that name, so i
            // is 0 and resto is everything after the prefix.
            const int i = tabla.indexOf(QLatin1String(g.prefijo), 0, Qt::CaseInsensitive);
            resto = tabla.mid(i + int(qstrlen(g.prefijo)));
        } else {
            // mid(5) skips the five characters of the "P_TA_" or "P_MA_" start that every row
            // without a prefix has.
            resto = tabla.mid(5);
        }
        QString codigo = QStringLiteral("ID") + resto;
        if (g.quitaS && codigo.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) codigo.chop(1);
        // The fixed code is applied after the S is dropped, so it is never shortened.
        if (g.codigoFijo) codigo = QString::fromLatin1(g.codigoFijo);
        return {tabla, QString::fromLatin1(g.descripcion), codigo, QString::fromLatin1(g.extra)};
    }

    // Prefixes are compared upper-cased. Any other TA_ table gets DESCRIPCION/CODIGO. MA_ tables
    // get Razon_Social for the five party prefixes, Razon_Social with Codigo_sucursal as extra for
    // MA_CLI, and Descripcion for the rest.
    const QString tres = tabla.left(3).toUpper();
    const QString seis = tabla.left(6).toUpper();
    if (tres == QLatin1String("TA_")) return Campos(tabla, "DESCRIPCION", "CODIGO", "DESCRIPCION");
    if (tres == QLatin1String("MA_")) {
        if (seis == QLatin1String("MA_PRO") || seis == QLatin1String("MA_VEN") || seis == QLatin1String("MA_TRA") ||
            seis == QLatin1String("MA_CON") || seis == QLatin1String("MA_AGE"))
            return Campos(tabla, "Razon_Social", "Codigo", "Razon_Social");
        if (seis == QLatin1String("MA_CLI")) return Campos(tabla, "Razon_Social", "Codigo", "Codigo_sucursal");
        return Campos(tabla, "Descripcion", "Codigo", "Descripcion");
    }
    // A bracketed name such as "[MA_CA..." is matched with its bracket.
    if (tres == QLatin1String("[MA") && seis == QLatin1String("[MA_CA")) return Campos(tabla, "nombre", "Codigo", "nombre");
    if (tres == QLatin1String("MV_") && seis == QLatin1String("MV_PRO")) return Campos(tabla, "ASUNTO", "ID", "ASUNTO");

    // An unknown table keeps the caller's three columns.
    CamposConsulta r = actuales;
    r.Tabla = tabla;
    return r;
}

QString SqlCamposConsulta(const QString& tabla, const QString& campoDescripcion, const QString& campoCodigo,
                          const QString& filtro) {
    // No quoting is added, and filtro is appended after one space as it stands, with no WHERE
    // added; a description of " * " gives "select  * ,CODIGO from T ...".
    return QStringLiteral("select ") + campoDescripcion + QLatin1Char(',') + campoCodigo + QStringLiteral(" from ") +
           tabla + QLatin1Char(' ') + filtro;
}

void DefineCamposConsulta(QString& tabla, QString& campoDescripcion, QString& campoCodigo, QString& campoExtra,
                          bool mostrar, const QString& filtro) {
    // The caller's four values go in as the fallback, and the mapped ones are written back before
    // any list is shown.
    const CamposConsulta c = MapeaCamposConsulta(tabla, {tabla, campoDescripcion, campoCodigo, campoExtra});
    tabla = c.Tabla;
    campoDescripcion = c.Descripcion;
    campoCodigo = c.Codigo;
    campoExtra = c.Extra;

    KelvaraConsulta& lista = gConsulta();
    const auto leeElegido = [&] {
        // After the list closes, campoCodigo no longer holds a column name but the chosen value,
        // or a null string when nothing was chosen.
        campoCodigo = lista.ValorElegido.isEmpty() ? QString() : lista.ValorElegido;
    };

    if (QFileInfo(ArchivoConsultasVigente()).isFile()) {
        // These two tables are looked up by CODIGO whatever the mapping gave.
        if (Igual(tabla, "VT_CLIENTES") || Igual(tabla, "VT_PROVEEDORES")) campoCodigo = QStringLiteral("CODIGO");
        // A table no rule names (the suppliers among them) keeps the
        // caller's empty description: the list then shows every column
        // rather than a select list that begins with a comma.
        const QString sql = SqlCamposConsulta(
            tabla, RecortaBlancos(campoDescripcion).isEmpty() ? QStringLiteral(" * ") : campoDescripcion, campoCodigo,
            filtro);
        lista.CampoCodigo = campoCodigo;
        lista.Datos = &gDatos();
        // The two branches call MuestraConsulta differently: here the table goes first, filtro
        // fifth and the statement sixth.
        lista.MuestraConsulta(tabla, nullptr, {}, {}, filtro, sql, 0, {});
        leeElegido();
    } else if (mostrar) {
        // Unlike the branch above, the " * " is written back into the caller's campoDescripcion.
        if (RecortaBlancos(campoDescripcion).isEmpty()) campoDescripcion = QStringLiteral(" * ");
        lista.CampoCodigo = campoCodigo;
        const QString sql = SqlCamposConsulta(tabla, campoDescripcion, campoCodigo, filtro);
        lista.Datos = &gDatos();
        lista.MuestraConsulta(sql, nullptr, {}, {}, {}, {}, 0, {});
        leeElegido();
    }
}
