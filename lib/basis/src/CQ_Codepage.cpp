#include <basis/CQ_Codepage.h>

#include <memory>
#include <stdexcept>

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include "IcuText.h"

#include <lxcom/utf.h>

namespace {

using basis_detail::icu_length;

// Closes the converter on every way out of a function, including the exceptions thrown after it
// was opened.
struct ConverterCloser {
    void operator()(UConverter* p) const noexcept { ucnv_close(p); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open_windows_1252() {
    UErrorCode status = U_ZERO_ERROR;
    Converter cnv(ucnv_open("windows-1252", &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("code page windows-1252 unavailable: ") +
                                 u_errorName(status));
    }
    // Characters that windows-1252 lacks come out as "?", like those beyond the limit in
    // encode_single_byte.
    ucnv_setSubstChars(cnv.get(), "?", 1, &status);
    return cnv;
}

std::string encode_ansi(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    Converter cnv = open_windows_1252();
    // Single-byte code page: never more bytes than code units.
    std::string out(text.size(), '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(cnv.get(), out.data(), icu_length(out.size()),
                                           text.data(), icu_length(text.size()), &status);
    // A completely filled buffer leaves no room for ICU's terminating zero. That draws only the
    // warning, and the length is still right.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error(std::string("encoding failed: ") + u_errorName(status));
    }
    // The text can come out shorter than the buffer: a surrogate pair is two code units but yields
    // a single "?".
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u16string decode_ansi(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    Converter cnv = open_windows_1252();
    // Each byte of a single-byte code page yields one code unit, so this size is enough.
    std::u16string out(bytes.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(cnv.get(), out.data(), icu_length(out.size()),
                                         bytes.data(), icu_length(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error(std::string("decoding failed: ") + u_errorName(status));
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// ASCII and Latin-1: one byte per code point up to the limit, '?' beyond it.
std::string encode_single_byte(std::u16string_view text, UChar32 limit) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        UChar32 c = 0;
        // Joins a surrogate pair into one code point and moves i past both halves, so the pair
        // gives one '?', not two. A lone surrogate comes out as its own value, which is beyond
        // either limit. With é (0xE9), limit 0x7F gives '?' and limit 0xFF gives the byte E9.
        U16_NEXT(text.data(), i, text.size(), c);
        out.push_back(c <= limit ? static_cast<char>(c) : '?');
    }
    return out;
}

std::u16string decode_single_byte(std::string_view bytes, unsigned limit) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        // Where char is signed, 0xE9 would be negative and turn into a huge value when compared
        // with the unsigned limit, so even Latin-1 would lose it.
        const auto u = static_cast<unsigned char>(b);
        out.push_back(u <= limit ? static_cast<char16_t>(u) : u'\uFFFD');
    }
    return out;
}

std::string encode_utf16(std::u16string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t u : text) {
        // Splitting by shifts makes the result independent of the machine's own byte order. U+20AC
        // becomes AC 20 in little-endian and 20 AC in big-endian order; surrogates are written
        // unit by unit, unchecked.
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

std::u16string decode_utf16(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    // One unit more than the pairs need, for the U+FFFD that stands for an odd last byte.
    out.reserve(bytes.size() / 2 + 1);
    std::size_t i = 0;
    // Written as i + 1 because size() - 1 would wrap around for empty input.
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    if (i < bytes.size()) {
        out.push_back(u'\uFFFD');  // a lone last byte
    }
    return out;
}

bool starts_with(std::string_view bytes, std::string_view prefix) {
    // substr clips to the bytes there are, so input shorter than the prefix compares unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view svc_BomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view svc_BomUtf16LE = "\xFF\xFE";
constexpr std::string_view svc_BomUtf16BE = "\xFE\xFF";

// Text without a byte-order mark. Zero bytes do not occur in UTF-8 or ANSI text files, while
// UTF-16 text has one in every character of the Latin range (markup, digits, line ends): the
// high byte, which comes second in little-endian order.
CQ_Codepage::et_Codepage e_DetectWithoutMark(std::string_view bytes) {
    std::size_t nZerosEven = 0;
    std::size_t nZerosOdd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            // The offset tells the byte order: "A" is 41 00 in little-endian, with its zero at odd
            // offset 1, and 00 41 in big-endian, with its zero at even offset 0.
            ++(i % 2 == 0 ? nZerosEven : nZerosOdd);
        }
    }
    if (nZerosEven + nZerosOdd > 0) {
        // A tie counts as little-endian.
        return nZerosOdd >= nZerosEven ? CQ_Codepage::ec_Utf16LE : CQ_Codepage::ec_Utf16BE;
    }
    // Plain ASCII is valid UTF-8 and is reported as such; a lone E9 between ASCII letters is not,
    // so that text is taken as ANSI.
    return basis_detail::is_valid_utf8(bytes) ? CQ_Codepage::ec_Utf8 : CQ_Codepage::ec_Ansi;
}

}  // namespace

CQ_Codepage::et_Codepage CQ_Codepage::e_Resolve(std::string_view bytes,
                                                std::size_t* pnBomLength) const {
    std::size_t bom = 0;
    et_Codepage result = m_eCodepage;
    if (m_eCodepage == ec_Detect) {
        if (starts_with(bytes, svc_BomUtf8)) {
            result = ec_Utf8;
            bom = svc_BomUtf8.size();
        } else if (starts_with(bytes, svc_BomUtf16LE)) {
            result = ec_Utf16LE;
            bom = svc_BomUtf16LE.size();
        } else if (starts_with(bytes, svc_BomUtf16BE)) {
            result = ec_Utf16BE;
            bom = svc_BomUtf16BE.size();
        } else {
            result = e_DetectWithoutMark(bytes);
        }
    }
    if (pnBomLength) {
        *pnBomLength = bom;
    }
    return result;
}

std::string CQ_Codepage::co_Encode(std::u16string_view text) const {
    switch (m_eCodepage) {
        // Encoding has no bytes to examine, so ec_Detect writes UTF-8.
        case ec_Utf8:
        case ec_Detect:
            return lxcom::to_utf8(text);
        case ec_Utf16LE:
            return encode_utf16(text, false);
        case ec_Utf16BE:
            return encode_utf16(text, true);
        case ec_Ascii:
            return encode_single_byte(text, 0x7F);
        case ec_Latin1:
            return encode_single_byte(text, 0xFF);
        case ec_Ansi:
            break;
    }
    return encode_ansi(text);
}

CQ_UString CQ_Codepage::co_Decode(std::string_view bytes) const {
    std::size_t bom = 0;
    const et_Codepage codepage = e_Resolve(bytes, &bom);
    // A byte-order mark of the code page itself is not part of the text either.
    if (bom == 0) {
        if (codepage == ec_Utf8 && starts_with(bytes, svc_BomUtf8)) {
            bom = svc_BomUtf8.size();
        } else if (codepage == ec_Utf16LE && starts_with(bytes, svc_BomUtf16LE)) {
            bom = svc_BomUtf16LE.size();
        } else if (codepage == ec_Utf16BE && starts_with(bytes, svc_BomUtf16BE)) {
            bom = svc_BomUtf16BE.size();
        }
    }
    bytes.remove_prefix(bom);
    switch (codepage) {
        case ec_Utf8:
        case ec_Detect:
            return CQ_UString(lxcom::to_utf16(bytes));
        case ec_Utf16LE:
            return CQ_UString(decode_utf16(bytes, false));
        case ec_Utf16BE:
            return CQ_UString(decode_utf16(bytes, true));
        case ec_Ascii:
            return CQ_UString(decode_single_byte(bytes, 0x7F));
        case ec_Latin1:
            return CQ_UString(decode_single_byte(bytes, 0xFF));
        case ec_Ansi:
            break;
    }
    return CQ_UString(decode_ansi(bytes));
}
