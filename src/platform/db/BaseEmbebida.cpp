#include "BaseEmbebida.h"
