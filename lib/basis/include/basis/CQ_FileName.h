#pragma once

#include <basis/CQ_UString.h>

// A file name split into its folder, name and extension. Both separators count, '/' and
// '\', so names written on Windows ("C:\out\dict.rtf") split as they did there. The
// extension is what follows the last dot of the name part ("a.b.rtf" has the extension "rtf"
// and the name "a.b"); a dot in the folder part is not an extension.
//
// The folder part has no trailing separator, except when it is a root ("/", "C:\"), which
// keeps it. b_GetFullName joins the parts again with the separator the folder part already
// uses, '/' when it has none.
class CQ_FileName {
public:
    CQ_FileName() = default;
    explicit CQ_FileName(const CQ_String& fullName) { v_Set(fullName); }

    void v_Set(const CQ_String& fullName);

    // Each getter sets its argument to the part (empty when there is none) and answers
    // whether the part is there.
    bool b_GetPath(CQ_UString& path) const;
    bool b_GetName(CQ_UString& nameWithExt) const;
    bool b_GetNameIgnoreExt(CQ_UString& name) const;
    bool b_GetExt(CQ_UString& ext) const;  // without its dot
    bool b_GetFullName(CQ_UString& fullName) const;

    // The extension may be given with or without its dot; an empty one removes it.
    void v_SetExt(const CQ_String& ext);
    // A trailing separator of the folder given is dropped (a root keeps it); empty removes it.
    void v_SetPath(const CQ_String& path);

    bool b_HasPath() const noexcept { return !m_coPath.b_IsEmpty(); }
    bool b_HasExt() const noexcept { return m_bHasDot; }

    static bool sb_IsSeparator(char16_t u) noexcept { return u == u'/' || u == u'\\'; }

private:
    CQ_UString m_coPath;
    CQ_UString m_coName;  // without the extension
    CQ_UString m_coExt;   // without the dot
    bool m_bHasDot = false;
};
