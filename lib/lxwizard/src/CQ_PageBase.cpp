/*
 * Supplies the neutral defaults of a wizard page: the questions answer TRUE and the notices do
 * nothing, so a page overrides just what it needs.
 */
#include <lxwizard/CQ_PageBase.h>

CQ_PageBase::CQ_PageBase(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CQ_PageBase::~CQ_PageBase() = default;

BEGIN_MESSAGE_MAP(CQ_PageBase, CDialog)
END_MESSAGE_MAP()

const CFont* CQ_PageBase::pco_CreateFont(int nSize, HFONT hBaseFont) const {
    LOGFONT font;
    CFont::FromHandle(hBaseFont ? hBaseFont : lxmfc::GetSystemDefaultFont())->GetLogFont(&font);
    // A negative height asks for the character height without internal leading, so nSize 12
    // becomes -12. The caller owns the returned font.
    font.lfHeight = -nSize;
    font.lfWidth = 0;
    font.lfWeight = FW_BOLD;
    auto* pFont = new CFont();
    pFont->CreateFontIndirect(&font);
    return pFont;
}

void CQ_PageBase::v_SetControlFont(int nID, const CFont* pFont) {
    CWnd* pControl = GetDlgItem(nID);
    if (pControl && pFont) {
        // The control does not copy the font, so pFont must outlive its use there.
        pControl->SetFont(CFont::FromHandle(pFont->GetSafeHandle()), TRUE);
    }
}

void CQ_PageBase::vv_OnKickIdle() {}

BOOL CQ_PageBase::vb_OnNext() {
    return TRUE;
}

BOOL CQ_PageBase::vb_OnBack() {
    return TRUE;
}

BOOL CQ_PageBase::vb_OnCancel() {
    return TRUE;
}

void CQ_PageBase::vv_ScreenToItem(HTREEITEM) {}

void CQ_PageBase::vv_ItemToScreen(HTREEITEM) {}

void CQ_PageBase::vv_AddedChild(HTREEITEM) {}

void CQ_PageBase::vv_RemovedChild(HTREEITEM) {}

BOOL CQ_PageBase::vb_OnDeleteItem(HTREEITEM) {
    return TRUE;
}

BOOL CQ_PageBase::vb_OnBeforeInsertItem(HTREEITEM) {
    return TRUE;
}
