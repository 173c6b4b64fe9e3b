/*
 * Carries CWnd and its window handles on Qt widgets. A message reaches HWND__::Dispatch, directly
 * or through the posted queue, and goes on to the handler's WindowProc, which sorts it into the
 * message maps. Each handle holds its widget, its children and a pointer to the CWnd that handles
 * it now; CWnd objects share ownership of the handle, so it outlives its widget and is then merely
 * marked dead. The queue and the dead flag are guarded by postMutex, since posts may come from
 * other threads. Exceptions from handlers are kept per thread until RethrowHandlerError, as they
 * must not pass through Qt's event loop.
 */
#include <mfc/ddx.h>
#include <mfc/font.h>
#include <mfc/styles.h>
#include <mfc/window.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <exception>
#include <utility>

#include <atomic>

#include "controls.h"
#include "font_impl.h"
#include "window_impl.h"

namespace lxmfc {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

namespace {
// Both coordinates sit in one atomic word, so a reader never gets x of one message with y of
// another.
std::atomic<DWORD> g_messagePos{0};
}  // namespace

void SetMessagePos(const QPoint& screen) {
    // Each coordinate keeps its low 16 bits, x in the low word: (-1, 5) is stored as 0x0005FFFF.
    g_messagePos = static_cast<DWORD>(MAKELPARAM(screen.x(), screen.y()));
}

// The handle must already be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<HWND__> SharedHandle(HWND hWnd) {
    return hWnd ? hWnd->shared_from_this() : nullptr;
}

void AttachHandler(CWnd& wnd, const std::shared_ptr<HWND__>& window) {
    // Attach fills only an empty handler, so the next line replaces whatever handler was there.
    wnd.Attach(window.get());
    window->handler = &wnd;
}

namespace {

// The window of a widget: the nearest widget up the tree that has a handle.
HWND__* HandleOfWidget(QWidget* widget) {
    // Focus often sits on an inner widget without a handle, such as the edit field of a combo box;
    // the walk up finds the control around it.
    for (; widget; widget = widget->parentWidget()) {
        const QVariant handle = widget->property(kHandleProperty);
        if (handle.isValid()) {
            return reinterpret_cast<HWND__*>(handle.value<quintptr>());
        }
    }
    return nullptr;
}

}  // namespace
}  // namespace lxmfc

using lxmfc::ToQString;
using lxmfc::ToU16;

DWORD GetMessagePos() {
    return lxmfc::g_messagePos.load();
}

HWND__::HWND__() = default;

HWND__::~HWND__() {
    // Does nothing if the window was destroyed earlier, as Destroy returns at once on a dead
    // handle.
    Destroy();
}

namespace lxmfc {
namespace {

// Handlers running on this thread since its innermost loop called one.
thread_local int t_nHandlerDepth = 0;
// The first exception that escaped an outermost handler, held until RethrowHandlerError takes it.
thread_local std::exception_ptr t_handlerError;

}  // namespace

// A handler that opens a loop has a depth of at least 1, yet messages from that loop are called by
// Qt and not by the handler. Starting again at 0 makes Dispatch catch their exceptions; the
// destructor puts the old depth back. Objects must therefore end in reverse order of their
// creation.
NestedLoop::NestedLoop() : m_nSavedDepth(t_nHandlerDepth) {
    t_nHandlerDepth = 0;
}

NestedLoop::~NestedLoop() {
    t_nHandlerDepth = m_nSavedDepth;
}

bool HasHandlerError() {
    return static_cast<bool>(t_handlerError);
}

void RethrowHandlerError() {
    if (t_handlerError) {
        // The slot is emptied before the throw, so an error is reported once and a later one can
        // be stored.
        std::rethrow_exception(std::exchange(t_handlerError, nullptr));
    }
}

void EndInnermostModalDialog();

}  // namespace lxmfc

// Calls the handler at once, on the caller's thread, and answers 0 when there is no handler or the
// window is dead. Only the outermost call catches exceptions: a nested one lets them reach the
// handler that sent the message, which may deal with them itself.
LRESULT HWND__::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!handler || dead) {
        return 0;
    }
    // The handler may end the window while it handles the message.
    const std::shared_ptr<HWND__> keep = shared_from_this();
    // A guard object, so that the count also drops when the handler throws.
    struct Depth {
        Depth() { ++lxmfc::t_nHandlerDepth; }
        ~Depth() { --lxmfc::t_nHandlerDepth; }
    };
    if (lxmfc::t_nHandlerDepth > 0) {
        // Called by another handler: an exception goes back to it.
        const Depth depth;
        return handler->WindowProc(message, wParam, lParam);
    }
    try {
        const Depth depth;
        return handler->WindowProc(message, wParam, lParam);
    } catch (...) {
        // A later error is often a result of the first, so the first is kept.
        if (!lxmfc::t_handlerError) {
            lxmfc::t_handlerError = std::current_exception();
        }
        lxmfc::EndInnermostModalDialog();
        return 0;
    }
}

// Packs the control's id into the low word and the code into the high word: id 5 with code 2 gives
// 0x00020005. CWnd::OnCommand takes it apart again.
void HWND__::NotifyParent(UINT code) {
    if (parent && !dead) {
        parent->Dispatch(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                         reinterpret_cast<LPARAM>(this));
    }
}

namespace {

constexpr QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::User + 0x4C58);

// Wakes the window thread for posted messages. The hand-over itself goes through the
// window's mutex: the receiver takes it before it looks at anything a poster wrote, event
// included, so the order of the threads is one the thread checker can see.
class PostedMessageReceiver : public QObject {
public:
    explicit PostedMessageReceiver(HWND__& window) : m_window(window) {}

    // The window went (on this thread): whatever still arrives is only Qt's.
    void Detach() { m_detached = true; }

    bool event(QEvent* event) override {
        if (m_detached) {
            return QObject::event(event);
        }
        bool posted = false;
        {
            std::lock_guard lock(m_window.postMutex);
            posted = event->type() == kPostedMessageEvent;
        }
        if (!posted) {
            return QObject::event(event);
        }
        // The lock above has ended with its block, as DeliverOnePosted takes the same mutex.
        m_window.DeliverOnePosted();
        return true;
    }

private:
    HWND__& m_window;
    bool m_detached = false;
};

}  // namespace

// Qt delivers events on the thread where the receiver was created, so this must run on the
// window's thread.
void HWND__::MakePostTarget() {
    std::lock_guard lock(postMutex);
    postTarget = new PostedMessageReceiver(*this);
}

// The caller holds postMutex and has seen that postTarget is set. Qt takes over the event and
// deletes it.
void HWND__::WakeLocked() {
    QCoreApplication::postEvent(postTarget, new QEvent(kPostedMessageEvent));
}

// May be called from any thread. At most one wake-up is on its way: three posts in a row queue
// three messages but send one event, and DeliverOnePosted sends the next ones itself. Posts to a
// dead window are dropped silently.
void HWND__::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(postMutex);
    if (dead || !postTarget) {
        return;
    }
    posted.push_back({message, wParam, lParam});
    if (!postScheduled) {
        postScheduled = true;
        WakeLocked();
    }
}

void HWND__::DeliverOnePosted() {
    Posted next{};
    {
        std::lock_guard lock(postMutex);
        if (posted.empty() || dead) {
            postScheduled = false;
            return;
        }
        next = posted.front();
        posted.pop_front();
        // One message per event, so that a handler that opens a loop of its own (a message
        // box) still receives the messages that follow, in order.
        if (posted.empty()) {
            // Cleared before the handler runs, so a message it posts sends a fresh wake-up.
            postScheduled = false;
        } else {
            WakeLocked();
        }
    }
    // Outside the lock, because the handler may post to this window or destroy it, and both take
    // postMutex.
    Dispatch(next.message, next.wParam, next.lParam);
}

// Ends the window for good; a second call does nothing. The handle itself remains for those who
// still share it. The order matters: first no more messages, then children and pages, then the
// widget, and last the list of children.
void HWND__::Destroy() {
    {
        std::lock_guard lock(postMutex);
        if (dead) {
            return;
        }
        // Set under the lock, so a post from another thread either comes before and is cleared
        // below, or sees the flag and is dropped.
        dead = true;
        posted.clear();
        // Later, as a posted message may be being handled through it right now.
        if (postTarget) {
            static_cast<PostedMessageReceiver*>(postTarget)->Detach();
            postTarget->deleteLater();
        }
        postTarget = nullptr;
    }
    for (const auto& child : children) {
        child->Destroy();
    }
    // Pages are held weakly, so some may already be gone.
    for (const auto& page : pages) {
        if (const std::shared_ptr<HWND__> alive = page.lock()) {
            alive->Destroy();
        }
    }
    pages.clear();
    // The members are cleared before the delete, so code that runs while the widget is being
    // destroyed no longer finds it here.
    QWidget* doomed = widget.data();
    widget.clear();
    control = nullptr;
    delete doomed;
    // The controls' own objects go with the dialog; members bound to them keep their handles.
    for (const auto& child : children) {
        child->ownedHandler.reset();
    }
    children.clear();
}

// Searches direct children only. If several share an id, the first in the list wins.
HWND__* HWND__::FindChild(int childId) const {
    for (const auto& child : children) {
        if (child->id == childId) {
            return child.get();
        }
    }
    return nullptr;
}

// --- CWnd

CWnd::CWnd() = default;

// Only the current handler has anything to undo. If another object has taken the window over
// since, it is left alone.
CWnd::~CWnd() {
    if (!m_window || m_window->handler != this) {
        return;
    }
    if (m_window->isDialog && !m_window->ownedHandler) {
        // The dialog object itself: its window goes with it.
        m_window->handler = nullptr;
        // The handler is cleared first: the derived part of this object is already gone, so no
        // message sent during the teardown may reach it.
        m_window->Destroy();
    } else {
        // A member bound to a control hands the control back to the layer's own object.
        m_window->handler = m_window->ownedHandler.get();
    }
}

// Gives whichever object handles the window now: a bound member if there is one, else the layer's
// own. Null for a null handle or one without a handler.
CWnd* CWnd::FromHandle(HWND hWnd) {
    return hWnd ? hWnd->handler : nullptr;
}

BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd) {
        return FALSE;
    }
    // The shared pointer keeps the handle object in memory, so the raw m_hWnd stays valid to ask
    // even after the window is destroyed.
    m_window = lxmfc::SharedHandle(hWnd);
    m_hWnd = hWnd;
    if (!hWnd->handler) {
        hWnd->handler = this;
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent || !pParent->m_hWnd) {
        return FALSE;
    }
    HWND__* child = pParent->m_hWnd->FindChild(static_cast<int>(nID));
    if (!child) {
        return FALSE;
    }
    // Attach leaves an existing handler in place, hence the explicit assignment after it.
    Attach(child);
    child->handler = this;  // the bound member now handles the control's messages
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_window) {
        return FALSE;
    }
    // The handle is kept, so later calls find a dead window rather than a dangling pointer, and a
    // second DestroyWindow still returns TRUE.
    m_window->Destroy();
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    if (!m_hWnd) {
        return FALSE;
    }
    const DWORD before = m_hWnd->style;
    // Removal comes first, so a bit named in both ends up set: style 6, remove 2, add 3 gives 4 |
    // 3 = 7.
    m_hWnd->style = (before & ~dwRemove) | dwAdd;
    // FALSE also means that nothing changed; the control is then not told.
    if (m_hWnd->style == before) {
        return FALSE;
    }
    if (m_hWnd->IsAlive() && m_hWnd->control) {
        m_hWnd->control->StyleChanged();
    }
    return TRUE;
}

int CWnd::GetDlgCtrlID() const {
    return m_hWnd ? m_hWnd->id : 0;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return m_hWnd ? FromHandle(m_hWnd->FindChild(nID)) : nullptr;
}

CWnd* CWnd::GetParent() const {
    return m_hWnd ? FromHandle(m_hWnd->parent) : nullptr;
}

void CWnd::SetWindowText(const char16_t* text) {
    if (!m_hWnd || !m_hWnd->IsAlive()) {
        return;
    }
    // A null pointer counts as empty text.
    const QString value = ToQString(text ? std::u16string_view(text) : std::u16string_view());
    if (m_hWnd->control) {
        m_hWnd->control->SetWindowText(value);
    } else {
        m_hWnd->widget->setWindowTitle(value);
    }
}

void CWnd::GetWindowText(std::u16string& text) const {
    text.clear();
    if (!m_hWnd || !m_hWnd->IsAlive()) {
        return;
    }
    text = ToU16(m_hWnd->control ? m_hWnd->control->WindowText() : m_hWnd->widget->windowTitle());
}

int CWnd::GetWindowTextLength() const {
    std::u16string text;
    GetWindowText(text);
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    return static_cast<int>(text.size());
}

void CWnd::SetDlgItemText(int nID, const char16_t* text) {
    if (CWnd* item = GetDlgItem(nID)) {
        item->SetWindowText(text);
    }
}

int CWnd::GetDlgItemText(int nID, std::u16string& text) const {
    text.clear();
    if (CWnd* item = GetDlgItem(nID)) {
        item->GetWindowText(text);
    }
    return static_cast<int>(text.size());
}

// Returns the former state, TRUE if the window was disabled, and not whether the call worked.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!m_hWnd || !m_hWnd->IsAlive()) {
        return FALSE;
    }
    QWidget* widget = m_hWnd->widget;
    // This attribute marks a widget disabled in its own right. isEnabled would also be false for a
    // control whose dialog is disabled, and the answer would then depend on the parent.
    const BOOL wasDisabled = widget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd && m_hWnd->IsAlive() && !m_hWnd->widget->testAttribute(Qt::WA_ForceDisabled);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_hWnd || !m_hWnd->IsAlive()) {
        return FALSE;
    }
    QWidget* widget = m_hWnd->widget;
    // isHidden tells the widget's own state, where isVisible would also ask the ancestors. A
    // control in a hidden dialog can thus count as shown.
    const bool wasShown = !widget->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    if (show != wasShown) {
        // Sent only on a real change, and before it takes effect.
        m_hWnd->Dispatch(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The handler may have destroyed the window, and the widget pointer would then dangle.
        if (m_hWnd->IsAlive()) {
            widget->setVisible(show);
        }
    }
    return wasShown ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd && m_hWnd->IsAlive() && m_hWnd->widget->isVisible();
}

CWnd* CWnd::SetFocus() {
    // Read before the focus moves, as it is the return value.
    CWnd* previous = GetFocus();
    if (m_hWnd && m_hWnd->IsAlive()) {
        QWidget* widget = m_hWnd->widget;
        if (QWidget* proxy = widget->focusProxy()) {
            widget = proxy;
        }
        widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

CWnd* CWnd::GetFocus() {
    // Without an application object there is no focus to ask for.
    if (!qApp) {
        return nullptr;
    }
    return FromHandle(lxmfc::HandleOfWidget(QApplication::focusWidget()));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    if (!m_hWnd) {
        return;
    }
    m_hWnd->font = pFont ? pFont->GetSafeHandle() : nullptr;
    if (m_hWnd->IsAlive() && m_hWnd->font) {
        m_hWnd->widget->setFont(lxmfc::QFontOf(m_hWnd->font));
        if (bRedraw) {
            m_hWnd->widget->update();
        }
    }
}

CFont* CWnd::GetFont() const {
    return m_hWnd && m_hWnd->font ? CFont::FromHandle(m_hWnd->font) : nullptr;
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) {
        return;
    }
    *rect = RECT{};
    if (m_hWnd && m_hWnd->IsAlive()) {
        QWidget* widget = m_hWnd->widget;
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        *rect = RECT{origin.x(), origin.y(), origin.x() + widget->width(),
                     origin.y() + widget->height()};
    }
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect) {
        return;
    }
    *rect = RECT{};
    // Coordinates start at 0, 0 and cover the whole widget.
    if (m_hWnd && m_hWnd->IsAlive()) {
        *rect = RECT{0, 0, m_hWnd->widget->width(), m_hWnd->widget->height()};
    }
}

void CWnd::ClientToScreen(POINT* point) const {
    if (point && m_hWnd && m_hWnd->IsAlive()) {
        const QPoint global = m_hWnd->widget->mapToGlobal(QPoint(point->x, point->y));
        *point = POINT{global.x(), global.y()};
    }
}

void CWnd::ScreenToClient(POINT* point) const {
    if (point && m_hWnd && m_hWnd->IsAlive()) {
        const QPoint local = m_hWnd->widget->mapFromGlobal(QPoint(point->x, point->y));
        *point = POINT{local.x(), local.y()};
    }
}

void CWnd::ScreenToClient(RECT* rect) const {
    if (!rect) {
        return;
    }
    // Each corner is mapped by itself. Without a live window both points, and so the rectangle,
    // stay as they were.
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (m_hWnd && m_hWnd->IsAlive()) {
        // Relative to the parent's client area for a child, to the screen for a top-level window.
        m_hWnd->widget->setGeometry(x, y, nWidth, nHeight);
        if (bRepaint) {
            m_hWnd->widget->update();
        }
    }
}

void CWnd::MoveWindow(const RECT* rect, BOOL bRepaint) {
    if (rect) {
        // Right and bottom are exclusive: {10, 20, 110, 70} gives position 10, 20 and size 100 by
        // 50.
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   bRepaint);
    }
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    if (HWND__* button = m_hWnd ? m_hWnd->FindChild(nIDButton) : nullptr) {
        lxmfc::SetButtonCheck(*button, static_cast<int>(nCheck));
    }
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    HWND__* button = m_hWnd ? m_hWnd->FindChild(nIDButton) : nullptr;
    return button ? static_cast<UINT>(lxmfc::ButtonCheck(*button)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    if (!m_hWnd) {
        return;
    }
    // Goes through the children, so gaps in the id range do no harm. An nIDCheckButton outside the
    // range clears the whole group.
    for (const auto& child : m_hWnd->children) {
        if (child->id >= nIDFirstButton && child->id <= nIDLastButton) {
            lxmfc::SetButtonCheck(*child,
                                  child->id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    if (!m_hWnd) {
        return 0;
    }
    // The lowest checked id wins; 0 means that none is checked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (HWND__* button = m_hWnd->FindChild(id)) {
            if (lxmfc::ButtonCheck(*button) == BST_CHECKED) {
                return id;
            }
        }
    }
    return 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_window is set on the window's thread before any other thread learns of the window,
    // and stays until the object goes.
    if (!m_window) {
        return FALSE;
    }
    // Post drops messages for a dead window without a word, so TRUE doesn't promise delivery.
    m_window->Post(message, wParam, lParam);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the handler before it returns, ahead of messages still waiting in the queue.
    return m_hWnd ? m_hWnd->Dispatch(message, wParam, lParam) : 0;
}

namespace {
// Known only in this file, so UpdateData can tell a failed exchange from other exceptions, which
// pass through it.
struct DataExchangeFailure {};
}  // namespace

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        // Fail leaves the exchange by an exception, so the remaining fields are skipped; those
        // already exchanged keep their new values.
        DoDataExchange(&exchange);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDataExchange::Fail() {
    throw DataExchangeFailure{};
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Sorts a message by kind: commands and notifications go through virtual methods that a class may
// override, the rest straight to the message map. The result stays 0 when no entry sets it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const lxmfc::MessageArgs args{message, wParam, lParam};
    LRESULT result = 0;
    switch (message) {
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return 0;
        case WM_NOTIFY:
            OnNotify(wParam, lParam, &result);
            return result;
        case WM_CONTEXTMENU:
            // As DefWindowProc does: a window that does not show a menu asks its parent.
            if (!DispatchMapped(message, 0, 0, args, &result) && m_hWnd && m_hWnd->parent) {
                return m_hWnd->parent->Dispatch(message, wParam, lParam);
            }
            return result;
        default:
            DispatchMapped(message, 0, 0, args, &result);
            return result;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The high word is the notification code and the low word the control's id: 0x00020005 looks
    // up code 2 for id 5.
    return DispatchMapped(WM_COMMAND, HIWORD(wParam), LOWORD(wParam),
                          lxmfc::MessageArgs{WM_COMMAND, wParam, lParam}, nullptr)
               ? TRUE
               : FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) {
        return FALSE;
    }
    CWnd* control = FromHandle(header->hwndFrom);
    // The control that sent the notification gets the first chance to handle it; the parent's own
    // map is asked only if it declines. The comparison with this keeps a window from reflecting to
    // itself.
    if (control && control != this && control->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) {
        return TRUE;
    }
    return DispatchMapped(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom),
                          lxmfc::MessageArgs{WM_NOTIFY, wParam, lParam}, pResult)
               ? TRUE
               : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message != WM_NOTIFY || !header) {
        return FALSE;
    }
    // Reflected entries cover every id; ON_NOTIFY_REFLECT_EX marks its entries with nID 1.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, header->code, 1);
    if (!entry) {
        return FALSE;
    }
    LRESULT result = 0;
    // wParam carries the address of the local result, through which an extended handler gives its
    // answer.
    const lxmfc::MessageArgs args{WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<WPARAM>(&result),
                                  lParam};
    if (entry->nID == 1) {
        // Here the return value says whether the message was handled. On FALSE, OnNotify goes on
        // to the parent's map.
        const bool handled = entry->pfn(this, args) != 0;
        if (pResult) {
            *pResult = result;
        }
        return handled ? TRUE : FALSE;
    }
    // A plain entry's return value is the answer itself, and the message always counts as handled.
    const LRESULT answer = entry->pfn(this, args);
    if (pResult) {
        *pResult = answer;
    }
    return TRUE;
}

void CWnd::OnShowWindow(BOOL, UINT) {}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
