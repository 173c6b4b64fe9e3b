// The module's static objects, in the order they are built when the module is loaded (and
// destroyed in reverse when it is unloaded), and its start-up and shut-down.

#include <basis/CQ_ErrorManager.h>
#include <basis/CQ_FileName.h>
#include <component/CExportApp.h>
#include <component/CQ_ExportModule.h>
#include <lxexport/ILxExport.h>
#include <mfc/messagebox.h>
#include <resources/resource.h>
#include <uilanguage/CQ_UILanguageMgr.h>
#include <wizard/CQ_ExportWizard.h>

CQ_ExportModule _Module;
CQ_Atl7Switch g_languageSwitch;
CExportApp theApp;

namespace {

// The module's start-up and shut-down, run right after the application object is built and
// right before it is destroyed.
struct CQ_ModuleStartup {
    CQ_ModuleStartup() { theApp.InitInstance(); }
    ~CQ_ModuleStartup() { theApp.ExitInstance(); }
};
CQ_ModuleStartup g_startup;

}  // namespace

CExportApp::CExportApp() : CWinApp(nullptr) {}

BOOL CExportApp::InitInstance() {
    lxres::b_InstallModuleResources();
    _Module.Init(&LIBID_EXPORTLib);

    CQ_UString coFolder;
    CQ_FileName(CQ_UString(_Module.co_GetModulePath())).b_GetPath(coFolder);
    g_languageSwitch.v_Initialize(coFolder, CQ_UString(u"LxExport"));
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    if (pErrors->b_IsSetError()) {
        AfxMessageBox(u"LNG is missing!", MB_OK | MB_ICONEXCLAMATION);
        pErrors->v_ClearError();
    }
    g_languageSwitch.v_Register();
    CQ_ExportWizard::sv_SetLanguageSwitch(&g_languageSwitch);
    g_languageSwitch.vv_SwitchTo(
        CQ_UILanguageMgr::spco_GetUILanguageMgr()->n_GetActiveUILanguage());
    return CWinApp::InitInstance();
}

int CExportApp::ExitInstance() {
    CQ_ExportWizard::sv_SetLanguageSwitch(nullptr);
    _Module.Term();
    g_languageSwitch.v_Unregister();
    return CWinApp::ExitInstance();
}
