#include <optional>
#include <string>
#include <utility>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "StylesheetMarkup.h"

// Text-level rewriting of stylesheets. The stylesheets usually come as the DOM writes them
// (attribute values in double quotes), but any well-formed text is rewritten soundly. The
// rewriting works on the text directly, so a stylesheet keeps its form and one that does not
// parse is left to the loader to report.

namespace {

using lxutil_markup::co_Decode;
using lxutil_markup::et_Part;
using lxutil_markup::MarkupPart;

bool b_IsBlank(char16_t u) {
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

void v_SkipBlanks(std::u16string_view coText, std::size_t& nPos) {
    while (nPos < coText.size() && b_IsBlank(coText[nPos])) {
        ++nPos;
    }
}

// Advances nPos on a match and leaves it alone otherwise, so callers can try alternatives in turn.
// At the end of the text the comparison simply fails; nPos must not lie beyond the end, where
// substr would throw.
bool b_Take(std::u16string_view coText, std::size_t& nPos, std::u16string_view coWhat) {
    if (coText.substr(nPos, coWhat.size()) != coWhat) {
        return false;
    }
    nPos += coWhat.size();
    return true;
}

// One XPath string literal in escaped text: '...', "..." (raw or as entities), or a concat() of
// such literals, as CQ_Util::sco_XPathLiteral writes them. Moves nPos behind it.
bool b_ReadLiteral(std::u16string_view coText, std::size_t& nPos, std::u16string& coValue);

bool b_ReadSimpleLiteral(std::u16string_view coText, std::size_t& nPos, std::u16string& coValue) {
    // No spelling is the beginning of another, so the order of the four does not matter.
    for (const std::u16string_view coQuote : {u"'", u"\"", u"&quot;", u"&apos;"}) {
        std::size_t nStart = nPos;
        if (!b_Take(coText, nStart, coQuote)) {
            continue;
        }
        // The literal ends at the same spelling that opened it: after &quot; a raw apostrophe is
        // content. Decoding follows the search, so an entity inside the literal cannot be mistaken
        // for its end.
        const std::size_t nEnd = coText.find(coQuote, nStart);
        if (nEnd == std::u16string_view::npos) {
            return false;
        }
        coValue = co_Decode(coText.substr(nStart, nEnd - nStart));
        nPos = nEnd + coQuote.size();
        return true;
    }
    return false;
}

bool b_ReadLiteral(std::u16string_view coText, std::size_t& nPos, std::u16string& coValue) {
    // Works on a copy of the position, so a concat() that breaks off leaves nPos and coValue as
    // they were.
    std::size_t nAt = nPos;
    if (!b_Take(coText, nAt, u"concat(")) {
        return b_ReadSimpleLiteral(coText, nPos, coValue);
    }
    std::u16string coJoined;
    // Needs at least one literal, and commas between them; nested calls or other expressions are
    // refused. For concat('a', "'", 'b') the pieces join to a'b.
    for (;;) {
        v_SkipBlanks(coText, nAt);
        std::u16string coPart;
        if (!b_ReadSimpleLiteral(coText, nAt, coPart)) {
            return false;
        }
        coJoined += coPart;
        v_SkipBlanks(coText, nAt);
        if (b_Take(coText, nAt, u")")) {
            break;
        }
        if (!b_Take(coText, nAt, u",")) {
            return false;
        }
    }
    coValue = std::move(coJoined);
    nPos = nAt;
    return true;
}

// A language predicate starting at nPos; nEnd is set behind its closing bracket.
bool b_ReadPredicate(std::u16string_view coText, std::size_t nPos, std::size_t& nEnd,
                     std::u16string& coLanguage) {
    // nPos is a copy here, and nEnd is set on success alone. coLanguage may already be filled when
    // a later step fails, so its content counts only when the answer is true.
    if (!b_Take(coText, nPos, u"language[")) {
        return false;
    }
    v_SkipBlanks(coText, nPos);
    if (!b_Take(coText, nPos, u"@type")) {
        return false;
    }
    v_SkipBlanks(coText, nPos);
    if (!b_Take(coText, nPos, u"=")) {
        return false;
    }
    v_SkipBlanks(coText, nPos);
    if (!b_ReadLiteral(coText, nPos, coLanguage)) {
        return false;
    }
    v_SkipBlanks(coText, nPos);
    if (b_Take(coText, nPos, u"and")) {
        v_SkipBlanks(coText, nPos);
        if (!b_Take(coText, nPos, u"@lang")) {
            return false;
        }
        v_SkipBlanks(coText, nPos);
        if (!b_Take(coText, nPos, u"=")) {
            return false;
        }
        v_SkipBlanks(coText, nPos);
        // The old locale is parsed just to get past it and find the closing bracket; the new one
        // comes from the callback.
        std::u16string coLocale;
        if (!b_ReadLiteral(coText, nPos, coLocale)) {
            return false;
        }
        v_SkipBlanks(coText, nPos);
    }
    if (!b_Take(coText, nPos, u"]")) {
        return false;
    }
    nEnd = nPos;
    return true;
}

// The quote that delimits the attribute value holding nPos; a double quote elsewhere. nPart
// follows the positions, which only grow.
char16_t u_DelimiterAt(const std::vector<MarkupPart>& aoParts, std::size_t& nPart,
                       std::size_t nPos) {
    // nPart keeps its place between calls, so a whole scan walks the parts once. This needs
    // ascending positions and an index that starts at 0 with the scan.
    while (nPart < aoParts.size() && aoParts[nPart].nEnd <= nPos) {
        ++nPart;
    }
    if (nPart < aoParts.size() && aoParts[nPart].nStart <= nPos &&
        aoParts[nPart].ePart == et_Part::ec_AttributeValue) {
        return aoParts[nPart].uDelimiter;
    }
    return u'"';
}

// Makes every language predicate anew for which fnReplace answers a (language, locale) pair.
template <typename F>
void v_RewritePredicates(CQ_String& coStylesheet, F fnReplace) {
    // This view points into coStylesheet, so the string must stay unchanged until the last piece
    // has been copied out of it.
    const std::u16string_view coText = coStylesheet.vw_Get();
    if (coText.find(u"language[") == std::u16string_view::npos) {
        return;
    }
    const std::vector<MarkupPart> aoParts = lxutil_markup::vco_Parts(coText);
    std::size_t nPart = 0;
    std::u16string coOut;
    // End of the source text already handled. In "x language[@type='a'] y" the predicate spans 2
    // to 21: the first append copies from 0 to 2, the replacement follows, and the closing append
    // goes on from 21.
    std::size_t nCopied = 0;
    bool bChanged = false;
    for (std::size_t nPos = coText.find(u"language["); nPos != std::u16string_view::npos;
         nPos = coText.find(u"language[", nPos)) {
        std::size_t nEnd = 0;
        std::u16string coLanguage;
        if (!b_ReadPredicate(coText, nPos, nEnd, coLanguage)) {
            // One step forward is enough to keep find from answering the same place again.
            ++nPos;
            continue;
        }
        const std::optional<std::pair<CQ_UString, CQ_UString>> oNew = fnReplace(coLanguage);
        if (!oNew) {
            // The skipped predicate is not lost: nCopied stays behind it, so the next append, or
            // the closing one, carries it over.
            nPos = nEnd;
            continue;
        }
        coOut.append(coText.substr(nCopied, nPos - nCopied));
        // The new predicate is XPath text with quotes of its own, so it is escaped for the quote
        // around the attribute; otherwise it could end the value early.
        coOut += lxutil_markup::co_EscapeForAttribute(
            CQ_Variables::sco_LanguagePredicate(oNew->first, oNew->second).vw_Get(),
            u_DelimiterAt(aoParts, nPart, nPos));
        nCopied = nEnd;
        nPos = nEnd;
        bChanged = true;
    }
    if (bChanged) {
        coOut.append(coText.substr(nCopied));
        coStylesheet.v_Set(std::u16string_view(coOut));
    }
}

// The codes of CQ_Util::sv_AnalyzeString for the content of an xsl:text element, with the
// line break and the tab as character references.
std::u16string co_AnalyzeLiteralText(std::u16string_view coContent) {
    std::u16string coOut;
    for (std::size_t i = 0; i < coContent.size(); ++i) {
        // Both characters of a code are consumed together, so ^^p gives ^p and no line break. A
        // caret at the end, or before another character, stays. References are used because a
        // parser turns a raw carriage return and line feed into a single line feed.
        if (coContent[i] == u'^' && i + 1 < coContent.size()) {
            const char16_t uNext = coContent[i + 1];
            if (uNext == u'p' || uNext == u't' || uNext == u'^') {
                coOut += uNext == u'p' ? u"&#13;&#10;" : uNext == u't' ? u"&#9;" : u"^";
                ++i;
                continue;
            }
        }
        coOut += coContent[i];
    }
    return coOut;
}

// Position of the ">" that ends the tag whose name ends at nPos, skipping quoted values.
std::size_t n_FindTagEnd(std::u16string_view coText, std::size_t nPos) {
    // Holds the quote that is open, or 0 outside quotes. In <xsl:text a="x>y"> the first > lies
    // inside a value and is passed over.
    char16_t uQuote = 0;
    for (; nPos < coText.size(); ++nPos) {
        const char16_t u = coText[nPos];
        if (uQuote != 0) {
            if (u == uQuote) {
                uQuote = 0;
            }
        } else if (u == u'"' || u == u'\'') {
            uQuote = u;
        } else if (u == u'>') {
            return nPos;
        }
    }
    return std::u16string_view::npos;
}

}  // namespace

void CQ_Util::sv_ReplaceSourceTarget(const CQ_String& coSourceLang, const CQ_String& coSourceLocale,
                                     const CQ_String& coTargetLang, const CQ_String& coTargetLocale,
                                     CQ_String& coStylesheet) {
    const CQ_UString coSource = CQ_Variables::sco_Source();
    const CQ_UString coTarget = CQ_Variables::sco_Target();
    // Both placeholders are handled in one scan and inserted text is not scanned again, so a new
    // source language is not taken for the target placeholder. An empty language leaves its
    // predicate alone, while an empty locale is passed on.
    v_RewritePredicates(
        coStylesheet,
        [&](const std::u16string& coLanguage) -> std::optional<std::pair<CQ_UString, CQ_UString>> {
            if (coSource == coLanguage && !coSourceLang.b_IsEmpty()) {
                return std::pair<CQ_UString, CQ_UString>(coSourceLang, coSourceLocale);
            }
            if (coTarget == coLanguage && !coTargetLang.b_IsEmpty()) {
                return std::pair<CQ_UString, CQ_UString>(coTargetLang, coTargetLocale);
            }
            return std::nullopt;
        });
}

void CQ_Util::sv_ReplaceOther(const std::vector<CQ_UString>& vcoLanguages,
                              const std::vector<CQ_UString>& vcoLocales, CQ_String& coStylesheet) {
    if (vcoLanguages.empty()) {
        return;
    }
    v_RewritePredicates(
        coStylesheet,
        [&](const std::u16string& coLanguage) -> std::optional<std::pair<CQ_UString, CQ_UString>> {
            // The two lists belong together by index, and surplus entries of the longer one are
            // ignored. The language stays the same and the predicate gets the locale listed with
            // it; with duplicates the first entry counts.
            for (std::size_t i = 0; i < vcoLanguages.size() && i < vcoLocales.size(); ++i) {
                if (vcoLanguages[i] == coLanguage) {
                    return std::pair<CQ_UString, CQ_UString>(vcoLanguages[i], vcoLocales[i]);
                }
            }
            return std::nullopt;
        });
}

void CQ_Util::sv_AnalyzeXSLT(CQ_String& coStylesheet) {
    static constexpr std::u16string_view svc_Open = u"<xsl:text";
    static constexpr std::u16string_view svc_Close = u"</xsl:text";
    const std::u16string_view coText = coStylesheet.vw_Get();
    if (coText.find(u'^') == std::u16string_view::npos) {
        return;
    }
    std::u16string coOut;
    std::size_t nCopied = 0;
    for (std::size_t nPos = coText.find(svc_Open); nPos != std::u16string_view::npos;
         nPos = coText.find(svc_Open, nPos)) {
        const std::size_t nAfterName = nPos + svc_Open.size();
        if (nAfterName >= coText.size()) {
            break;
        }
        const char16_t u = coText[nAfterName];
        if (u != u'>' && u != u'/' && !b_IsBlank(u)) {
            nPos = nAfterName;  // another element whose name starts the same way
            continue;
        }
        const std::size_t nTagEnd = n_FindTagEnd(coText, nAfterName);
        if (nTagEnd == std::u16string_view::npos) {
            break;
        }
        if (coText[nTagEnd - 1] == u'/') {
            nPos = nTagEnd + 1;
            continue;
        }
        const std::size_t nClose = coText.find(svc_Close, nTagEnd + 1);
        if (nClose == std::u16string_view::npos) {
            break;
        }
        const std::u16string_view coContent = coText.substr(nTagEnd + 1, nClose - nTagEnd - 1);
        // CDATA content is taken literally by the parser: references would stay references.
        if (coContent.find(u"<![CDATA[") == std::u16string_view::npos &&
            coContent.find(u'^') != std::u16string_view::npos) {
            coOut.append(coText.substr(nCopied, nTagEnd + 1 - nCopied));
            coOut += co_AnalyzeLiteralText(coContent);
            nCopied = nClose;
        }
        nPos = nClose + svc_Close.size();
    }
    if (nCopied > 0) {
        coOut.append(coText.substr(nCopied));
        coStylesheet.v_Set(std::u16string_view(coOut));
    }
}
