#pragma once
// Dialogs made from the DIALOGEX templates of the current resource module (falling back to
// the module's own): modal (DoModal) or as a child page inside another window (Create).
// Positions are dialog units converted with the template font's average character size.
// Escape and the window's close button send IDCANCEL; Enter presses the default push button
// (IDOK when the dialog has none).

#include <mfc/dialog_template.h>
#include <mfc/messagebox.h>
#include <mfc/window.h>

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the dialog and runs its loop until EndDialog; answers the value given to
    // EndDialog, or -1 when the dialog cannot be made (no template, no window support).
    virtual INT_PTR DoModal();
    // Makes the dialog without a loop of its own: as a child of pParentWnd when the template
    // has WS_CHILD (a page), otherwise as a window of its own. Visible when the template has
    // WS_VISIBLE.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Called once the controls exist: binds them (UpdateData(FALSE)) and answers TRUE.
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);

    UINT GetTemplateId() const { return m_nIDTemplate; }

    UINT m_nIDHelp = 0;

protected:
    virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnOKCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend struct HWND__;
    BOOL CreateWindowFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool modal);
    int m_nModalResult = -1;
    bool m_bEndRequested = false;
};

namespace lxmfc {

// The dialog template `id` of the current resource module, else of the module's own.
const DialogTemplate* FindDialogTemplate(UINT id);

}  // namespace lxmfc
