#include <wizard/CQ_WizardProcess.h>

#include <definition/CQ_ExportData.h>
#include <engine/CQ_Kernel.h>
#include <lxinterface/CQ_Dialog.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/ddx.h>
#include <mfc/messagebox.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>
#include <wizard/WizardPages.h>

#include <algorithm>

namespace {

// The bar in navy over white (Windows colour values).
constexpr COLORREF snc_BarColour = 0x800000;
constexpr COLORREF snc_BackgroundColour = 0xFFFFFF;

}  // namespace

CQ_WizardProcess::CQ_WizardProcess(CQ_Kernel* pKernel, CQ_PageHandler* pPageHandler,
                                   CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_PROCESS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    v_SetKernel(pKernel);
    v_SetTreeHandler(new CQ_TreeHandler());
}

CQ_WizardProcess::~CQ_WizardProcess() {
    // No engine message may reach a page that is going.
    v_Detach();
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_WizardProcess, CQ_Page)
ON_MESSAGE(CQ_WizardProcess::snc_EngineMessage, &CQ_WizardProcess::OnEngineMessage)
ON_MESSAGE(CQ_WizardProcess::snc_StartRefusedMessage, &CQ_WizardProcess::OnStartRefused)
END_MESSAGE_MAP()

void CQ_WizardProcess::DoDataExchange(CDataExchange* pDX) {
    CQ_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROCESS_ANIMATION, m_ctlAnimation);
}

BOOL CQ_WizardProcess::OnInitDialog() {
    CQ_Page::OnInitDialog();
    CQ_Dialog::sv_SetFont(this, sh_GetSystemFont());
    m_pTitleFont = pco_CreateFont(18, sh_GetSystemFont());

    if (CWnd* pFrame = GetDlgItem(IDC_PROCESS_PROGRESS_FRAME)) {
        RECT area;
        pFrame->GetWindowRect(&area);
        ScreenToClient(&area);
        m_ctlProgress.v_Create(AfxGetInstanceHandle(), this, area.left, area.top,
                               area.right - area.left, area.bottom - area.top, snc_BarColour,
                               snc_BackgroundColour);
    }
    // The active language's clip, else the module's own.
    m_ctlAnimation.Open(snc_AnimationId);

    LXC::ILxCommonPtr& xoKernel = m_pTreeHandler->rxo_GetKernel();
    ILxTermbasePtr xoTermbase = m_pWizard->xo_GetTermbase();
    xoKernel->SetTermbase(xoTermbase->GetTermbaseInfo(m_pWizard->co_GetTermbaseName()));
    return TRUE;
}

void CQ_WizardProcess::v_ApplyTitleFont() {
    v_SetControlFont(IDC_PROCESS_TITLE, m_pTitleFont);
}

void CQ_WizardProcess::v_FocusNext() {
    m_pWizard->SetFocus();
    m_pWizard->v_SetFocus(CQ_BaseWizard::snc_NextButton);
}

void CQ_WizardProcess::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_SetFocus(CQ_BaseWizard::snc_NextButton);
    if (m_bStarted) {
        // Shown again (Back on the finish page): the run is not repeated.
        m_pWizard->v_EnableButtons(TRUE, FALSE, TRUE);
    } else {
        v_StartRun();
    }
    v_FocusNext();
}

void CQ_WizardProcess::v_StartRun() {
    m_bStarted = TRUE;
    m_ctlAnimation.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
    // The engine prints the definition's name in the log header.
    p_GetExportData()->v_SetDefinitionName(&m_pWizard->rco_GetDefinitionName());
    m_pKernel->v_SetTreeHandler(m_pTreeHandler);
    // Registered before the start, so that a message spoken while the run starts arrives too.
    m_pKernel->vv_AddListener(static_cast<CQ_Forum*>(this));
    v_FocusNext();
    try {
        if (!m_pKernel->b_StartExport(FALSE)) {
            // An empty termbase: the engine has told the user.
            m_pWizard->v_CancelDialog();
            return;
        }
    } catch (const _com_error& error) {
        v_OnStartRefused(error);
        return;
    }
    if (m_ctlProgress.n_GetPercent() < 100) {
        m_pWizard->v_EnableButtons(FALSE, FALSE, TRUE);
    }
}

void CQ_WizardProcess::v_OnStartRefused(const _com_error& error) {
    // The run never began: the page is as before its first show, and the next show starts a
    // run on a fresh engine.
    m_bStarted = FALSE;
    m_ctlAnimation.Stop();
    m_ctlAnimation.Seek(0);
    m_coStartRefusal = CQ_UString(static_cast<const char16_t*>(error.Description()));
    if (m_coStartRefusal.b_IsEmpty()) {
        m_coStartRefusal = CQ_UString(error.ErrorMessage());
    }
    m_nMendPage = n_PageToMend(m_pKernel->n_GetStartRefusal());
    m_pWizard->v_RenewKernel();
    m_pWizard->v_EnableButtons(FALSE, FALSE, TRUE);
    // Told, and led back, once the wizard has finished showing this page.
    PostMessage(snc_StartRefusedMessage, 0, 0);
}

int CQ_WizardProcess::n_PageToMend(CQ_Kernel::et_StartRefusal eRefusal) const {
    int nPage = ec_PageExportSettings;
    if (eRefusal == CQ_Kernel::ec_RefusedOrderStylesheet) {
        nPage = ec_PageFieldSelection;
    } else if (eRefusal == CQ_Kernel::ec_RefusedTextStylesheet) {
        nPage = ec_PageCustomOptions;
    }
    // The settings page is on in every wizard that runs an export.
    return m_pWizard->b_IsPageEnabled(nPage) ? nPage : ec_PageExportSettings;
}

LRESULT CQ_WizardProcess::OnStartRefused(WPARAM, LPARAM) {
    AfxMessageBox(m_coStartRefusal.qcuz_Get(), MB_OK | MB_ICONEXCLAMATION);
    m_pWizard->v_GoToPage(m_nMendPage);
    return 0;
}

void CQ_WizardProcess::vv_Listen(CQ_Forum*, unsigned int uMessage, va_list args) {
    // Only the window is touched here: the page acts when its window takes the message.
    LPARAM nPercent = 0;
    if (uMessage == CQ_Kernel::ec_MsgProgress) {
        nPercent = va_arg(args, int);
    }
    PostMessage(snc_EngineMessage, uMessage, nPercent);
}

LRESULT CQ_WizardProcess::OnEngineMessage(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
        case CQ_Kernel::ec_MsgProgress:
            m_ctlProgress.v_SetPercent(static_cast<unsigned int>(std::max<LPARAM>(lParam, 0)));
            break;
        case CQ_Kernel::ec_MsgFinished:
            v_OnRunFinished();
            break;
        case CQ_Kernel::ec_MsgClose:
            v_OnRunEnded();
            break;
        default:
            break;
    }
    return 0;
}

void CQ_WizardProcess::v_OnRunFinished() {
    m_ctlProgress.v_SetPercent(100);
    m_ctlAnimation.Stop();
    m_ctlAnimation.Seek(0);
    m_pWizard->v_EnableButtons(TRUE, FALSE, FALSE);
    v_FocusNext();
}

void CQ_WizardProcess::v_OnRunEnded() {
    if (m_pKernel->rco_GetRunFailure().b_IsEmpty()) {
        m_pWizard->v_CloseWizard();  // a cancelled run has ended
        return;
    }
    // An error ended the run: the user learns why, and keeps the definition made on the pages,
    // which Finish still saves.
    AfxMessageBox(m_pKernel->co_GetRunProblems().qcuz_Get(), MB_OK | MB_ICONEXCLAMATION);
    m_pWizard->v_EnableButtons(TRUE, FALSE, TRUE);
    v_FocusNext();
}

BOOL CQ_WizardProcess::vb_OnCancel() {
    if (m_ctlProgress.n_GetPercent() >= 100) {
        return CQ_Page::vb_OnCancel();
    }
    // Holds the run while the question is on screen; FALSE either way, the wizard stays open
    // until the engine ends a cancelled run.
    return m_pKernel->b_AskCancel();
}

UINT CQ_WizardProcess::vn_GetDialogID() {
    return IDD_PROCESS;
}

CQ_UString CQ_WizardProcess::vco_GetHelpTopic() {
    return LXExportWizard_ProcesstheExport;
}
