#include <unicode/ustring.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>

#include "lxcom/utf.h"

namespace lxcom {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;

// The UTF-16 units checked at once for being ASCII.
constexpr std::ptrdiff_t kAsciiBlock = 16;

bool is_ascii_block(const char16_t* units) {
    char16_t bits = 0;
    for (std::ptrdiff_t i = 0; i < kAsciiBlock; ++i) {
        bits |= units[i];
    }
    return bits < 0x80;
}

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
    char* dest = out.data();
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    // Most text is mostly ASCII (entries, names, markup): whole blocks of it are copied as
    // they are, and ICU converts what lies between them. A run that ICU gets never ends inside
    // a surrogate pair, since no unit of a pair is ASCII, so the text converts as in one call.
    while (at != end) {
        while (end - at >= kAsciiBlock && is_ascii_block(at)) {
            for (std::ptrdiff_t i = 0; i < kAsciiBlock; ++i) {
                dest[i] = static_cast<char>(at[i]);
            }
            at += kAsciiBlock;
            dest += kAsciiBlock;
        }
        if (at == end) {
            break;
        }
        const char16_t* runEnd = at;
        do {
            runEnd += std::min<std::ptrdiff_t>(kAsciiBlock, end - runEnd);
        } while (end - runEnd >= kAsciiBlock && !is_ascii_block(runEnd));
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(dest, static_cast<int32_t>(out.data() + out.size() - dest), &length, at,
                           static_cast<int32_t>(runEnd - at), kReplacement, nullptr, &status);
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
            throw std::runtime_error("UTF-16 to UTF-8 conversion failed");
        }
        dest += length;
        at = runEnd;
    }
    out.resize(static_cast<std::size_t>(dest - out.data()));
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
