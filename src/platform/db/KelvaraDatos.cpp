#include "KelvaraDatos.h"
