/*
 * Shows a text in a modal dialog; it is copied into the control as the window shows, so set it
 * before DoModal.
 */
#include <resources/resource.h>
#include <wizard/CQ_Preview.h>

CQ_Preview::CQ_Preview(CWnd* pParent) : CDialog(IDD_PREVIEW, pParent) {}

CQ_Preview::~CQ_Preview() = default;

BEGIN_MESSAGE_MAP(CQ_Preview, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void CQ_Preview::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    SetDlgItemText(IDC_PREVIEW_TEXT, m_text.qcuz_Get());
}
