// A name put in place of a placeholder word of a stylesheet, written for the place it lands in.
#include <string>
#include <vector>

#include <lxutil/CQ_Util.h>

#include "StylesheetMarkup.h"

namespace {

using lxutil_markup::DecodedUnit;
using lxutil_markup::et_Part;
using lxutil_markup::MarkupPart;

// An XPath literal of coValue in the quote the stylesheet's author chose, when it can hold it.
std::u16string co_Literal(std::u16string_view coValue, char16_t uQuote) {
    if (coValue.find(uQuote) == std::u16string_view::npos) {
        std::u16string coOut(1, uQuote);
        return coOut.append(coValue).append(1, uQuote);
    }
    return std::u16string(CQ_Util::sco_XPathLiteral(coValue).vw_Get());
}

std::u16string co_ReplaceAll(std::u16string coText, std::u16string_view coWhat,
                             std::u16string_view coBy) {
    for (std::size_t nAt = coText.find(coWhat); nAt != std::u16string::npos;
         nAt = coText.find(coWhat, nAt + coBy.size())) {
        coText.replace(nAt, coWhat.size(), coBy);
    }
    return coText;
}

// One attribute value. XPath literals holding the placeholder are written anew with the name in
// place; a placeholder outside a literal becomes the name. Either is escaped for the value's
// delimiter. In a value of a literal result element only the parts in braces are expressions.
std::u16string co_ReplaceInAttribute(std::u16string_view coRaw, const MarkupPart& part,
                                     std::u16string_view coPlaceholder,
                                     std::u16string_view coName) {
    const std::vector<DecodedUnit> aoUnits = lxutil_markup::vco_Decode(coRaw);
    std::u16string coValue;
    for (const DecodedUnit& unit : aoUnits) {
        coValue += unit.u;
    }
    std::u16string coOut;
    std::size_t nCopied = 0;  // in coRaw
    auto vSplice = [&](std::size_t nFirst, std::size_t nLast, std::u16string_view coBy) {
        coOut.append(coRaw.substr(nCopied, aoUnits[nFirst].nStart - nCopied));
        coOut += lxutil_markup::co_EscapeForAttribute(coBy, part.uDelimiter);
        nCopied = aoUnits[nLast].nEnd;
    };

    bool bInExpression = part.bXsltElement;
    for (std::size_t i = 0; i < coValue.size();) {
        const char16_t u = coValue[i];
        if (!part.bXsltElement) {
            if (!bInExpression && u == u'{' && i + 1 < coValue.size() && coValue[i + 1] == u'{') {
                i += 2;
                continue;
            }
            if (u == u'{' || u == u'}') {
                bInExpression = u == u'{';
                ++i;
                continue;
            }
        }
        if (bInExpression && (u == u'\'' || u == u'"')) {
            const std::size_t nClose = coValue.find(u, i + 1);
            if (nClose != std::u16string::npos) {
                const std::u16string_view coContent =
                    std::u16string_view(coValue).substr(i + 1, nClose - i - 1);
                if (coContent.find(coPlaceholder) != std::u16string_view::npos) {
                    vSplice(
                        i, nClose,
                        co_Literal(co_ReplaceAll(std::u16string(coContent), coPlaceholder, coName),
                                   u));
                }
                i = nClose + 1;
                continue;
            }
            // A quote without its partner is a character like any other.
        }
        if (std::u16string_view(coValue).substr(i, coPlaceholder.size()) == coPlaceholder) {
            vSplice(i, i + coPlaceholder.size() - 1, coName);
            i += coPlaceholder.size();
            continue;
        }
        ++i;
    }
    coOut.append(coRaw.substr(nCopied));
    return coOut;
}

}  // namespace

void CQ_Util::sv_ReplaceInStylesheet(std::u16string_view coPlaceholder, const CQ_String& coName,
                                     CQ_String& coStylesheet) {
    const std::u16string_view coText = coStylesheet.vw_Get();
    if (coPlaceholder.empty() || coText.find(coPlaceholder) == std::u16string_view::npos) {
        return;
    }
    const std::u16string_view coNameText = coName.vw_Get();
    std::u16string coOut;
    coOut.reserve(coText.size());
    for (const MarkupPart& part : lxutil_markup::vco_Parts(coText)) {
        const std::u16string_view coPart = coText.substr(part.nStart, part.nEnd - part.nStart);
        if (coPart.find(coPlaceholder) == std::u16string_view::npos) {
            coOut += coPart;
            continue;
        }
        switch (part.ePart) {
            case et_Part::ec_AttributeValue:
                coOut += co_ReplaceInAttribute(coPart, part, coPlaceholder, coNameText);
                break;
            case et_Part::ec_Text:
                coOut += co_ReplaceAll(std::u16string(coPart), coPlaceholder,
                                       lxutil_markup::co_EscapeForText(coNameText));
                break;
            case et_Part::ec_CData:
                // The one sequence a CDATA section cannot hold ends it and opens the next.
                coOut += co_ReplaceAll(
                    std::u16string(coPart), coPlaceholder,
                    co_ReplaceAll(std::u16string(coNameText), u"]]>", u"]]]]><![CDATA[>"));
                break;
            case et_Part::ec_Comment:
                coOut += coPart;  // a comment means nothing to the transform
                break;
            case et_Part::ec_Other:
                coOut += co_ReplaceAll(std::u16string(coPart), coPlaceholder, coNameText);
                break;
        }
    }
    coStylesheet.v_Set(std::u16string_view(coOut));
}
