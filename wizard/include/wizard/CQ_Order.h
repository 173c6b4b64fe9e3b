#pragma once
// The field selection page: the fields a partial or custom export writes, as a field tree that
// the user builds from the termbase definition with the tree's right-click menu and arranges
// by drag and drop. Next stores the tree as the field selection and as the custom format's
// tree, and the field-selection stylesheet the kernel object makes from it; Back stores the
// tree alone.

#include <basis/CQ_UString.h>
#include <lxwizard/CQ_MyTreeCtrl.h>
#include <wizard/CQ_Page.h>

class CQ_Order : public CQ_Page {
public:
    CQ_Order(CQ_PageHandler* pPageHandler, CQ_Kernel* pKernel, CQ_ExportWizard* pWizard);
    ~CQ_Order() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnBack() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }
    // A new item gets its locale (languages), its check box and the default formatting.
    void vv_AddedChild(HTREEITEM hItem) override;

    CQ_MyTreeCtrl& rco_GetTree() { return m_ctlTree; }
    BOOL b_TreeFromOrderObject() const { return m_bTreeFromOrderObject; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    void v_LoadTree();
    void v_InitTree();
    // The tree from m_coTextObjectShown, with the check boxes it holds.
    void v_LoadTextObject();
    // The tree's XML as the definition's TextObject, and as the one this page shows.
    void v_StoreTextObject(const CQ_UString& coTree);

    CQ_MyTreeCtrl m_ctlTree;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
    BOOL m_bTreeFromOrderObject = TRUE;
    // The definition's TextObject as this page last loaded or stored it.
    CQ_UString m_coTextObjectShown;
};
