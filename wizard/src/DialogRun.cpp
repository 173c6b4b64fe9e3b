#include <wizard/CQ_ExportWizard.h>

#include <lxutil/CQ_Util.h>
#include <mfc/resources.h>
#include <resources/resource.h>

INT CQ_ExportWizard::DoModal() {
    // The dialog comes with the window provider; until then say why nothing is shown.
    CQ_Util::sv_RaiseError(snc_NoWindowError, lxmfc::LoadResourceString(IDS_NO_WINDOWS));
}
