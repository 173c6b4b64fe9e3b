#include <basis/CQ_String.h>

#include <algorithm>

#include <unicode/utf16.h>

#include "IcuText.h"

#include <lxcom/utf.h>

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

// What a % field asks for besides its conversion; width is a minimum in character units of the
// output, never a limit.
struct Spec {
    bool leftAlign = false;
    bool zeroPad = false;
    std::size_t width = 0;
};

// Texts and characters of the output, which is wide: narrow texts are taken as UTF-8.
std::u16string text_of(const FormatArg& arg, char16_t) {
    // The unnamed second parameter carries no value; its type selects the overload for wide or
    // narrow output.
    if (arg.kind == FormatArg::Text8) {
        return lxcom::to_utf16(arg.text8);
    }
    return std::u16string(arg.text16);
}

std::u16string char_of(long long value, char16_t) {
    const auto c = static_cast<UChar32>(value);
    std::u16string out;
    // The range test uses the full 64-bit value, because the cast to 32 bits could turn a number
    // that is too large into a valid character.
    if (value < 0 || value > 0x10FFFF || U_IS_SURROGATE(c)) {
        out.push_back(u'\uFFFD');
    } else if (U_IS_BMP(c)) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(U16_LEAD(c));
        out.push_back(U16_TRAIL(c));
    }
    return out;
}

// Widens unit by unit, which is right only for ASCII; it is given digits and a minus sign here.
template <typename CharT>
std::basic_string<CharT> ascii(const std::string& s) {
    return std::basic_string<CharT>(s.begin(), s.end());
}

bool is_text(const FormatArg& arg) {
    return arg.kind == FormatArg::Text16 || arg.kind == FormatArg::Text8;
}

// A negative number given to an unsigned conversion shows its 32-bit pattern when it fits,
// as printf does with an int.
unsigned long long unsigned_value(const FormatArg& arg) {
    // So -1 shows as 4294967295, or ffffffff in hex, while a number below INT32_MIN keeps its full
    // 64-bit pattern.
    auto value = static_cast<unsigned long long>(arg.number);
    if (arg.kind != FormatArg::Unsigned && arg.number < 0 && arg.number >= INT32_MIN) {
        value &= 0xFFFFFFFFull;
    }
    return value;
}

template <typename CharT>
std::basic_string<CharT> hex_of(const FormatArg& arg, bool upper) {
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* digits = upper ? kUpper : kLower;
    unsigned long long value = unsigned_value(arg);
    std::string out;
    // The digits come out lowest first and are reversed afterwards: 26 gives 'a', then '1', then
    // "1a". Testing at the end of the loop makes 0 print as "0".
    do {
        out.push_back(digits[value % 16]);
        value /= 16;
    } while (value != 0);
    std::reverse(out.begin(), out.end());
    return ascii<CharT>(out);
}

// The argument's kind outranks the conversion letter. A text is written as text even for %d, and a
// number given to %s is written in decimal; a character under %s or %c stays a character, but
// under %d shows its code, so 'A' gives 65.
template <typename CharT>
std::basic_string<CharT> field_of(const FormatArg& arg, CharT conversion) {
    const CharT tag{};
    switch (conversion) {
        case CharT('s'):
            if (is_text(arg)) {
                return text_of(arg, tag);
            }
            return arg.kind == FormatArg::Char
                       ? char_of(arg.number, tag)
                       : ascii<CharT>(arg.kind == FormatArg::Unsigned
                                          ? std::to_string(unsigned_value(arg))
                                          : std::to_string(arg.number));
        case CharT('c'):
            return is_text(arg) ? text_of(arg, tag) : char_of(arg.number, tag);
        case CharT('x'):
        case CharT('X'):
            return is_text(arg) ? text_of(arg, tag) : hex_of<CharT>(arg, conversion == CharT('X'));
        case CharT('u'):
            return is_text(arg) ? text_of(arg, tag)
                                : ascii<CharT>(std::to_string(unsigned_value(arg)));
        default:
            break;
    }
    if (is_text(arg)) {
        return text_of(arg, tag);
    }
    return ascii<CharT>(arg.kind == FormatArg::Unsigned ? std::to_string(unsigned_value(arg))
                                                        : std::to_string(arg.number));
}

template <typename CharT>
void append_padded(std::basic_string<CharT>& out, std::basic_string<CharT> field, const Spec& spec,
                   bool numeric) {
    // A field as wide as asked, or wider, is written whole and never cut.
    if (field.size() >= spec.width) {
        out += field;
        return;
    }
    const std::size_t pad = spec.width - field.size();
    // Left alignment is tested first, so in "%-05d" the zero flag has no effect.
    if (spec.leftAlign) {
        out += field;
        out.append(pad, CharT(' '));
    } else if (spec.zeroPad && numeric) {
        // Zeros go between the sign and the digits.
        const std::size_t signLength = (!field.empty() && field[0] == CharT('-')) ? 1 : 0;
        // For "%05d" and -42 the field has 3 units, 2 zeros are missing, and inserting them at
        // position 1 gives "-0042".
        field.insert(signLength, pad, CharT('0'));
        out += field;
    } else {
        out.append(pad, CharT(' '));
        out += field;
    }
}

// Walks the pattern once; next counts the arguments used, and an argument is taken only when a
// known conversion has been read.
template <typename CharT>
std::basic_string<CharT> format(std::basic_string_view<CharT> format, const FormatArg* args,
                                std::size_t nArgs) {
    std::basic_string<CharT> out;
    out.reserve(format.size() + 16 * nArgs);
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const CharT c = format[i];
        if (c != CharT('%')) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The position of the % is kept so that a field that cannot be used can be copied out as
        // it stands.
        const std::size_t start = i++;
        Spec spec;
        for (; i < format.size() && (format[i] == CharT('-') || format[i] == CharT('0')); ++i) {
            (format[i] == CharT('-') ? spec.leftAlign : spec.zeroPad) = true;
        }
        // Cutting to 4096 after each digit keeps the multiplication from overflowing and bounds
        // the padding: "%99999d" goes 9, 99, 999, 4096, 4096.
        for (; i < format.size() && format[i] >= CharT('0') && format[i] <= CharT('9'); ++i) {
            spec.width = std::min<std::size_t>(spec.width * 10 + (format[i] - CharT('0')), 4096);
        }
        // Size letters are skipped because the FormatArg already holds the value at full width, so
        // "%ld" and "%d" act alike.
        while (i < format.size() &&
               (format[i] == CharT('h') || format[i] == CharT('l') || format[i] == CharT('z'))) {
            ++i;
        }
        // The pattern ended inside a field, so the unfinished piece, such as "%5", is kept as
        // text.
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        const CharT conversion = format[i++];
        if (conversion == CharT('%')) {
            out.push_back(CharT('%'));
            continue;
        }
        const bool numeric = conversion == CharT('d') || conversion == CharT('i') ||
                             conversion == CharT('u') || conversion == CharT('x') ||
                             conversion == CharT('X');
        // An unknown letter uses up no argument. In "%.2f" the dot is taken as the conversion,
        // "%." is copied, and "2f" follows as plain text, so the whole comes out unchanged.
        if (!numeric && conversion != CharT('s') && conversion != CharT('c')) {
            out.append(format.substr(start, i - start));
            continue;
        }
        // A field without an argument left vanishes, padding included, and the rest of the pattern
        // is still processed.
        if (next >= nArgs) {
            continue;
        }
        const FormatArg& arg = args[next++];
        // Text under a numeric conversion is padded with spaces, even when zeros were asked for.
        append_padded(out, field_of(arg, conversion), spec, numeric && !is_text(arg));
    }
    return out;
}

}  // namespace

void CQ_String::v_FormatList(std::u16string_view format, const basis_detail::FormatArg* args,
                             std::size_t nArgs) {
    // The result is complete before it is assigned, so the arguments and the pattern may refer to
    // this string's own text.
    m_text = ::format<char16_t>(format, args, nArgs);
}
