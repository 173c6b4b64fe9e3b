#pragma once
// Message maps: each class that handles messages lists them in a map that chains to its base
// class's map; a message goes to the first entry found, from the most derived class down.
//
//   class CMyPage : public CDialog {
//       ...
//       afx_msg void OnChangeName();
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyPage, CDialog)
//       ON_EN_CHANGE(1004, &CMyPage::OnChangeName)
//   END_MESSAGE_MAP()

#include <mfc/messages.h>
#include <mfc/types.h>

#include <type_traits>

#define afx_msg

class CCmdTarget;

namespace lxmfc {

struct MessageArgs {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Calls the handler of one map entry on its object.
using MessageThunk = LRESULT (*)(CCmdTarget* target, const MessageArgs& args);

}  // namespace lxmfc

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY or the message itself
    UINT nCode;     // notification code (WM_COMMAND, WM_NOTIFY)
    UINT nID;       // first control id
    UINT nLastID;   // last control id of a range
    lxmfc::MessageThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The root of every class that handles messages.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the map chain for the message; nullptr when none handles it.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
    // Runs the handler of the map chain; false when no entry handles the message.
    bool DispatchMapped(UINT message, UINT code, UINT id, const lxmfc::MessageArgs& args,
                        LRESULT* result);

    // The wait cursor (mfc/cursor.h).
    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

namespace lxmfc::msgmap {

template <class T>
T* Target(CCmdTarget* target) {
    return static_cast<T*>(target);
}

template <class T, auto F>
LRESULT Command(CCmdTarget* target, const MessageArgs&) {
    (Target<T>(target)->*F)();
    return 0;
}

template <class T, auto F>
LRESULT CommandRange(CCmdTarget* target, const MessageArgs& args) {
    (Target<T>(target)->*F)(static_cast<UINT>(LOWORD(args.wParam)));
    return 0;
}

template <class T, auto F>
LRESULT Notify(CCmdTarget* target, const MessageArgs& args) {
    LRESULT result = 0;
    (Target<T>(target)->*F)(reinterpret_cast<NMHDR*>(args.lParam), &result);
    return result;
}

template <class T, auto F>
LRESULT NotifyReflect(CCmdTarget* target, const MessageArgs& args) {
    LRESULT result = 0;
    (Target<T>(target)->*F)(reinterpret_cast<NMHDR*>(args.lParam), &result);
    return result;
}

// The handler answers whether the parent is spared the notification; the result it sets goes
// to the parent's map otherwise.
template <class T, auto F>
LRESULT NotifyReflectEx(CCmdTarget* target, const MessageArgs& args) {
    auto* result = reinterpret_cast<LRESULT*>(args.wParam);
    return (Target<T>(target)->*F)(reinterpret_cast<NMHDR*>(args.lParam), result) ? 1 : 0;
}

template <class T, auto F>
LRESULT ContextMenu(CCmdTarget* target, const MessageArgs& args) {
    (Target<T>(target)->*F)(T::FromHandle(reinterpret_cast<HWND>(args.wParam)),
                            POINT{GET_X_LPARAM(args.lParam), GET_Y_LPARAM(args.lParam)});
    return 0;
}

template <class T, auto F>
LRESULT Mouse(CCmdTarget* target, const MessageArgs& args) {
    (Target<T>(target)->*F)(static_cast<UINT>(args.wParam),
                            POINT{GET_X_LPARAM(args.lParam), GET_Y_LPARAM(args.lParam)});
    return 0;
}

template <class T, auto F>
LRESULT Message(CCmdTarget* target, const MessageArgs& args) {
    return (Target<T>(target)->*F)(args.wParam, args.lParam);
}

template <class T, auto F>
LRESULT ShowWindow(CCmdTarget* target, const MessageArgs& args) {
    (Target<T>(target)->*F)(static_cast<BOOL>(args.wParam), static_cast<UINT>(args.lParam));
    return 0;
}

}  // namespace lxmfc::msgmap

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {            \
        return GetThisMessageMap();                                \
    }                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {              \
        using ThisClass = theClass;                                \
        using TheBaseClass = baseClass;                            \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    { 0, 0, 0, 0, nullptr }                                                                       \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

// Handlers are named as member pointers: ON_BN_CLICKED(326, &CMyPage::OnSave).
#define LX_MSGMAP_FN(memberFxn) (memberFxn)

#define ON_CONTROL(code, id, memberFxn)                                                 \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     &lxmfc::msgmap::Command<ThisClass, LX_MSGMAP_FN(memberFxn)>},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                       \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), \
     &lxmfc::msgmap::CommandRange<ThisClass, LX_MSGMAP_FN(memberFxn)>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) ON_CONTROL_RANGE(BN_CLICKED, id, idLast, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                 \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     &lxmfc::msgmap::Notify<ThisClass, LX_MSGMAP_FN(memberFxn)>},
// A control's own notifications, reflected from its parent. ON_NOTIFY_REFLECT handlers are
// void (NMHDR*, LRESULT*) and keep the notification from the parent; ON_NOTIFY_REFLECT_EX
// handlers answer BOOL: TRUE keeps it from the parent, FALSE lets the parent's map see it too.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                 \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu, \
     &lxmfc::msgmap::NotifyReflect<ThisClass, LX_MSGMAP_FN(memberFxn)>},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                              \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 1, 0xFFFFFFFFu, \
     &lxmfc::msgmap::NotifyReflectEx<ThisClass, LX_MSGMAP_FN(memberFxn)>},
// Mouse messages: void OnMouseMove(UINT nFlags, POINT point), in client coordinates.
#define ON_WM_MOUSEMOVE() \
    {WM_MOUSEMOVE, 0, 0, 0, &lxmfc::msgmap::Mouse<ThisClass, &ThisClass::OnMouseMove>},
#define ON_WM_LBUTTONUP() \
    {WM_LBUTTONUP, 0, 0, 0, &lxmfc::msgmap::Mouse<ThisClass, &ThisClass::OnLButtonUp>},
// void OnContextMenu(CWnd* pWnd, POINT point): point in screen coordinates, (-1, -1) for a key.
#define ON_WM_CONTEXTMENU() \
    {WM_CONTEXTMENU, 0, 0, 0, &lxmfc::msgmap::ContextMenu<ThisClass, &ThisClass::OnContextMenu>},
#define ON_MESSAGE(message, memberFxn)    \
    {static_cast<UINT>(message), 0, 0, 0, \
     &lxmfc::msgmap::Message<ThisClass, LX_MSGMAP_FN(memberFxn)>},
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, 0, &lxmfc::msgmap::ShowWindow<ThisClass, &ThisClass::OnShowWindow>},
