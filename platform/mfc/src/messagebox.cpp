/*
 * Routes message boxes to a replaceable provider. Both AfxMessageBox overloads end in
 * CurrentProvider, which prefers the installed provider, then the window one, then the console.
 * The pointers are not owned, so a provider must outlive its registration.
 */
#include <mfc/messagebox.h>
#include <mfc/resources.h>

#include <atomic>
#include <string>

#include "stderr_messagebox.h"
#include "window_messagebox.h"

namespace lxmfc {
namespace {

std::atomic<MessageBoxProvider*>& InstalledProvider() {
    static std::atomic<MessageBoxProvider*> provider{nullptr};
    return provider;
}

std::atomic<MessageBoxProvider*>& WindowProvider() {
    static std::atomic<MessageBoxProvider*> provider{nullptr};
    return provider;
}

MessageBoxProvider& CurrentProvider() {
    if (MessageBoxProvider* provider = InstalledProvider().load(std::memory_order_acquire)) {
        return *provider;
    }
    if (MessageBoxProvider* provider = WindowProvider().load(std::memory_order_acquire)) {
        return *provider;
    }
    static StderrMessageBoxProvider console;
    return console;
}

}  // namespace

MessageBoxProvider* SetMessageBoxProvider(MessageBoxProvider* provider) {
    return InstalledProvider().exchange(provider, std::memory_order_acq_rel);
}

void SetWindowMessageBoxProvider(MessageBoxProvider* provider) {
    WindowProvider().store(provider, std::memory_order_release);
}

// Yields the button that the type marks as default. MB_YESNO | MB_DEFBUTTON2 is 0x104: row 4,
// index 0x100 >> 8 = 1, so IDNO.
int DefaultButtonAnswer(UINT type) {
    static constexpr int kButtons[][3] = {
        {IDOK, 0, 0},                  // MB_OK
        {IDOK, IDCANCEL, 0},           // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, 0},              // MB_YESNO
        {IDRETRY, IDCANCEL, 0},        // MB_RETRYCANCEL
    };
    const UINT buttons = type & MB_TYPEMASK;
    if (buttons >= std::size(kButtons)) {
        return IDOK;
    }
    const UINT index = (type & MB_DEFMASK) >> 8;
    // A zero entry means the box has no such button, so a third default on MB_YESNO falls back to
    // the first, IDYES.
    if (index < 3 && kButtons[buttons][index] != 0) {
        return kButtons[buttons][index];
    }
    return kButtons[buttons][0];
}

}  // namespace lxmfc

// Null text is shown as empty, since a string_view must not be built from a null pointer.
int AfxMessageBox(const char16_t* text, UINT type, UINT helpId) {
    const lxmfc::MessageBoxRequest request{text ? std::u16string_view(text) : std::u16string_view(),
                                           type, helpId};
    return lxmfc::CurrentProvider().Show(request);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    const std::u16string text = lxmfc::LoadResourceString(promptId);
    // A help id of -1 means none was given, and the prompt's own id is used instead.
    return AfxMessageBox(text.c_str(), type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}
