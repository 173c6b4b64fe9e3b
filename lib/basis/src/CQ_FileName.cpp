#include <basis/CQ_FileName.h>

namespace {

bool is_drive(std::u16string_view s) {
    return s.size() == 2 && s[1] == u':' &&
           ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z'));
}

// A folder without its trailing separators; a root ("/", "\", "C:\") keeps its one.
CQ_UString normalized_folder(std::u16string_view folder) {
    std::size_t n = folder.size();
    // Stopping at one character keeps the root: "//" becomes "/", while "a//" becomes "a".
    while (n > 1 && CQ_FileName::sb_IsSeparator(folder[n - 1])) {
        const std::u16string_view before = folder.substr(0, n - 1);
        if (is_drive(before)) {
            break;  // "C:\" stays a root
        }
        --n;
    }
    return CQ_UString(folder.substr(0, n));
}

}  // namespace

void CQ_FileName::v_Set(const CQ_String& fullName) {
    const std::u16string_view text = fullName.vw_Get();
    std::size_t nameStart = 0;
    m_coPath.v_Empty();
    // i is one past the character tested, so the unsigned counter can stop at 0. For "C:\a\b.txt"
    // the loop ends with i = 5: folder "C:\a", name "b", extension "txt".
    for (std::size_t i = text.size(); i > 0; --i) {
        if (sb_IsSeparator(text[i - 1])) {
            nameStart = i;
            // The separator itself belongs to the folder only when the folder is a root.
            m_coPath = normalized_folder(text.substr(0, i));
            break;
        }
    }
    if (nameStart == 0 && text.size() >= 2 && is_drive(text.substr(0, 2))) {
        nameStart = 2;  // "C:name.rtf": the drive is the folder part
        m_coPath = CQ_UString(text.substr(0, 2));
    }
    const std::u16string_view name = text.substr(nameStart);
    // Only the last dot counts: "a.tar.gz" gives "a.tar" and "gz", and ".profile" an empty name
    // with extension "profile".
    const std::size_t dot = name.rfind(u'.');
    m_bHasDot = dot != std::u16string_view::npos;
    m_coName = CQ_UString(m_bHasDot ? name.substr(0, dot) : name);
    m_coExt = CQ_UString(m_bHasDot ? name.substr(dot + 1) : std::u16string_view());
}

bool CQ_FileName::b_GetPath(CQ_UString& path) const {
    path = m_coPath;
    return !path.b_IsEmpty();
}

bool CQ_FileName::b_GetName(CQ_UString& nameWithExt) const {
    nameWithExt = m_coName;
    if (m_bHasDot) {
        nameWithExt += u'.';
        nameWithExt += m_coExt;
    }
    return !nameWithExt.b_IsEmpty();
}

bool CQ_FileName::b_GetNameIgnoreExt(CQ_UString& name) const {
    name = m_coName;
    return !name.b_IsEmpty();
}

bool CQ_FileName::b_GetExt(CQ_UString& ext) const {
    ext = m_coExt;
    return !ext.b_IsEmpty();
}

bool CQ_FileName::b_GetFullName(CQ_UString& fullName) const {
    fullName = m_coPath;
    const std::u16string_view path = m_coPath.vw_Get();
    // A bare drive gets no separator, because "C:name.rtf" and "C:\name.rtf" are different places.
    if (!path.empty() && !sb_IsSeparator(path.back()) && !is_drive(path)) {
        // A folder with both kinds of separator, or with none, such as "docs", is joined with '/'.
        const bool windowsStyle = path.find(u'\\') != std::u16string_view::npos &&
                                  path.find(u'/') == std::u16string_view::npos;
        fullName += windowsStyle ? u'\\' : u'/';
    }
    CQ_UString name;
    b_GetName(name);
    fullName += name;
    return !fullName.b_IsEmpty();
}

void CQ_FileName::v_SetExt(const CQ_String& ext) {
    std::u16string_view e = ext.vw_Get();
    if (!e.empty() && e.front() == u'.') {
        e.remove_prefix(1);
    }
    m_coExt = CQ_UString(e);
    // Both "rtf" and ".rtf" are accepted; "" and "." remove the dot along with the extension.
    m_bHasDot = !e.empty();
}

void CQ_FileName::v_SetPath(const CQ_String& path) {
    m_coPath = normalized_folder(path.vw_Get());
}
