#pragma once
// A page of a wizard: a child dialog on a template of its own that the wizard (CQ_BaseWizard)
// creates in its page area the first time the page is shown, and asks before it moves on.
//
// The wizard calls the slots below. Every page gives the five without a body: vv_ShowPage
// shows or hides the page (and on SW_SHOW brings it up to date), vn_GetDialogID answers its
// template, vco_GetHelpTopic the topic its Help button shows, and vv_SetPageState and
// vi_GetPageState keep the wizard's integer for the page. The others answer as a page that
// has nothing to check: Next, Back and Cancel may go on.

#include <basis/CQ_UString.h>
#include <mfc/dialog.h>
#include <mfc/font.h>

// A tree control's item; the tree slots name the item the tree handler worked on.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

class CQ_PageBase : public CDialog {
public:
    CQ_PageBase(UINT nIDTemplate, CWnd* pParent);
    ~CQ_PageBase() override;

    // A new title font: the face of hBaseFont (the system default font when null), bold, with
    // characters nSize pixels high (the pages ask for 16, 18 or 24). The caller deletes it,
    // after the windows that use it.
    const CFont* pco_CreateFont(int nSize, HFONT hBaseFont) const;

    virtual void vv_ShowPage(int nCmdShow) = 0;
    virtual UINT vn_GetDialogID() = 0;
    virtual CQ_UString vco_GetHelpTopic() = 0;
    // The wizard has handled a button and waits for the user.
    virtual void vv_OnKickIdle();
    // TRUE lets the wizard go on to the next enabled page (or end on the last one).
    virtual BOOL vb_OnNext();
    // TRUE lets the wizard go back to the previous enabled page.
    virtual BOOL vb_OnBack();
    // TRUE lets the wizard end as cancelled.
    virtual BOOL vb_OnCancel();
    virtual void vv_SetPageState(int nState) = 0;
    virtual int vi_GetPageState() = 0;

    // The tree handler's callbacks for a page that shows a field tree.
    // The controls' values are to be written into the item (before it loses the selection).
    virtual void vv_ScreenToItem(HTREEITEM hItem);
    // The item's values are to be shown in the controls (it was selected).
    virtual void vv_ItemToScreen(HTREEITEM hItem);
    virtual void vv_AddedChild(HTREEITEM hItem);
    virtual void vv_RemovedChild(HTREEITEM hItem);
    // TRUE lets the item be deleted.
    virtual BOOL vb_OnDeleteItem(HTREEITEM hItem);
    // TRUE lets a child be inserted under the item.
    virtual BOOL vb_OnBeforeInsertItem(HTREEITEM hParent);

    // Sets pFont on control nID of the page and redraws it; nothing when either is missing.
    void v_SetControlFont(int nID, const CFont* pFont);

    DECLARE_MESSAGE_MAP()
};
