#include "ConexionSQLite.h"
