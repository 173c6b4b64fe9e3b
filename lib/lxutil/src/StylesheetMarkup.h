#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A stylesheet's text cut into the parts of its markup, so that it can be rewritten as text
// (keeping its form) while knowing what each piece is to the XML parser and to XSLT. A text that
// is not well-formed is cut as far as it goes; the rest is one part of kind ec_Other, and the
// loader reports the fault.
namespace lxutil_markup {

enum class et_Part {
    ec_Text,            // character data between tags
    ec_CData,           // the content of a CDATA section
    ec_AttributeValue,  // an attribute's value, between its delimiters
    ec_Comment,         // a whole comment, "<!--" to "-->"
    ec_Other            // names, delimiters and the rest of the markup
};

struct MarkupPart {
    et_Part ePart;
    std::size_t nStart;  // [nStart, nEnd) of the text
    std::size_t nEnd;
    char16_t uDelimiter = 0;  // of an attribute value: its quote
    // Of an attribute value: its element is in the XSLT namespace, so the value is an XPath
    // expression (or a name, which holds no quote). Otherwise it is an attribute value template,
    // where only the parts in braces are expressions.
    bool bXsltElement = false;
};

// The parts in text order; together they cover the whole text.
std::vector<MarkupPart> vco_Parts(std::u16string_view coText);

// The characters of escaped text (an attribute value or character data) as the parser reads
// them, each with the span of the text it was written as: the predefined entities and
// character references are resolved, an unknown reference stays as it stands.
struct DecodedUnit {
    char16_t u;
    std::size_t nStart;
    std::size_t nEnd;
};
std::vector<DecodedUnit> vco_Decode(std::u16string_view coRaw);

// The same as a text.
std::u16string co_Decode(std::u16string_view coRaw);

// A text for an attribute value delimited by uDelimiter (either quote): the delimiter, "&", "<"
// and ">" as entities, tab and line breaks as character references so that the value's
// normalisation by the parser keeps them.
std::u16string co_EscapeForAttribute(std::u16string_view coText, char16_t uDelimiter);

// A text for character data: "&", "<" and ">" as entities.
std::u16string co_EscapeForText(std::u16string_view coText);

}  // namespace lxutil_markup
