#pragma once
// Windows. A CWnd is attached to a window (its handle, HWND); several CWnd objects may be
// attached to the same window, as a dialog's control and the member a page binds to it with
// DDX_Control. The window layer keeps one permanent object per window (FromHandle), which is
// what GetDlgItem answers. All calls but PostMessage belong on the window's own thread.

#include <mfc/messages.h>
#include <mfc/msgmap.h>
#include <mfc/types.h>

#include <memory>
#include <string>

class CDataExchange;
class CFont;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The permanent object of a window; nullptr for nullptr.
    static CWnd* FromHandle(HWND hWnd);
    BOOL Attach(HWND hWnd);
    // Attaches this object to the control `nID` of `pParent`.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    virtual BOOL DestroyWindow();

    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    // Changes the window's styles; a control takes up the ones it can change while it exists
    // (a tree view's TVS_CHECKBOXES). Answers whether the styles changed.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    void SetWindowText(const char16_t* text);
    void GetWindowText(std::u16string& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, const char16_t* text);
    int GetDlgItemText(int nID, std::u16string& text) const;

    // Both answer whether the window was disabled / visible before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // Answers the window that had the focus.
    CWnd* SetFocus();
    static CWnd* GetFocus();

    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // Rectangles in pixels: the window's in screen coordinates, the client area from (0, 0).
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(POINT* point) const;
    // Place and size in the parent's client coordinates.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL bRepaint = TRUE);

    // Check boxes and radio buttons of this dialog by id (states BST_*).
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    // Checks nIDCheckButton and clears every other button of the id range.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The first checked button of the range, 0 when none is.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    // Queues the message for the window's thread and returns at once; callable from any
    // thread, also while the window goes away or after it has ended (then the message is
    // dropped), as long as this object lives. Messages posted to a window arrive in the order
    // posted.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Handles the message now, on the calling (the window's) thread.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Moves data between the controls and the members DoDataExchange binds; FALSE when a
    // value did not validate.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The window's widget tree, for the layer's own helpers (tests, pictures).
    HWND m_hWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Every message to the window: the message map first, then the defaults below.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Offers a control's notification to the control first (OnChildNotify), then to the map.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification this window sent to its parent, reflected back: TRUE when the window's
    // map handled it for good (ON_NOTIFY_REFLECT, or ON_NOTIFY_REFLECT_EX answering TRUE).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()

private:
    friend struct HWND__;
    friend class CDialog;
    friend class CDataExchange;
    // Keeps the window's state alive while any CWnd is attached to it.
    std::shared_ptr<HWND__> m_window;
};

// The application's main window: the modal dialog shown on top, or null while no window is.
CWnd* AfxGetMainWnd();
