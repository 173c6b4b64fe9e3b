#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

// CQ_String is the text base class of the basis library: UTF-16 code units (char16_t), owned by
// the object and always followed by a terminating zero, so qcuz_Get() can be handed to any
// caller that expects a zero-terminated wide string. The text may hold embedded zeros when it
// was set with an explicit length; vn_GetLength() counts them.
//
// CQ_UString (the string the module stores its texts in) derives from it and adds nothing to
// its data, so a CQ_UString can be passed wherever a CQ_String is expected and copied back.

class CQ_String;

namespace basis_detail {

// One argument of v_Format, captured without copying its text.
struct FormatArg {
    enum Kind { Text16, Text8, Signed, Unsigned, Char };
    Kind kind;
    std::u16string_view text16;
    std::string_view text8;
    long long number = 0;
};

FormatArg make_format_arg(const CQ_String& s);
FormatArg make_format_arg(const char16_t* s);
FormatArg make_format_arg(std::u16string_view s);
FormatArg make_format_arg(const std::u16string& s);
FormatArg make_format_arg(const char* s);
FormatArg make_format_arg(char16_t c);
FormatArg make_format_arg(char c);
FormatArg make_format_arg(bool b);

template <typename T>
requires std::is_integral_v<T> &&
    (!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)&&(!std::is_same_v<T, char16_t>)FormatArg
    make_format_arg(T value) {
    FormatArg arg{std::is_signed_v<T> ? FormatArg::Signed : FormatArg::Unsigned, {}, {}, 0};
    arg.number = static_cast<long long>(value);
    return arg;
}

template <typename T>
requires std::is_enum_v<T> FormatArg make_format_arg(T value) {
    return make_format_arg(static_cast<std::underlying_type_t<T>>(value));
}

}  // namespace basis_detail

class CQ_String {
public:
    // Comparison modes of vi_Compare.
    enum et_CompareMode {
        ec_CaseSensitive = 0,  // code point order, letter case counts
        ec_IgnoreCase = 1,     // Unicode case folding (ICU), then code point order
    };

    // Length value meaning "up to the end of the text".
    static constexpr long snc_Whole = -1;

    CQ_String() noexcept = default;
    // Up to the terminating zero; a null pointer gives the empty text.
    CQ_String(const char16_t* puz);
    // Exactly nLength code units (a BSTR and its length); a null pointer gives the empty text.
    CQ_String(const char16_t* puz, std::size_t nLength);
    CQ_String(std::u16string_view text);
    explicit CQ_String(std::u16string&& text) noexcept;
    // UTF-8 text; invalid sequences become U+FFFD.
    explicit CQ_String(const char* pszUtf8);
    explicit CQ_String(std::string_view utf8);

    CQ_String(const CQ_String&) = default;
    CQ_String(CQ_String&&) noexcept = default;
    CQ_String& operator=(const CQ_String&) = default;
    CQ_String& operator=(CQ_String&&) noexcept = default;
    virtual ~CQ_String() = default;

    // Setting the text.
    void v_Set(const CQ_String& other);
    void v_Set(const char16_t* puz);  // up to the terminating zero
    void v_Set(const char16_t* puz, std::size_t nLength);
    void v_Set(std::u16string_view text);
    // nCount copies of the character uCodePoint (a Unicode code point; those above U+FFFF take
    // two code units). The zero character ends a text, so v_Set(0, n) makes the text empty, as
    // does a count of 0 or less. An invalid code point is stored as U+FFFD.
    void v_Set(unsigned int uCodePoint, int nCount);
    void v_Empty() noexcept { m_text.clear(); }

    // Reading the text.
    long vn_GetLength() const noexcept { return static_cast<long>(m_text.size()); }
    bool b_IsEmpty() const noexcept { return m_text.empty(); }
    // Zero-terminated; valid until the text changes.
    const char16_t* qcuz_Get() const noexcept { return m_text.c_str(); }
    std::u16string_view vw_Get() const noexcept { return m_text; }
    // So that a string can go wherever a text view is taken (string tools, lists).
    operator std::u16string_view() const noexcept { return m_text; }
    const std::u16string& ro_Get() const noexcept { return m_text; }
    // The code unit at nIndex; 0 (the terminating zero) outside the text, so the empty text
    // answers 0 for index 0.
    char16_t u_GetAt(long nIndex) const noexcept;

    // Compares the part of this text that starts at nStart and is at most nLength code units
    // long (snc_Whole: to the end) with the first nLength code units of the other text (all of
    // it for snc_Whole). Answers -1, 0 or 1. nMode is an et_CompareMode value; any other value
    // compares case-sensitively.
    int vi_Compare(const CQ_String& other, int nMode = ec_CaseSensitive, long nLength = snc_Whole,
                   long nStart = 0) const;
    int vi_Compare(std::u16string_view other, int nMode = ec_CaseSensitive,
                   long nLength = snc_Whole, long nStart = 0) const;
    int vi_Compare(const char16_t* other, int nMode = ec_CaseSensitive, long nLength = snc_Whole,
                   long nStart = 0) const;

    // Unicode case mapping (ICU, root locale): the length may change ("ß" becomes "SS").
    void vv_ToUpper();
    void vv_ToLower();
    // Removes white space (Unicode White_Space) at both ends, or at one.
    void vv_Trim();
    void vv_TrimLeft();
    void vv_TrimRight();

    // Appending.
    void v_Append(const CQ_String& other) { m_text.append(other.m_text); }
    void v_Append(std::u16string_view text) { m_text.append(text); }
    void v_Append(const char16_t* puz);
    void v_Append(char16_t u) { m_text.push_back(u); }
    void v_AppendUtf8(std::string_view utf8);
    CQ_String& operator+=(const CQ_String& other) {
        v_Append(other);
        return *this;
    }
    CQ_String& operator+=(const char16_t* puz) {
        v_Append(puz);
        return *this;
    }
    CQ_String& operator+=(std::u16string_view text) {
        v_Append(text);
        return *this;
    }
    CQ_String& operator+=(char16_t u) {
        v_Append(u);
        return *this;
    }

    // Searching and editing by position (code units). n_Find answers -1 when not found.
    long n_Find(std::u16string_view what, long nStart = 0) const noexcept;
    long n_Find(char16_t u, long nStart = 0) const noexcept;
    // Positions and counts are clipped to the text; a negative count means "to the end".
    void v_Replace(long nIndex, long nCount, std::u16string_view text);

    // Printf-style formatting into this string, replacing its text. Conversions: %s (text:
    // CQ_String, const char16_t*, UTF-8 const char*), %d and %i (signed), %u, %x and %X
    // (unsigned), %c (one character, char16_t or a code point) and %% (a percent sign), with
    // the flags '-' and '0' and a field width; the length modifiers h, l, ll, z are accepted
    // and ignored, since the argument's own type is known. An argument whose type does not fit
    // its conversion is written as its own type gives it (a number for %s, a text for %d);
    // a missing argument writes nothing; an unknown conversion is copied as it stands.
    template <typename... Args>
    void v_Format(std::u16string_view format, const Args&... args) {
        const basis_detail::FormatArg list[sizeof...(Args) + 1] = {
            basis_detail::make_format_arg(args)..., basis_detail::FormatArg{}};
        v_FormatList(format, list, sizeof...(Args));
    }
    template <typename... Args>
    void v_Format(const char16_t* format, const Args&... args) {
        v_Format(std::u16string_view(format ? format : u""), args...);
    }
    template <typename... Args>
    void v_Format(const CQ_String& format, const Args&... args) {
        v_Format(format.vw_Get(), args...);
    }
    void v_FormatList(std::u16string_view format, const basis_detail::FormatArg* args,
                      std::size_t nArgs);

    // UTF-8 form of the text (lone surrogates become U+FFFD).
    std::string co_GetUtf8() const;

    // Exact comparison of the code units.
    bool operator==(const CQ_String& other) const noexcept { return m_text == other.m_text; }
    bool operator==(std::u16string_view other) const noexcept { return m_text == other; }
    bool operator==(const char16_t* other) const noexcept {
        return m_text == std::u16string_view(other ? other : u"");
    }
    std::strong_ordering operator<=>(const CQ_String& other) const noexcept {
        return m_text.compare(other.m_text) <=> 0;
    }
    std::strong_ordering operator<=>(std::u16string_view other) const noexcept {
        return std::u16string_view(m_text).compare(other) <=> 0;
    }
    std::strong_ordering operator<=>(const char16_t* other) const noexcept {
        return *this <=> std::u16string_view(other ? other : u"");
    }

protected:
    std::u16string m_text;
};

// Writes the text as UTF-8 (test output, diagnostics).
std::ostream& operator<<(std::ostream& os, const CQ_String& s);

template <>
struct std::hash<CQ_String> {
    std::size_t operator()(const CQ_String& s) const noexcept {
        return std::hash<std::u16string_view>{}(s.vw_Get());
    }
};
