#include "Enlaces.h"
#include "requisition/FrmBrisomar.h"

void EnlazaModulos(FrmBrisomar& /*ventana*/) {
    // The hooks of FrmBrisomar::Enlaces that no module fills yet keep their
    // default, a message that the function is not available.
}
