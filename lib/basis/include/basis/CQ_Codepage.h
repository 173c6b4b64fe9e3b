#pragma once

#include <string>
#include <string_view>

#include <basis/CQ_UString.h>

// A code page: the encoding of narrow text and of text files. Encoding and decoding go through
// ICU converters; a character the code page cannot hold is written as '?', a byte sequence it
// cannot read becomes U+FFFD, so no conversion fails.
class CQ_Codepage {
public:
    // The values are this library's own. ec_Detect (32) is the one for reading text files of
    // unknown origin: a byte-order mark names the encoding (UTF-8, UTF-16 LE or BE); without
    // one, bytes with zero bytes among them are UTF-16 (little-endian when the zeros stand
    // mostly at odd positions, as in Latin text, else big-endian), other bytes UTF-8 when they
    // are valid UTF-8, else ec_Ansi.
    enum et_Codepage {
        ec_Ansi = 0,     // Windows-1252, the Western code page of Windows
        ec_Utf8 = 1,     // UTF-8
        ec_Utf16LE = 2,  // UTF-16 little-endian
        ec_Utf16BE = 3,  // UTF-16 big-endian
        ec_Ascii = 4,    // US-ASCII (bytes above 127 are not ASCII)
        ec_Latin1 = 5,   // ISO-8859-1
        ec_Detect = 32,  // byte-order mark, else UTF-16 by its zero bytes, else UTF-8, else ANSI
    };

    explicit CQ_Codepage(et_Codepage eCodepage = ec_Ansi) noexcept : m_eCodepage(eCodepage) {}

    et_Codepage e_Get() const noexcept { return m_eCodepage; }
    void v_Set(et_Codepage eCodepage) noexcept { m_eCodepage = eCodepage; }

    // The text in this code page (no byte-order mark). ec_Detect encodes as UTF-8.
    std::string co_Encode(std::u16string_view text) const;
    // The bytes read in this code page; a leading byte-order mark of the encoding is dropped.
    CQ_UString co_Decode(std::string_view bytes) const;

    // The encoding that ec_Detect settles on for these bytes, and the length of the
    // byte-order mark found (0 without one). Any other code page answers itself and 0.
    et_Codepage e_Resolve(std::string_view bytes, std::size_t* pnBomLength = nullptr) const;

private:
    et_Codepage m_eCodepage;
};
