#include "StylesheetMarkup.h"

#include <set>
#include <utility>

namespace lxutil_markup {
namespace {

constexpr std::u16string_view svc_XsltNamespace = u"http://www.w3.org/1999/XSL/Transform";

bool b_IsBlank(char16_t u) {
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

bool b_EndsName(char16_t u) {
    return b_IsBlank(u) || u == u'=' || u == u'>' || u == u'/';
}

// Good for one run, since vco_Run moves the parts out. m_nPos is both the scan position and the
// start of the next part; v_Add alone changes it, which keeps the parts adjacent.
class Scanner {
public:
    explicit Scanner(std::u16string_view coText) : m_coText(coText) {}

    std::vector<MarkupPart> vco_Run() {
        // Each branch moves m_nPos forward by at least one character, which ends the loop. The
        // comment and CDATA tests must stand before the one for "<!", a prefix they share, or
        // v_Declaration would take them.
        while (m_nPos < m_coText.size()) {
            if (m_coText[m_nPos] != u'<') {
                const std::size_t nNext = m_coText.find(u'<', m_nPos);
                v_Add(et_Part::ec_Text,
                      nNext == std::u16string_view::npos ? m_coText.size() : nNext);
            } else if (b_At(u"<!--")) {
                v_AddThrough(et_Part::ec_Comment, u"-->");
            } else if (b_At(u"<![CDATA[")) {
                // The 9 characters of the opening delimiter get a part of their own, so that
                // ec_CData holds the content alone. An empty section yields just the two delimiter
                // parts.
                v_Add(et_Part::ec_Other, m_nPos + 9);
                const std::size_t nEnd = m_coText.find(u"]]>", m_nPos);
                if (nEnd == std::u16string_view::npos) {
                    v_Add(et_Part::ec_Other, m_coText.size());
                } else {
                    v_Add(et_Part::ec_CData, nEnd);
                    v_Add(et_Part::ec_Other, nEnd + 3);
                }
            } else if (b_At(u"<?")) {
                v_AddThrough(et_Part::ec_Other, u"?>");
            } else if (b_At(u"<!")) {
                v_Declaration();
            } else if (b_At(u"</")) {
                v_AddThrough(et_Part::ec_Other, u">");
            } else {
                v_StartTag();
            }
        }
        return std::move(m_aoParts);
    }

private:
    bool b_At(std::u16string_view coWhat) const {
        return m_coText.substr(m_nPos, coWhat.size()) == coWhat;
    }

    void v_Add(et_Part ePart, std::size_t nEnd, char16_t uDelimiter = 0) {
        // An empty range makes no part, so an attribute with an empty value has no
        // ec_AttributeValue part at all.
        if (nEnd > m_nPos) {
            m_aoParts.push_back(MarkupPart{ePart, m_nPos, nEnd, uDelimiter});
        }
        m_nPos = nEnd;
    }

    void v_AddThrough(et_Part ePart, std::u16string_view coEnd) {
        const std::size_t nEnd = m_coText.find(coEnd, m_nPos + 1);
        v_Add(ePart, nEnd == std::u16string_view::npos ? m_coText.size() : nEnd + coEnd.size());
    }

    // A document type declaration, its internal subset and quoted values included.
    void v_Declaration() {
        char16_t uQuote = 0;
        int nDepth = 0;
        // A > ends the declaration only outside quotes and brackets. If the subset holds one
        // ENTITY declaration, its > is met at nDepth 1 and passed over; the ] brings nDepth back
        // to 0 and the next > ends the part.
        for (std::size_t i = m_nPos + 2; i < m_coText.size(); ++i) {
            const char16_t u = m_coText[i];
            if (uQuote != 0) {
                uQuote = u == uQuote ? 0 : uQuote;
            } else if (u == u'"' || u == u'\'') {
                uQuote = u;
            } else if (u == u'[') {
                ++nDepth;
            } else if (u == u']') {
                --nDepth;
            } else if (u == u'>' && nDepth <= 0) {
                v_Add(et_Part::ec_Other, i + 1);
                return;
            }
        }
        v_Add(et_Part::ec_Other, m_coText.size());
    }

    std::size_t n_SkipBlanks(std::size_t nPos) const {
        while (nPos < m_coText.size() && b_IsBlank(m_coText[nPos])) {
            ++nPos;
        }
        return nPos;
    }

    std::size_t n_NameEnd(std::size_t nPos) const {
        while (nPos < m_coText.size() && !b_EndsName(m_coText[nPos])) {
            ++nPos;
        }
        return nPos;
    }

    // A start tag or an empty-element tag with its attributes.
    void v_StartTag() {
        const std::size_t nNameStart = m_nPos + 1;
        const std::u16string_view coElement =
            m_coText.substr(nNameStart, n_NameEnd(nNameStart) - nNameStart);
        const std::size_t nFirstValue = m_aoParts.size();
        std::size_t nPos = nNameStart + coElement.size();
        for (;;) {
            nPos = n_SkipBlanks(nPos);
            if (nPos >= m_coText.size()) {
                v_Add(et_Part::ec_Other, m_coText.size());
                return;
            }
            if (m_coText[nPos] == u'>' || m_coText.substr(nPos, 2) == u"/>") {
                v_Add(et_Part::ec_Other, nPos + (m_coText[nPos] == u'>' ? 1 : 2));
                break;
            }
            const std::size_t nAttributeStart = nPos;
            nPos = n_NameEnd(nPos);
            const std::u16string_view coAttribute =
                m_coText.substr(nAttributeStart, nPos - nAttributeStart);
            nPos = n_SkipBlanks(nPos);
            // A stray / or = yields an empty name. The remaining text then becomes one part, and
            // values already recorded for this tag keep bXsltElement false.
            if (coAttribute.empty() || nPos >= m_coText.size() || m_coText[nPos] != u'=') {
                v_Add(et_Part::ec_Other, m_coText.size());
                return;
            }
            nPos = n_SkipBlanks(nPos + 1);
            const char16_t uQuote = nPos < m_coText.size() ? m_coText[nPos] : 0;
            const std::size_t nClose = uQuote == u'"' || uQuote == u'\''
                                           ? m_coText.find(uQuote, nPos + 1)
                                           : std::u16string_view::npos;
            if (nClose == std::u16string_view::npos) {
                v_Add(et_Part::ec_Other, m_coText.size());
                return;
            }
            v_NoteNamespace(coAttribute, m_coText.substr(nPos + 1, nClose - nPos - 1));
            // Three parts keep the quotes out of the value. For an element x with the attribute
            // a="b" and its < at 0, they are [0, 6), the value [6, 7) and [7, 8).
            v_Add(et_Part::ec_Other, nPos + 1);
            v_Add(et_Part::ec_AttributeValue, nClose, uQuote);
            v_Add(et_Part::ec_Other, nClose + 1);
            nPos = nClose + 1;
        }
        // The element's own declarations count for its attributes.
        const std::size_t nColon = coElement.find(u':');
        // A name without a colon gets the empty prefix, which is in the set once a plain xmlns
        // declaration has named the XSLT namespace.
        const std::u16string coPrefix(nColon == std::u16string_view::npos
                                          ? std::u16string_view()
                                          : coElement.substr(0, nColon));
        const bool bXslt = m_aoXsltPrefixes.count(coPrefix) > 0;
        for (std::size_t i = nFirstValue; i < m_aoParts.size(); ++i) {
            m_aoParts[i].bXsltElement = bXslt;
        }
    }

    // Remembers the prefixes bound to the XSLT namespace. The scope of a declaration is not
    // followed: a stylesheet does not bind the same prefix to two namespaces.
    void v_NoteNamespace(std::u16string_view coAttribute, std::u16string_view coRawValue) {
        if (coAttribute != u"xmlns" && !coAttribute.starts_with(u"xmlns:")) {
            return;
        }
        // Decoded first, so that a namespace name written with character references still matches.
        if (co_Decode(coRawValue) == svc_XsltNamespace) {
            // 6 is the length of "xmlns:", so "xmlns:xsl" stores "xsl" and a plain "xmlns" stores
            // the empty prefix.
            m_aoXsltPrefixes.emplace(coAttribute.size() > 6 ? coAttribute.substr(6)
                                                            : std::u16string_view());
        }
    }

    std::u16string_view m_coText;
    std::size_t m_nPos = 0;
    std::vector<MarkupPart> m_aoParts;
    std::set<std::u16string> m_aoXsltPrefixes;
};

// A character reference "&#...;" or "&#x...;" starting at nPos; false when it is none.
bool b_ReadCharacterReference(std::u16string_view coRaw, std::size_t nPos, std::size_t& nEnd,
                              char32_t& uCode) {
    if (coRaw.substr(nPos, 2) != u"&#") {
        return false;
    }
    const std::size_t nSemicolon = coRaw.find(u';', nPos);
    if (nSemicolon == std::u16string_view::npos) {
        return false;
    }
    const bool bHex = nPos + 2 < nSemicolon && (coRaw[nPos + 2] == u'x' || coRaw[nPos + 2] == u'X');
    const std::size_t nDigits = nPos + (bHex ? 3 : 2);
    if (nDigits >= nSemicolon) {
        return false;
    }
    uCode = 0;
    for (std::size_t k = nDigits; k < nSemicolon; ++k) {
        const char16_t c = coRaw[k];
        int nDigit = -1;
        if (c >= u'0' && c <= u'9') {
            nDigit = c - u'0';
        } else if (bHex && c >= u'a' && c <= u'f') {
            nDigit = c - u'a' + 10;
        } else if (bHex && c >= u'A' && c <= u'F') {
            nDigit = c - u'A' + 10;
        }
        // Checking uCode before each multiplication keeps it from overflowing 32 bits, however
        // many digits follow.
        if (nDigit < 0 || uCode >= 0x110000) {
            return false;
        }
        uCode = uCode * (bHex ? 16 : 10) + static_cast<char32_t>(nDigit);
    }
    // The last digit still needs its own check: for "&#x110000;" the loop sees 0x11000 before the
    // final 0 and lets it through, and the result is refused here.
    if (uCode >= 0x110000) {
        return false;
    }
    nEnd = nSemicolon + 1;
    return true;
}

}  // namespace

std::vector<MarkupPart> vco_Parts(std::u16string_view coText) {
    return Scanner(coText).vco_Run();
}

std::vector<DecodedUnit> vco_Decode(std::u16string_view coRaw) {
    static constexpr std::pair<std::u16string_view, char16_t> sac_Entities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    std::vector<DecodedUnit> aoUnits;
    aoUnits.reserve(coRaw.size());
    for (std::size_t i = 0; i < coRaw.size();) {
        if (coRaw[i] == u'&') {
            bool bDone = false;
            for (const auto& [coName, u] : sac_Entities) {
                if (coRaw.substr(i, coName.size()) == coName) {
                    aoUnits.push_back(DecodedUnit{u, i, i + coName.size()});
                    i += coName.size();
                    bDone = true;
                    break;
                }
            }
            std::size_t nEnd = 0;
            char32_t uCode = 0;
            if (!bDone && b_ReadCharacterReference(coRaw, i, nEnd, uCode)) {
                if (uCode >= 0x10000) {
                    uCode -= 0x10000;
                    aoUnits.push_back(
                        DecodedUnit{static_cast<char16_t>(0xD800 + (uCode >> 10)), i, nEnd});
                    aoUnits.push_back(
                        DecodedUnit{static_cast<char16_t>(0xDC00 + (uCode & 0x3FF)), i, nEnd});
                } else {
                    aoUnits.push_back(DecodedUnit{static_cast<char16_t>(uCode), i, nEnd});
                }
                i = nEnd;
                bDone = true;
            }
            if (bDone) {
                continue;
            }
        }
        aoUnits.push_back(DecodedUnit{coRaw[i], i, i + 1});
        ++i;
    }
    return aoUnits;
}

std::u16string co_Decode(std::u16string_view coRaw) {
    std::u16string coOut;
    for (const DecodedUnit& unit : vco_Decode(coRaw)) {
        coOut += unit.u;
    }
    return coOut;
}

namespace {

// Appends the reference of a character that text and attribute values both escape; false for
// any other character, which is left to the caller.
bool b_AppendTextEscape(std::u16string& coOut, char16_t u) {
    // Each source character is looked at once, so the & of an added entity is not escaped again.
    // Escaping > keeps "]]>" from arising in character data, where XML forbids it.
    switch (u) {
        case u'&':
            coOut += u"&amp;";
            return true;
        case u'<':
            coOut += u"&lt;";
            return true;
        case u'>':
            coOut += u"&gt;";
            return true;
        default:
            return false;
    }
}

}  // namespace

std::u16string co_EscapeForAttribute(std::u16string_view coText, char16_t uDelimiter) {
    std::u16string coOut;
    for (const char16_t u : coText) {
        if (b_AppendTextEscape(coOut, u)) {
            continue;
        }
        switch (u) {
            case u'\t':
                coOut += u"&#9;";
                break;
            case u'\n':
                coOut += u"&#10;";
                break;
            case u'\r':
                coOut += u"&#13;";
                break;
            default:
                // The other quote stays as it is: with " as uDelimiter, an apostrophe is copied
                // unchanged. A delimiter other than " is taken to be the apostrophe.
                if (u == uDelimiter) {
                    coOut += u == u'"' ? u"&quot;" : u"&apos;";
                } else {
                    coOut += u;
                }
        }
    }
    return coOut;
}

// Quotes, tabs and line breaks pass unchanged, so the result does not suit an attribute value.
std::u16string co_EscapeForText(std::u16string_view coText) {
    std::u16string coOut;
    for (const char16_t u : coText) {
        if (!b_AppendTextEscape(coOut, u)) {
            coOut += u;
        }
    }
    return coOut;
}

}  // namespace lxutil_markup
