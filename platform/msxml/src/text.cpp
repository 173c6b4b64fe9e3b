#include "text.h"

#include <cstdint>
#include <cstring>

namespace MSXML2::detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[pos], advancing pos; malformed input gives U+FFFD.
inline char32_t decode(std::string_view text, std::size_t& pos) noexcept {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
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
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size())
            return kReplacement;
        const auto next = static_cast<unsigned char>(text[pos]);
        if ((next & 0xC0) != 0x80)
            return kReplacement;
        value = (value << 6) | (next & 0x3F);
        ++pos;
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    return value;
}

// The number of ASCII bytes at the start of text, eight at a time while it can.
inline std::size_t ascii_run(const char* text, std::size_t size) noexcept {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if (word & kHighBits)
            break;
    }
    while (i < size && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// The number of ASCII units at the start of text, four at a time while it can.
inline std::size_t ascii_run16(const char16_t* text, std::size_t size) noexcept {
    constexpr std::uint64_t kHighBits = 0xFF80FF80FF80FF80u;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if (word & kHighBits)
            break;
    }
    while (i < size && text[i] < 0x80)
        ++i;
    return i;
}

// The code point at text[pos], advancing pos past it; an unpaired surrogate gives U+FFFD.
inline char32_t next_code_point(const char16_t* text, std::size_t size, std::size_t& pos) noexcept {
    const char16_t unit = text[pos++];
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    if (unit <= 0xDBFF && pos < size && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF) {
        const char16_t low = text[pos++];
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
    }
    return kReplacement;
}

inline std::size_t encoded_length(const char16_t* text, std::size_t size,
                                  std::size_t& pos) noexcept {
    const char32_t c = next_code_point(text, size, pos);
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

inline char* encode(const char16_t* text, std::size_t size, std::size_t& pos, char* out) noexcept {
    const char32_t c = next_code_point(text, size, pos);
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::string to_utf8(const _bstr_t& text) {
    // The same conversion as lxcom::to_utf8 (an unpaired surrogate becomes U+FFFD), sized
    // exactly in a first pass instead of three bytes a unit, with ASCII runs copied in bulk.
    const std::u16string_view units = view(text);
    const char16_t* const data = units.data();
    const std::size_t size = units.size();
    std::size_t bytes = 0;
    for (std::size_t pos = 0; pos < size;) {
        const std::size_t run = ascii_run16(data + pos, size - pos);
        bytes += run;
        pos += run;
        if (pos < size)
            bytes += encoded_length(data, size, pos);
    }
    std::string out(bytes, '\0');
    char* dest = out.data();
    for (std::size_t pos = 0; pos < size;) {
        const std::size_t run = ascii_run16(data + pos, size - pos);
        for (std::size_t i = 0; i < run; ++i)
            dest[i] = static_cast<char>(data[pos + i]);
        dest += run;
        pos += run;
        if (pos < size)
            dest = encode(data, size, pos, dest);
    }
    return out;
}

std::string bstr_to_utf8(const OLECHAR* text) {
    if (!text)
        return std::string();
    return lxcom::to_utf8(std::u16string_view(text, SysStringLen(const_cast<BSTR>(text))));
}

std::string variant_to_utf8(const _variant_t& value) {
    if (value.vt == VT_BSTR)
        return bstr_to_utf8(value.bstrVal);
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return std::string();
    _variant_t text;
    text.ChangeType(VT_BSTR, &value);
    return bstr_to_utf8(text.bstrVal);
}

std::u16string_view view(const _bstr_t& text) noexcept {
    return std::u16string_view(static_cast<const OLECHAR*>(text), text.length());
}

_bstr_t to_bstr(std::string_view utf8) {
    // Serialised entries are mostly ASCII: runs of it are counted and widened in bulk, and only
    // the other characters go through the decoder.
    const char* const data = utf8.data();
    const std::size_t size = utf8.size();
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < size;) {
        const std::size_t run = ascii_run(data + pos, size - pos);
        units += run;
        pos += run;
        if (pos < size)
            units += decode(utf8, pos) > 0xFFFF ? 2 : 1;
    }
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(units));
    if (!result)
        _com_issue_error(E_OUTOFMEMORY);
    OLECHAR* out = result;
    for (std::size_t pos = 0; pos < size;) {
        const std::size_t run = ascii_run(data + pos, size - pos);
        for (std::size_t i = 0; i < run; ++i)
            out[i] = static_cast<OLECHAR>(data[pos + i]);
        out += run;
        pos += run;
        if (pos >= size)
            break;
        const char32_t c = decode(utf8, pos);
        if (c > 0xFFFF) {
            *out++ = static_cast<OLECHAR>(0xD800 + ((c - 0x10000) >> 10));
            *out++ = static_cast<OLECHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<OLECHAR>(c);
        }
    }
    return _bstr_t(result, false);
}

}  // namespace MSXML2::detail
