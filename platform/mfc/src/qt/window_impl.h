#pragma once
// The state behind a window handle: its widget, its place among its parent's controls, its
// font, and the queue of messages posted to it. Private to the window layer.

#include <mfc/dialog_template.h>
#include <mfc/window.h>

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QFont;

namespace lxmfc {

// What a control widget offers beyond QWidget: its window text.
class ControlWidget {
public:
    virtual ~ControlWidget() = default;
    virtual void SetWindowText(const QString& text) = 0;
    virtual QString WindowText() const = 0;
    // The window's styles changed (ModifyStyle).
    virtual void StyleChanged() {}
};

// The widget property that leads from a widget to its window handle.
inline constexpr const char* kHandleProperty = "lxmfc.hwnd";

// Where the mouse was at the last mouse message a control received (GetMessagePos).
void SetMessagePos(const QPoint& screen);

QString ToQString(std::u16string_view text);
std::u16string ToU16(const QString& text);

// An exception cannot pass through Qt's event loop. A message handler called from the loop
// that raises one has it kept here; the innermost modal dialog then ends and its DoModal
// raises it again, so it reaches the code that showed the dialog. A loop opened inside a
// handler (a modal dialog, a message box) is a loop of its own: NestedLoop marks it.
class NestedLoop {
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

private:
    int m_nSavedDepth;
};
// Whether a handler left an exception in the loop of the calling thread; raises it if so.
bool HasHandlerError();
void RethrowHandlerError();

}  // namespace lxmfc

struct HWND__ : std::enable_shared_from_this<HWND__> {
    HWND__();
    ~HWND__();

    // Sends the message to the object that handles the window's messages.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // A control tells its parent (WM_COMMAND with its id and the code).
    void NotifyParent(UINT code);
    void Post(UINT message, WPARAM wParam, LPARAM lParam);
    // Destroys the widgets of this window and its controls; the handle stays valid (dead).
    void Destroy();
    bool IsAlive() const { return !widget.isNull() && !dead; }

    HWND__* FindChild(int childId) const;

    // Qt's side.
    QPointer<QWidget> widget;
    lxmfc::ControlWidget* control = nullptr;
    bool dead = false;

    // Windows' side.
    CWnd* handler = nullptr;             // the permanent object
    std::unique_ptr<CWnd> ownedHandler;  // the layer made it (a control)
    HWND__* parent = nullptr;
    std::vector<std::shared_ptr<HWND__>> children;  // in template order
    // Dialogs made as pages inside this window; they go with it.
    std::vector<std::weak_ptr<HWND__>> pages;
    int id = lxmfc::kStaticControlId;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string className;
    HFONT font = nullptr;
    // Dialog units to pixels, for dialogs (from their font).
    int baseUnitX = 0;
    int baseUnitY = 0;
    bool isDialog = false;
    const lxmfc::DialogTemplate* dialogTemplate = nullptr;
    // The font a dialog's template names, which its controls share.
    std::shared_ptr<HFONT__> templateFont;

    // Posted messages, taken on the window's thread in the order posted.
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::mutex postMutex;
    // Receives the wake-ups of posted messages on the window's thread; set while the window
    // lives, read under postMutex.
    QObject* postTarget = nullptr;
    std::deque<Posted> posted;
    bool postScheduled = false;

    // Makes the receiver of posted messages (on the window's thread).
    void MakePostTarget();
    void DeliverOnePosted();

private:
    void WakeLocked();
};

namespace lxmfc {

// The handle's shared owner.
std::shared_ptr<HWND__> SharedHandle(HWND hWnd);
// Attaches `wnd` as the handler object of the window.
void AttachHandler(CWnd& wnd, const std::shared_ptr<HWND__>& window);

}  // namespace lxmfc
