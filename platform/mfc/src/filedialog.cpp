/*
 * Runs the file dialog as a loop around a replaceable provider that shows the window and reports
 * the user's choice. DoModal packs the constructor's arguments and m_ofn into a request, then
 * completes the answered name with an extension and checks it against the disk. A failed check
 * shows a message box and asks the provider again with the user's own text filled in. The filter
 * string is parsed once per call, and the resulting list serves both the provider and the choice
 * of a Save As extension. Members that report the result change only on the way to IDOK.
 */
#include <mfc/filedialog.h>
#include <mfc/messagebox.h>

#include <atomic>
#include <filesystem>

#include <lxcom/utf.h>

#include "window_filedialog.h"

namespace lxmfc {
namespace {

// The function-local static is built on first use, so a provider can be installed even while other
// static objects are still being initialised.
std::atomic<FileDialogProvider*>& InstalledProvider() {
    static std::atomic<FileDialogProvider*> provider{nullptr};
    return provider;
}

std::filesystem::path ToPath(const std::u16string& text) {
    return std::filesystem::path(lxcom::to_utf8(text));
}

std::u16string FromPath(const std::filesystem::path& path) {
    return lxcom::to_utf16(path.string());
}

// A name that only starts with a dot, such as ".profile", has no extension by the rules of
// std::filesystem.
bool HasExtension(const std::u16string& path) {
    return ToPath(path).has_extension() && ToPath(path).extension() != ".";
}

// The extension of a pattern that names one ("*.html" -> "html"); empty for "*.*" and the like.
std::u16string PatternExtension(const std::u16string& pattern) {
    // "*.tar.gz" gives "tar.gz"; "*.*" fails on the wildcard after the dot, and "*." is too short.
    if (pattern.size() < 3 || pattern.compare(0, 2, u"*.") != 0 ||
        pattern.find_first_of(u"*?[", 2) != std::u16string::npos) {
        return {};
    }
    return pattern.substr(2);
}

// The extension a Save As dialog gives a name without one: the file type's that the user
// picked (the default extension when the type lists it, else its last, fullest spelling:
// "*.htm;*.html" gives "html"); the default extension when the type names none ("*.*").
std::u16string SaveExtension(const std::vector<FileFilter>& filters, DWORD nFilterIndex,
                             const std::u16string& defaultExtension) {
    // The index counts from 1, hence the -1 below; 0 or a number past the list falls back to the
    // default extension.
    if (nFilterIndex < 1 || nFilterIndex > filters.size()) {
        return defaultExtension;
    }
    std::u16string last;
    for (const std::u16string& pattern : filters[nFilterIndex - 1].patterns) {
        const std::u16string extension = PatternExtension(pattern);
        // The comparison is case-sensitive. With "*.htm;*.html", a default of "htm" returns "htm"
        // at once, while "txt" runs through to "html".
        if (!extension.empty() && extension == defaultExtension) {
            return extension;
        }
        if (!extension.empty()) {
            last = extension;
        }
    }
    return last.empty() ? defaultExtension : last;
}

}  // namespace

// Answers the provider installed before, so a caller can put it back later. With nullptr, DoModal
// uses the window provider again. Only the pointer is stored, so the provider must outlive its
// use.
FileDialogProvider* SetFileDialogProvider(FileDialogProvider* provider) {
    return InstalledProvider().exchange(provider, std::memory_order_acq_rel);
}

// Splits at each bar, then takes the parts in pairs of name and patterns.
// "Text|*.txt;*.log|All|*.*||" gives five parts, the last one empty, and so two filters; a last
// part without a partner is dropped.
std::vector<FileFilter> ParseFileFilters(std::u16string_view filter) {
    std::vector<FileFilter> filters;
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : filter) {
        if (c == u'|') {
            parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    // Keeps the text after the last bar, so a filter string need not end in one.
    if (!part.empty()) {
        parts.push_back(std::move(part));
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) {
            break;  // the closing "||"
        }
        FileFilter entry;
        entry.name = parts[i];
        std::u16string pattern;
        // The added semicolon ends the last pattern too, so it needs no separate step after the
        // loop.
        for (char16_t c : parts[i + 1] + u";") {
            if (c == u';') {
                // Strips leading blanks only, so "*.a; *.b" gives "*.a" and "*.b".
                while (!pattern.empty() && pattern.front() == u' ') {
                    pattern.erase(0, 1);
                }
                if (!pattern.empty()) {
                    entry.patterns.push_back(pattern);
                }
                pattern.clear();
            } else {
                pattern += c;
            }
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

}  // namespace lxmfc

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt,
                         const char16_t* lpszFileName, DWORD dwFlags, const char16_t* lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog != FALSE),
      m_defExt(lpszDefExt ? lpszDefExt : u""),
      m_fileName(lpszFileName ? lpszFileName : u""),
      m_filter(lpszFilter ? lpszFilter : u""),
      m_pParentWnd(pParentWnd) {
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
    lxmfc::FileDialogRequest request;
    request.open = m_bOpen;
    request.title = m_ofn.lpstrTitle;
    request.initialFolder = m_ofn.lpstrInitialDir;
    request.fileName = m_fileName;
    request.defaultExtension = m_defExt;
    request.filters = lxmfc::ParseFileFilters(m_filter);
    request.filterIndex = m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex;
    request.flags = m_ofn.Flags;

    // Read once before the loop: a provider installed while the dialog is open takes effect with
    // the next DoModal.
    lxmfc::FileDialogProvider* provider = lxmfc::InstalledProvider().load();
    if (!provider) {
        provider = lxmfc::WindowFileDialogProvider();
    }
    for (;;) {
        const lxmfc::FileDialogAnswer answer =
            provider ? provider->Show(request) : lxmfc::FileDialogAnswer{};
        if (answer.result != IDOK || answer.path.empty()) {
            return IDCANCEL;
        }
        std::u16string path = answer.path;
        // Passing an error code keeps the filesystem calls from throwing; a path that cannot be
        // examined then counts as not existing.
        std::error_code ignored;
        const DWORD nChosenFilter =
            answer.filterIndex != 0 ? answer.filterIndex : request.filterIndex;
        // An Open dialog answers an existing file as it is named; only a name the user makes up
        // gets an extension.
        const bool bPickedExisting =
            m_bOpen && std::filesystem::exists(lxmfc::ToPath(path), ignored);
        if (!bPickedExisting && !lxmfc::HasExtension(path)) {
            const std::u16string extension =
                m_bOpen ? m_defExt : lxmfc::SaveExtension(request.filters, nChosenFilter, m_defExt);
            if (!extension.empty()) {
                path += u'.';
                path += extension;
            }
        }
        // Asked again because the path may have gained an extension since the first look.
        const bool exists = std::filesystem::exists(lxmfc::ToPath(path), ignored);
        if (m_bOpen && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
            const std::u16string text =
                path + u"\nFile not found.\nCheck the file name and try again.";
            AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
            // Offers the name as the user gave it, without the extension added above.
            request.fileName = answer.path;
            continue;
        }
        if (!m_bOpen && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
            const std::u16string text = path + u" already exists.\nDo you want to replace it?";
            if (AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0) !=
                IDYES) {
                request.fileName = answer.path;
                continue;
            }
        }
        // On failure absolute() answers an empty path, and the path is then kept as it stands.
        m_pathName = lxmfc::FromPath(std::filesystem::absolute(lxmfc::ToPath(path), ignored));
        if (m_pathName.empty()) {
            m_pathName = path;
        }
        if (answer.filterIndex != 0) {
            m_ofn.nFilterIndex = answer.filterIndex;
        }
        return IDOK;
    }
}
