#include <unicode/ustring.h>

#include <limits>
#include <stdexcept>

#include "lxcom/utf.h"

namespace lxcom {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;

void check_size(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        throw std::length_error("text too long to convert");
    }
}
}  // namespace

std::string to_utf8(std::u16string_view text) {
    check_size(text.size());
    // Every UTF-16 unit becomes at most three bytes (a surrogate pair four bytes for two units).
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), kReplacement, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error("UTF-16 to UTF-8 conversion failed");
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u16string to_utf16(std::string_view text) {
    check_size(text.size());
    // Never more UTF-16 units than bytes.
    std::u16string out(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), kReplacement, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error("UTF-8 to UTF-16 conversion failed");
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace lxcom
