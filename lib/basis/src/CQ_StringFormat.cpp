#include <basis/CQ_String.h>

#include <unicode/utf16.h>

#include "IcuText.h"

namespace basis_detail {

FormatArg make_format_arg(const CQ_String& s) {
    return {FormatArg::Text16, s.vw_Get(), {}, 0};
}
FormatArg make_format_arg(const char16_t* s) {
    return {FormatArg::Text16, s ? std::u16string_view(s) : std::u16string_view(), {}, 0};
}
FormatArg make_format_arg(std::u16string_view s) {
    return {FormatArg::Text16, s, {}, 0};
}
FormatArg make_format_arg(const std::u16string& s) {
    return {FormatArg::Text16, s, {}, 0};
}
FormatArg make_format_arg(const char* s) {
    return {FormatArg::Text8, {}, s ? std::string_view(s) : std::string_view(), 0};
}
FormatArg make_format_arg(std::string_view s) {
    return {FormatArg::Text8, {}, s, 0};
}
FormatArg make_format_arg(const std::string& s) {
    return {FormatArg::Text8, {}, s, 0};
}
FormatArg make_format_arg(char16_t c) {
    return {FormatArg::Char, {}, {}, static_cast<long long>(c)};
}
FormatArg make_format_arg(char c) {
    return {FormatArg::Char, {}, {}, static_cast<long long>(static_cast<unsigned char>(c))};
}
FormatArg make_format_arg(bool b) {
    return {FormatArg::Signed, {}, {}, b ? 1 : 0};
}

}  // namespace basis_detail

namespace {

using basis_detail::FormatArg;

struct Spec {
    bool leftAlign = false;
    bool zeroPad = false;
    std::size_t width = 0;
};

std::u16string ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::u16string as_text(const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Text16:
            return std::u16string(arg.text16);
        case FormatArg::Text8:
            return basis_detail::utf8_to_utf16(arg.text8);
        case FormatArg::Char: {
            std::u16string out;
            const auto c = static_cast<UChar32>(arg.number);
            if (c > 0 && c <= 0x10FFFF && !U_IS_SURROGATE(c) && !U_IS_BMP(c)) {
                out.push_back(U16_LEAD(c));
                out.push_back(U16_TRAIL(c));
            } else if (c >= 0 && c <= 0xFFFF) {
                out.push_back(static_cast<char16_t>(c));
            } else {
                out.push_back(u'\uFFFD');
            }
            return out;
        }
        case FormatArg::Unsigned:
            return ascii(std::to_string(static_cast<unsigned long long>(arg.number)));
        case FormatArg::Signed:
            break;
    }
    return ascii(std::to_string(arg.number));
}

std::u16string as_hex(const FormatArg& arg, bool upper) {
    if (arg.kind == FormatArg::Text16 || arg.kind == FormatArg::Text8) {
        return as_text(arg);
    }
    static const char16_t kLower[] = u"0123456789abcdef";
    static const char16_t kUpper[] = u"0123456789ABCDEF";
    const char16_t* digits = upper ? kUpper : kLower;
    // A negative signed number shows its 32-bit pattern when it fits, as printf's %x does.
    unsigned long long value = static_cast<unsigned long long>(arg.number);
    if (arg.kind == FormatArg::Signed && arg.number < 0 && arg.number >= INT32_MIN) {
        value &= 0xFFFFFFFFull;
    }
    std::u16string out;
    do {
        out.insert(out.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return out;
}

std::u16string as_number(const FormatArg& arg, bool asUnsigned) {
    if (arg.kind == FormatArg::Text16 || arg.kind == FormatArg::Text8) {
        return as_text(arg);
    }
    if (asUnsigned && arg.kind == FormatArg::Signed && arg.number < 0 && arg.number >= INT32_MIN) {
        return ascii(std::to_string(static_cast<unsigned long long>(arg.number) & 0xFFFFFFFFull));
    }
    if (arg.kind == FormatArg::Unsigned || asUnsigned) {
        return ascii(std::to_string(static_cast<unsigned long long>(arg.number)));
    }
    return ascii(std::to_string(arg.number));
}

void append_padded(std::u16string& out, std::u16string field, const Spec& spec, bool numeric) {
    if (field.size() >= spec.width) {
        out += field;
        return;
    }
    const std::size_t pad = spec.width - field.size();
    if (spec.leftAlign) {
        out += field;
        out.append(pad, u' ');
    } else if (spec.zeroPad && numeric) {
        // Zeros go between the sign and the digits.
        const std::size_t signLength = (!field.empty() && field[0] == u'-') ? 1 : 0;
        field.insert(signLength, pad, u'0');
        out += field;
    } else {
        out.append(pad, u' ');
        out += field;
    }
}

}  // namespace

void CQ_String::v_FormatList(std::u16string_view format, const basis_detail::FormatArg* args,
                             std::size_t nArgs) {
    std::u16string out;
    out.reserve(format.size() + 16 * nArgs);
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i++;
        Spec spec;
        for (; i < format.size() && (format[i] == u'-' || format[i] == u'0'); ++i) {
            (format[i] == u'-' ? spec.leftAlign : spec.zeroPad) = true;
        }
        for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i) {
            spec.width = std::min<std::size_t>(spec.width * 10 + (format[i] - u'0'), 4096);
        }
        while (i < format.size() && (format[i] == u'h' || format[i] == u'l' || format[i] == u'z')) {
            ++i;
        }
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        const char16_t conversion = format[i++];
        if (conversion == u'%') {
            out.push_back(u'%');
            continue;
        }
        if (conversion != u's' && conversion != u'd' && conversion != u'i' && conversion != u'u' &&
            conversion != u'c' && conversion != u'x' && conversion != u'X') {
            out.append(format.substr(start, i - start));
            continue;
        }
        if (next >= nArgs) {
            continue;
        }
        const FormatArg& arg = args[next++];
        switch (conversion) {
            case u's':
                append_padded(out, as_text(arg), spec, false);
                break;
            case u'c': {
                FormatArg character = arg;
                if (character.kind == FormatArg::Signed || character.kind == FormatArg::Unsigned) {
                    character.kind = FormatArg::Char;
                }
                append_padded(out, as_text(character), spec, false);
                break;
            }
            case u'x':
            case u'X':
                append_padded(out, as_hex(arg, conversion == u'X'), spec, true);
                break;
            default:
                append_padded(out, as_number(arg, conversion == u'u'), spec, true);
                break;
        }
    }
    m_text = std::move(out);
}
