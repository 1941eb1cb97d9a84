#include "ColacionTSQL.h"
