#include "Enlaces.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"

void EnlazaModulos(FrmBrisomar& /*ventana*/, FrmBrisomarVista& /*vista*/) {
    // No module is tied in yet: every hook of FrmBrisomar::Enlaces keeps its
    // default, a message that the function is not available yet.
}
