#pragma once
// Message boxes. AfxMessageBox hands every box to the current provider: a window provider when
// the process can show windows, otherwise the console provider, which writes the text to
// standard error and answers the default button. Tests install a scripted provider.

#include <mfc/types.h>

#include <string_view>

// Buttons (type & MB_TYPEMASK).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
// Icons (type & MB_ICONMASK).
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// Default button (type & MB_DEFMASK).
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a message box with the given text and answers the button chosen.
int AfxMessageBox(const char16_t* text, UINT type = MB_OK, UINT helpId = 0);
// Shows the string `promptId` of the current resource module (see mfc/resources.h); the help id
// defaults to the prompt's own id, as help topics of message boxes are numbered after them.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace lxmfc {

struct MessageBoxRequest {
    std::u16string_view text;
    UINT type = MB_OK;
    UINT helpId = 0;
};

// What shows message boxes. Show may be called from any thread, also while another box is open.
class MessageBoxProvider {
public:
    virtual ~MessageBoxProvider() = default;
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs `provider` (nullptr: the console provider) and answers the one it replaces, which
// is nullptr while the console provider was active. The caller keeps ownership and must keep
// the provider alive until it is replaced and no box is still open on it.
MessageBoxProvider* SetMessageBoxProvider(MessageBoxProvider* provider);

// The answer of the default button of a box of this type (MB_DEFBUTTONn among its buttons; a
// default button the box does not have falls back to the first).
int DefaultButtonAnswer(UINT type);

}  // namespace lxmfc
