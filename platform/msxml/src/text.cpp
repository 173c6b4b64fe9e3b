/*
 * Converts between UTF-8 and the DOM's UTF-16 strings. Towards UTF-8 it measures BSTRs by their
 * stored length and passes views to lxcom; towards UTF-16 it decodes the bytes itself, in one pass
 * that counts and one that writes, so the BSTR is allocated once at its exact size.
 */
#include "text.h"

namespace MSXML2::detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[pos], advancing pos; malformed input gives U+FFFD.
inline char32_t decode(std::string_view text, std::size_t& pos) noexcept {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    // For E2 82 AC the lead gives 2 with two bytes to follow; the value grows to 0x82 and then
    // 0x20AC.
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8 and above uses up just this one byte.
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size()) {
            return kReplacement;
        }
        const auto next = static_cast<unsigned char>(text[pos]);
        if ((next & 0xC0) != 0x80) {
            // pos stays on the offending byte, which is decoded next: E2 41 gives U+FFFD and then
            // "A".
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
        ++pos;
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    return value;
}

}  // namespace

std::string to_utf8(const _bstr_t& text) {
    return lxcom::to_utf8(view(text));
}

// The length comes from SysStringLen, so text must be a real BSTR, not just any terminated string;
// embedded nulls are kept.
std::string bstr_to_utf8(const OLECHAR* text) {
    if (!text) {
        return std::string();
    }
    return lxcom::to_utf8(std::u16string_view(text, SysStringLen(const_cast<BSTR>(text))));
}

std::string variant_to_utf8(const _variant_t& value) {
    if (value.vt == VT_BSTR) {
        return bstr_to_utf8(value.bstrVal);
    }
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        return std::string();
    }
    // Converts into a temporary, leaving the caller's variant unchanged.
    _variant_t text;
    text.ChangeType(VT_BSTR, &value);
    return bstr_to_utf8(text.bstrVal);
}

// The view borrows the string's characters and must not outlive it.
std::u16string_view view(const _bstr_t& text) noexcept {
    return std::u16string_view(static_cast<const OLECHAR*>(text), text.length());
}

// Both passes must step through the bytes alike, or the writing would not match the allocated
// length.
_bstr_t to_bstr(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            ++units;
        } else {
            units += decode(utf8, pos) > 0xFFFF ? 2 : 1;
        }
    }
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(units));
    if (!result) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    OLECHAR* out = result;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            *out++ = static_cast<OLECHAR>(utf8[pos++]);
            continue;
        }
        const char32_t c = decode(utf8, pos);
        // U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D DE00.
        if (c > 0xFFFF) {
            *out++ = static_cast<OLECHAR>(0xD800 + ((c - 0x10000) >> 10));
            *out++ = static_cast<OLECHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<OLECHAR>(c);
        }
    }
    // With false the _bstr_t takes over the BSTR instead of copying it.
    return _bstr_t(result, false);
}

}  // namespace MSXML2::detail
