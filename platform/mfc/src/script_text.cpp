/*
 * Text helpers for reading resource scripts: one strips white space, the other decodes a quoted
 * text with its escapes into UTF-16. DecodeQuoted works as a cursor, moving the view past what it
 * read, so a caller can go on with the rest of the line.
 */
#include "script_text.h"

#include <cctype>

#include <lxcom/utf.h>

namespace lxmfc::script {

std::string_view Trim(std::string_view s) {
    // The cast is needed because std::isspace is undefined for negative values, which UTF-8 bytes
    // are where char is signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// Expects `rest` to start with the opening quote, which is skipped unchecked. The decoded text is
// appended to `text`; `rest` moves only on success.
bool DecodeQuoted(std::string_view& rest, std::u16string& text, std::string& what) {
    std::string piece;
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= rest.size()) {
            what = "text not closed with a quote";
            return false;
        }
        const char c = rest[i];
        if (c == '"') {
            break;
        }
        if (c != '\\') {
            piece += c;
            continue;
        }
        if (++i >= rest.size()) {
            what = "text not closed with a quote";
            return false;
        }
        switch (rest[i]) {
            case 'n':
                piece += '\n';
                break;
            case 'r':
                piece += '\r';
                break;
            case 't':
                piece += '\t';
                break;
            case '"':
                piece += '"';
                break;
            case '\\':
                piece += '\\';
                break;
            case 'u': {
                if (i + 4 >= rest.size()) {
                    what = "\\u needs four hexadecimal digits";
                    return false;
                }
                unsigned value = 0;
                for (std::size_t k = 1; k <= 4; ++k) {
                    const char h = rest[i + k];
                    if (!std::isxdigit(static_cast<unsigned char>(h))) {
                        what = "\\u needs four hexadecimal digits";
                        return false;
                    }
                    value = value * 16 +
                            static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h))
                                                      ? h - '0'
                                                      : (std::tolower(h) - 'a' + 10));
                }
                text += lxcom::to_utf16(piece);
                piece.clear();
                text += static_cast<char16_t>(value);
                // Stops on the last digit; the loop's own step moves past it.
                i += 4;
                break;
            }
            default:
                what = std::string("unknown escape \\") + rest[i];
                return false;
        }
    }
    text += lxcom::to_utf16(piece);
    rest = rest.substr(i + 1);
    return true;
}

}  // namespace lxmfc::script
