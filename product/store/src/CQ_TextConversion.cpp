/*
 * Converts between UTF-8 and UTF-16 through ICU, which puts U+FFFD in place of malformed input
 * instead of failing.
 */
#include <lxproduct/store/CQ_TextConversion.h>

#include <unicode/unistr.h>

namespace lxproduct {

std::u16string co_ToUtf16(std::string_view utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string co_ToUtf8(std::u16string_view utf16) {
    std::string out;
    // The false constructor argument makes ICU alias the caller's characters without needing a
    // terminator.
    icu::UnicodeString(false, utf16.data(), static_cast<int32_t>(utf16.size())).toUTF8String(out);
    return out;
}

}  // namespace lxproduct
