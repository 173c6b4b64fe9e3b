#pragma once

#include <basis/CQ_String.h>

// The module's wide-character string: every text it stores is a CQ_UString. All operations
// are those of CQ_String; this class adds the copies between the two and the value-returning
// helpers (parts of a text, concatenation).
class CQ_UString : public CQ_String {
public:
    using CQ_String::CQ_String;

    CQ_UString() noexcept = default;
    CQ_UString(const CQ_String& other) : CQ_String(other) {}
    CQ_UString(CQ_String&& other) noexcept : CQ_String(std::move(other)) {}
    CQ_UString(const CQ_UString&) = default;
    CQ_UString(CQ_UString&&) noexcept = default;
    CQ_UString& operator=(const CQ_UString&) = default;
    CQ_UString& operator=(CQ_UString&&) noexcept = default;
    CQ_UString& operator=(const CQ_String& other) {
        CQ_String::operator=(other);
        return *this;
    }
    CQ_UString& operator=(CQ_String&& other) noexcept {
        CQ_String::operator=(std::move(other));
        return *this;
    }
    CQ_UString& operator=(const char16_t* puz) {
        v_Set(puz);
        return *this;
    }
    ~CQ_UString() override = default;

    // A UTF-8 text as a string (invalid sequences become U+FFFD).
    static CQ_UString sco_FromUtf8(std::string_view utf8) { return CQ_UString(utf8); }

    // Parts of the text; positions and counts are clipped to the text.
    CQ_UString co_Left(long nCount) const;
    CQ_UString co_Mid(long nStart, long nCount = snc_Whole) const;
};

CQ_UString operator+(const CQ_String& a, const char16_t* b);
CQ_UString operator+(const char16_t* a, const CQ_String& b);

template <>
struct std::hash<CQ_UString> : std::hash<CQ_String> {};
