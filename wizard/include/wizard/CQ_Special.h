#pragma once
// The custom export's general options page: for every item of the custom format's field tree
// the texts written before and after its structure, its field label and its contents, and
// whether label and contents are exported. Next stores the tree and the custom-format
// stylesheet made from it; Preview shows the termbase's sample entry in that format.
// The page leaves the wizard's buttons as they are.

#include <lxwizard/CQ_MyTreeCtrl.h>
#include <mfc/button.h>
#include <msxml/msxml.h>
#include <wizard/CQ_Page.h>

class CQ_Special : public CQ_Page {
public:
    // The message OnClickTree posts: wParam the item, lParam its check state at the click.
    static constexpr UINT snc_CheckChanged = WM_USER + 1;

    CQ_Special(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_Special() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnBack() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }
    // The controls into the item, and the item into the controls.
    void vv_ScreenToItem(HTREEITEM hItem) override;
    void vv_ItemToScreen(HTREEITEM hItem) override;

    // The stylesheet just made with its EncloseCrossReference template completed.
    static _bstr_t v_UpdateCrossReferenceTemplate(const _bstr_t& bstrStylesheet);

    CQ_MyTreeCtrl& rco_GetTree() { return m_ctlTree; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnExportFieldLabel();
    afx_msg void OnExportFieldContents();
    afx_msg void OnClickTree(NMHDR* pHeader, LRESULT* pResult);
    afx_msg LRESULT OnCheckChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void v_OnPreview();

    DECLARE_MESSAGE_MAP()

private:
    void v_LoadTree();
    void v_LoadDummyEntry();
    BOOL b_IsExportType291() const;
    BOOL b_IsRtfCustomExport() const;
    void v_ApplyTitleFont();
    void v_EnableItemControls(BOOL bEnable);
    void v_EnableContentsControls(BOOL bEnable);
    // Steps shared by Next, Back and the preview: the selected item saved, the check boxes
    // into the items, the tree's XML form.
    CQ_UString co_SaveTree();

    CButton m_btnExportFieldLabel;
    CButton m_btnExportFieldContents;
    CQ_MyTreeCtrl m_ctlTree;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
    BOOL m_bTreeLoaded = FALSE;
    // The item whose values the controls show; null before one is shown and after a reload.
    HTREEITEM m_hShownItem = nullptr;
    MSXML2::IXMLDOMDocument2Ptr m_xoSampleEntry;
};
