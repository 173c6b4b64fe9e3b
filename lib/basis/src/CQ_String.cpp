#include <basis/CQ_String.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "IcuText.h"

#include <lxcom/utf.h>

namespace {

// The part [nStart, nStart + nLength) of a text, clipped to it; a negative length means all.
std::u16string_view clipped(std::u16string_view text, long nStart, long nLength) {
    // With "abcde", start 3 and length 10 leave "de"; start 9 is cut to 5 and leaves an empty
    // view, where substr(9) would throw.
    const std::size_t start = nStart <= 0 ? 0 : std::min<std::size_t>(nStart, text.size());
    std::u16string_view rest = text.substr(start);
    // The sign is tested before the cast, since a negative length would turn into a huge unsigned
    // one.
    if (nLength >= 0 && static_cast<std::size_t>(nLength) < rest.size()) {
        rest = rest.substr(0, static_cast<std::size_t>(nLength));
    }
    return rest;
}

// ICU promises only the sign of a comparison, so results are narrowed to -1, 0 or 1 for callers
// that test exact values.
int sign(int n) {
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// Runs an ICU case mapping, growing the buffer once when the result is longer.
template <typename Mapper>
std::u16string map_case(const std::u16string& text, Mapper mapper) {
    if (text.empty()) {
        return {};
    }
    using basis_detail::icu_length;
    std::u16string out(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        mapper(out.data(), icu_length(out.size()), text.data(), icu_length(text.size()), &status);
    // Mapping can lengthen text: upper-casing "ß" gives "SS", so a buffer of 1 overflows, ICU
    // reports 2, and the second run gets room for 2.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(length), u'\0');
        // ICU functions return at once when the status already holds a failure, so it must be
        // reset before the second run.
        status = U_ZERO_ERROR;
        length = mapper(out.data(), icu_length(out.size()), text.data(), icu_length(text.size()),
                        &status);
    }
    // A result that exactly fills the buffer leaves only a "not terminated" warning, which
    // U_FAILURE does not count as an error.
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("case mapping failed: ") + u_errorName(status));
    }
    // The mapped text may also be shorter than the buffer, so the unused tail is cut off.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The result lies in 0 to size, both included, which the standard string accepts as a start for
// find, insert, erase and replace.
std::size_t clip_index(long nIndex, std::size_t size) {
    return nIndex <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(nIndex), size);
}

// Here available must be what is left after the clipped start, so that start plus count cannot
// pass the end.
std::size_t clip_count(long nCount, std::size_t available) {
    return nCount < 0 ? available
                      : std::min<std::size_t>(static_cast<std::size_t>(nCount), available);
}

}  // namespace

CQ_String::CQ_String(const char16_t* puz) : m_text(puz ? puz : u"") {}

// Exactly nLength units are copied, zeros included, so the caller must vouch that puz has that
// many.
CQ_String::CQ_String(const char16_t* puz, std::size_t nLength)
    : m_text(puz ? std::u16string(puz, nLength) : std::u16string()) {}

CQ_String::CQ_String(std::u16string_view text) : m_text(text) {}

CQ_String::CQ_String(std::u16string&& text) noexcept : m_text(std::move(text)) {}

CQ_String::CQ_String(const char* pszUtf8) : m_text(lxcom::to_utf16(pszUtf8 ? pszUtf8 : "")) {}

CQ_String::CQ_String(std::string_view utf8) : m_text(lxcom::to_utf16(utf8)) {}

void CQ_String::v_Set(const CQ_String& other) {
    if (this != &other) {
        m_text = other.m_text;
    }
}

void CQ_String::v_Set(const char16_t* puz) {
    m_text.assign(puz ? puz : u"");
}

void CQ_String::v_Set(const char16_t* puz, std::size_t nLength) {
    if (puz) {
        m_text.assign(puz, nLength);
    } else {
        m_text.clear();
    }
}

void CQ_String::v_Set(std::u16string_view text) {
    m_text.assign(text);
}

// Fills the text with nCount copies of one code point; zero for the code point, or a count of zero
// or less, leaves it empty.
void CQ_String::v_Set(unsigned int uCodePoint, int nCount) {
    m_text.clear();
    if (uCodePoint == 0 || nCount <= 0) {
        return;
    }
    // A surrogate or a value above 0x10FFFF is no character and is replaced by U+FFFD, which keeps
    // the text well-formed UTF-16.
    const bool valid = uCodePoint <= 0x10FFFF && !U_IS_SURROGATE(uCodePoint);
    const UChar32 c = valid ? static_cast<UChar32>(uCodePoint) : 0xFFFD;
    if (U_IS_BMP(c)) {
        m_text.assign(static_cast<std::size_t>(nCount), static_cast<char16_t>(c));
        return;
    }
    // Beyond the BMP each copy is a surrogate pair: U+1F600 with a count of 2 gives the four units
    // D83D DE00 D83D DE00.
    m_text.reserve(static_cast<std::size_t>(nCount) * 2);
    for (int i = 0; i < nCount; ++i) {
        m_text.push_back(U16_LEAD(c));
        m_text.push_back(U16_TRAIL(c));
    }
}

// Out of range gives 0, which a caller cannot tell from a zero unit stored in the text.
char16_t CQ_String::u_GetAt(long nIndex) const noexcept {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_text.size()) {
        return 0;
    }
    return m_text[static_cast<std::size_t>(nIndex)];
}

int CQ_String::vi_Compare(const CQ_String& other, int nMode, long nLength, long nStart) const {
    return vi_Compare(other.vw_Get(), nMode, nLength, nStart);
}

int CQ_String::vi_Compare(const char16_t* other, int nMode, long nLength, long nStart) const {
    return vi_Compare(std::u16string_view(other ? other : u""), nMode, nLength, nStart);
}

// The other overloads end here. nStart applies to this text only, while nLength limits both sides:
// "xxabc" against "abd" with start 2 and length 2 compares "ab" with "ab" and gives 0.
int CQ_String::vi_Compare(std::u16string_view other, int nMode, long nLength, long nStart) const {
    using basis_detail::icu_length;
    const std::u16string_view mine = clipped(m_text, nStart, nLength);
    const std::u16string_view theirs = clipped(other, 0, nLength);
    if (nMode == ec_IgnoreCase) {
        UErrorCode status = U_ZERO_ERROR;
        // Case folding compares without building mapped copies. Code point order matters for
        // surrogates: U+FFFD sorts before U+10000, although the unit D800 is smaller than FFFD.
        const int result = u_strCaseCompare(
            mine.data(), icu_length(mine.size()), theirs.data(), icu_length(theirs.size()),
            U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &status);
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("comparison failed: ") + u_errorName(status));
        }
        return sign(result);
    }
    return sign(u_strCompare(mine.data(), icu_length(mine.size()), theirs.data(),
                             icu_length(theirs.size()), true));
}

void CQ_String::vv_ToUpper() {
    m_text = map_case(m_text, [](UChar* d, int32_t cap, const UChar* s, int32_t n, UErrorCode* e) {
        return u_strToUpper(d, cap, s, n, "", e);
    });
}

void CQ_String::vv_ToLower() {
    m_text = map_case(m_text, [](UChar* d, int32_t cap, const UChar* s, int32_t n, UErrorCode* e) {
        return u_strToLower(d, cap, s, n, "", e);
    });
}

// Trimming the right end first leaves fewer units to move when the left end is erased.
void CQ_String::vv_Trim() {
    vv_TrimRight();
    vv_TrimLeft();
}

void CQ_String::vv_TrimLeft() {
    std::size_t i = 0;
    // Testing single units is enough, because no white space character lies above U+FFFF and a
    // surrogate half does not match.
    while (i < m_text.size() && u_isUWhiteSpace(m_text[i])) {
        ++i;
    }
    m_text.erase(0, i);
}

void CQ_String::vv_TrimRight() {
    std::size_t n = m_text.size();
    while (n > 0 && u_isUWhiteSpace(m_text[n - 1])) {
        --n;
    }
    m_text.resize(n);
}

void CQ_String::v_Append(const char16_t* puz) {
    if (puz) {
        m_text.append(puz);
    }
}

void CQ_String::v_AppendUtf8(std::string_view utf8) {
    m_text.append(lxcom::to_utf16(utf8));
}

// The start is clipped, so a negative one searches from the beginning. An empty what is found at
// the clipped start itself.
long CQ_String::n_Find(std::u16string_view what, long nStart) const noexcept {
    const std::size_t pos = m_text.find(what, clip_index(nStart, m_text.size()));
    return pos == std::u16string::npos ? -1 : static_cast<long>(pos);
}

long CQ_String::n_Find(char16_t u, long nStart) const noexcept {
    const std::size_t pos = m_text.find(u, clip_index(nStart, m_text.size()));
    return pos == std::u16string::npos ? -1 : static_cast<long>(pos);
}

// With "abcdef", index 2, count -1 and "X" the result is "abX"; a count of 0 only inserts.
void CQ_String::v_Replace(long nIndex, long nCount, std::u16string_view text) {
    const std::size_t start = clip_index(nIndex, m_text.size());
    m_text.replace(start, clip_count(nCount, m_text.size() - start), text);
}

std::string CQ_String::co_GetUtf8() const {
    return lxcom::to_utf8(m_text);
}

std::ostream& operator<<(std::ostream& os, const CQ_String& s) {
    return os << s.co_GetUtf8();
}
