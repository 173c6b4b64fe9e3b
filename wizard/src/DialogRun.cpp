/*
 * Runs the export wizard as a modal dialog, from choosing the resource module to waiting for its
 * work to end. DoModal settles the module first, because the dialog template and strings are
 * loaded through it, and OnInitDialog then builds the shared data and engine, adds the pages and
 * switches off those the processing mode excludes. The pages work on one page handler, and the
 * engine holds the same data object, so both must exist before the pages that receive them.
 */
#include <engine/CQ_Kernel.h>
#include <lxexport/ILxExport.h>
#include <lxinterface/CQ_Dialog.h>
#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_PageHandler.h>
#include <mfc/application.h>
#include <mfc/cursor.h>
#include <mfc/font.h>
#include <mfc/messagebox.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <uilanguage/CQ_UILanguageSwitch.h>
#include <wizard/CQ_Enclose.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/CQ_FirstPage.h>
#include <wizard/CQ_Order.h>
#include <wizard/CQ_Special.h>
#include <wizard/CQ_WizardFilter.h>
#include <wizard/CQ_WizardFinish.h>
#include <wizard/CQ_WizardIntro.h>
#include <wizard/CQ_WizardOutput.h>
#include <wizard/CQ_WizardProcess.h>
#include <wizard/CQ_WizardSyntax.h>
#include <wizard/WizardPages.h>

#include <atomic>

namespace {

// Holds a borrowed pointer that is never deleted here, so the switch must outlive its use in
// DoModal. Null leaves the current resource module unchanged.
std::atomic<const CQ_UILanguageSwitch*> g_pLanguageSwitch{nullptr};

}  // namespace

void CQ_ExportWizard::sv_SetLanguageSwitch(const CQ_UILanguageSwitch* pSwitch) {
    g_pLanguageSwitch.store(pSwitch);
}

INT_PTR CQ_ExportWizard::DoModal() {
    // The dialogs and strings come from the active UI language's module; it stays the current
    // resource module after the dialog.
    if (const CQ_UILanguageSwitch* pSwitch = g_pLanguageSwitch.load()) {
        AfxSetResourceHandle(pSwitch->h_GetResourceHandle());
    }
    if (!lxmfc::EnsureWindowApplication()) {
        CQ_Util::sv_RaiseError(snc_NoWindowError, lxmfc::LoadResourceString(IDS_NO_WINDOWS));
    }
    const INT_PTR nResult = CQ_BaseWizard::DoModal();
    // MFC returns -1 when the dialog could not be created; this becomes the same error as having
    // no window application, so callers need not test for it.
    if (nResult == -1) {
        CQ_Util::sv_RaiseError(snc_NoWindowError, lxmfc::LoadResourceString(IDS_NO_WINDOWS));
    }
    return nResult;
}

BOOL CQ_ExportWizard::OnInitDialog() {
    v_SetTitle(CQ_UString(lxmfc::LoadResourceString(IDS_WIZARD_TITLE).c_str()));
    p_CreatePageHandlerAndKernel(nullptr);
    // Fills the data object the engine already points to, and does so before the pages are
    // constructed.
    m_pPageHandler->v_ReadDataFromObject(m_definition);

    v_AddPage(new CQ_WizardIntro(m_pPageHandler, this));
    v_AddPage(new CQ_FirstPage(m_pPageHandler, this));
    v_AddPage(new CQ_WizardOutput(m_pPageHandler, this));
    v_AddPage(new CQ_WizardFilter(m_pPageHandler, this));
    v_AddPage(new CQ_Order(m_pPageHandler, m_pKernel, this));
    v_AddPage(new CQ_Special(m_pPageHandler, this));
    v_AddPage(new CQ_Enclose(m_pPageHandler, this));
    v_AddPage(new CQ_WizardSyntax(m_pPageHandler, this));
    v_AddPage(new CQ_WizardProcess(m_pKernel, m_pPageHandler, this));
    v_AddPage(new CQ_WizardFinish(m_pPageHandler, this));

    CQ_BaseWizard::OnInitDialog();
    CQ_Dialog::sv_SetFont(this, lxmfc::GetSystemDefaultFont());

    // Any other mode leaves the pages as they were added.
    switch (m_processing) {
        case ec_NoPerformProcess:
            v_EnablePage(ec_PageProcess, FALSE);
            break;
        case ec_OnlyPerformProcess:
            // The export settings page is left on: the process page falls back to it when a start
            // is refused.
            for (int nPage :
                 {ec_PageWelcome, ec_PageDefinitionName, ec_PageExportType, ec_PageFieldSelection,
                  ec_PageHeaderFooter, ec_PageAdvancedOptions, ec_PageCustomOptions}) {
                v_EnablePage(nPage, FALSE);
            }
            break;
        default:
            break;
    }
    return TRUE;
}

void CQ_ExportWizard::vv_ShowHelp(const CQ_UString& coTopic) {
    // Help strings follow page order: page index 2 loads IDS_HELP_FIRST + 2, so moving a page
    // means moving its string.
    const std::u16string text = lxmfc::LoadResourceString(IDS_HELP_FIRST + i_GetCurrentPage());
    if (text.empty()) {
        CQ_BaseWizard::vv_ShowHelp(coTopic);  // a module without help texts names the topic
        return;
    }
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

void CQ_ExportWizard::v_WaitForExportRun() {
    if (m_pKernel) {
        CWaitCursor wait;
        m_pKernel->v_WaitForRunEnd();
    }
}

void CQ_ExportWizard::v_CancelDialog() {
    EndDialog(IDCANCEL);
}

void CQ_ExportWizard::v_WaitForKernelThread() {
    CWaitCursor wait;
    if (m_hThread != snc_NoThread) {
        // 0 stands for "no thread"; a handle whose thread has ended and been closed answers
        // at once.
        if (m_hThread != 0) {
            WaitForSingleObject(LongToHandle(m_hThread), INFINITE);
        }
        // Forgets the handle, so a second call returns without waiting.
        m_hThread = snc_NoThread;
    }
}
