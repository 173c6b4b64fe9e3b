/*
 * Checks lengths and UTF-8 bytes before text is handed to ICU.
 */
#include "IcuText.h"

#include <limits>
#include <stdexcept>

#include <unicode/utf8.h>

namespace basis_detail {

int icu_length(std::size_t n) {
    // The limit is 536870911; even a text three times as long would still have a length that fits
    // int32_t.
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        throw std::length_error("text too long for conversion");
    }
    return static_cast<int>(n);
}

bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = icu_length(bytes.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(p, i, length, c);
        // U8_NEXT gives a negative value for a malformed or cut-off sequence; empty input is
        // valid.
        if (c < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace basis_detail
