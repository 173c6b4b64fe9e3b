#include <wizard/CQ_Order.h>

#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_Order::CQ_Order(CQ_PageHandler* pPageHandler, CQ_Kernel* pKernel, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_FIELD_SELECTION, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    // The wizard's engine is not kept: the page works with the kernel object of its tree.
    static_cast<void>(pKernel);
}

CQ_Order::~CQ_Order() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_Order, CQ_Page)
END_MESSAGE_MAP()

BOOL CQ_Order::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    return TRUE;
}

void CQ_Order::v_ApplyTitleFont() {
    v_SetControlFont(IDC_ORDER_TITLE, m_pTitleFont);
}

void CQ_Order::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_ORDER_DESCRIPTION, IDS_ORDER_DESCRIPTION);
    v_SetTextFromResource(IDC_ORDER_EXPLANATION, IDS_ORDER_EXPLANATION);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_EnableButtons(TRUE, TRUE, TRUE);
    GetDlgItem(IDC_ORDER_TREE)->SetFocus();
}

UINT CQ_Order::vn_GetDialogID() {
    return IDD_FIELD_SELECTION;
}

CQ_UString CQ_Order::vco_GetHelpTopic() {
    return LXExportWizard_PartialCustomExportFieldSelection;
}
