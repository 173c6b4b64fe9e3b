#include "IcuText.h"

#include <limits>
#include <stdexcept>

#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace basis_detail {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;
}

int icu_length(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        throw std::length_error("text too long for conversion");
    }
    return static_cast<int>(n);
}

std::string utf16_to_utf8(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    // A UTF-16 code unit never needs more than three UTF-8 bytes.
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), icu_length(out.size()), &length, text.data(),
                       icu_length(text.size()), kReplacement, nullptr, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("UTF-8 conversion failed: ") + u_errorName(status));
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    // Each byte gives at most one code unit (four bytes give two).
    std::u16string out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), icu_length(out.size()), &length, utf8.data(),
                         icu_length(utf8.size()), kReplacement, nullptr, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("UTF-8 conversion failed: ") + u_errorName(status));
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = icu_length(bytes.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(p, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace basis_detail
