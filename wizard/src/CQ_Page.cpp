/*
 * Gives the wizard's pages their common ground: ownership of a tree handler, the way to the
 * definition data, and small helpers that reach controls by id. Pages set their page handler
 * first, since the data is found through it.
 */
#include <definition/CQ_ExportData.h>
#include <lxwizard/CQ_PageHandler.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/font.h>
#include <mfc/resources.h>
#include <wizard/CQ_Page.h>

CQ_Page::CQ_Page(UINT nIDTemplate, CWnd* pParent) : CQ_PageBase(nIDTemplate, pParent) {}

CQ_Page::~CQ_Page() {
    delete m_pTreeHandler;
}

BEGIN_MESSAGE_MAP(CQ_Page, CQ_PageBase)
END_MESSAGE_MAP()

void CQ_Page::v_SetTreeHandler(CQ_TreeHandler* pTreeHandler) {
    // Setting the same handler again must not delete it, as the page would keep a dead pointer. A
    // different one replaces and deletes the old.
    if (pTreeHandler != m_pTreeHandler) {
        delete m_pTreeHandler;
        m_pTreeHandler = pTreeHandler;
    }
}

CQ_ExportData* CQ_Page::p_GetExportData() const {
    // Null until a page handler is set, so callers that may run earlier have to check.
    if (!m_pPageHandler) {
        return nullptr;
    }
    // The wizard hands the page handler a CQ_ExportData, and only that.
    return const_cast<CQ_ExportData*>(
        static_cast<const CQ_ExportData*>(m_pPageHandler->pco_GetPageData()));
}

BOOL CQ_Page::b_SortedByIndex(const CQ_ExportData& data) {
    // The answer alone counts; the language and locale are fetched because the call asks for them.
    CQ_UString coLanguage;
    CQ_UString coLocale;
    return data.b_GetSortLang(&coLanguage, &coLocale);
}

void CQ_Page::v_EnableControl(int nID, BOOL bEnable) {
    if (CWnd* pControl = GetDlgItem(nID)) {
        pControl->EnableWindow(bEnable);
    }
}

BOOL CQ_Page::b_ControlHasText(int nID) const {
    const CWnd* pControl = GetDlgItem(nID);
    // A control that does not exist counts as one without text.
    return pControl && pControl->GetWindowTextLength() > 0;
}

void CQ_Page::v_SetTextFromResource(int nID, UINT nStringID) {
    SetDlgItemText(nID, lxmfc::LoadResourceString(nStringID).c_str());
}

HFONT CQ_Page::sh_GetSystemFont() {
    return lxmfc::GetSystemDefaultFont();
}
