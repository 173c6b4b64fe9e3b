#pragma once
// The common Open and Save As dialogs. The filter string lists name and pattern pairs, each
// ended by '|', the whole ended by a further '|':
//   "XML Files (*.xml)|*.xml|HTML Files (*.htm; *.html)|*.htm;*.html||"
// A name without an extension typed in a Save As dialog gets that of the file type picked
// (the default extension when the type lists it or names none, as "*.*"); in an Open dialog it
// gets the default extension unless a file of that very name exists. With
// OFN_OVERWRITEPROMPT a Save As dialog asks before it answers an existing file, with
// OFN_FILEMUSTEXIST an Open dialog answers only a file that exists. The dialog is shown by
// the current provider (a window provider, or a scripted one in tests).

#include <mfc/messagebox.h>
#include <mfc/window.h>

#include <string>
#include <string_view>
#include <vector>

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

// The part of the dialog's settings that callers change before DoModal.
struct OPENFILENAME {
    DWORD Flags = 0;
    // 1-based index of the filter shown first; after OK, the one chosen.
    DWORD nFilterIndex = 1;
    std::u16string lpstrTitle;
    std::u16string lpstrInitialDir;
};

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt = nullptr,
                const char16_t* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char16_t* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a file chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    // The chosen file's full path.
    std::u16string GetPathName() const { return m_pathName; }

    OPENFILENAME m_ofn;

private:
    bool m_bOpen;
    std::u16string m_defExt;
    std::u16string m_fileName;
    std::u16string m_filter;
    CWnd* m_pParentWnd;
    std::u16string m_pathName;
};

namespace lxmfc {

struct FileFilter {
    std::u16string name;                   // "XML Files (*.xml)"
    std::vector<std::u16string> patterns;  // "*.xml"
};

// The filters of a "Name|pattern;pattern|...||" string, in order.
std::vector<FileFilter> ParseFileFilters(std::u16string_view filter);

struct FileDialogRequest {
    bool open = false;
    std::u16string title;
    std::u16string initialFolder;
    std::u16string fileName;
    std::u16string defaultExtension;
    std::vector<FileFilter> filters;
    DWORD filterIndex = 1;
    DWORD flags = 0;
};

struct FileDialogAnswer {
    int result = IDCANCEL;  // IDOK or IDCANCEL
    std::u16string path;    // as the user gave it; the dialog completes it
    DWORD filterIndex = 1;
};

class FileDialogProvider {
public:
    virtual ~FileDialogProvider() = default;
    virtual FileDialogAnswer Show(const FileDialogRequest& request) = 0;
};

// Installs `provider` (nullptr: the window provider) and answers the one it replaces. The
// caller keeps ownership.
FileDialogProvider* SetFileDialogProvider(FileDialogProvider* provider);

}  // namespace lxmfc
