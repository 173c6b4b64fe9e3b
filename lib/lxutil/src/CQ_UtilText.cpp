#include <string>

#include <lxutil/CQ_Util.h>

void CQ_Util::sv_AnalyzeString(CQ_String& coText) {
    const std::u16string_view coIn = coText.vw_Get();
    if (coIn.find(u'^') == std::u16string_view::npos) {
        return;
    }
    std::u16string coOut;
    // The codes do not lengthen the text: ^p gives two units for two, ^t and ^^ one for two.
    coOut.reserve(coIn.size() + 8);
    for (std::size_t i = 0; i < coIn.size(); ++i) {
        const char16_t u = coIn[i];
        if (u == u'^' && i + 1 < coIn.size()) {
            const char16_t uNext = coIn[i + 1];
            if (uNext == u'p') {
                coOut += u"\r\n";
                ++i;
                continue;
            }
            if (uNext == u't') {
                coOut += u'\t';
                ++i;
                continue;
            }
            // Consuming both carets lets a text spell a code literally: ^^p comes out as ^p.
            if (uNext == u'^') {
                coOut += u'^';
                ++i;
                continue;
            }
        }
        coOut += u;
    }
    coText.v_Set(std::u16string_view(coOut));
}

void CQ_Util::sv_ConvertBstrToANSI7(const CQ_String& coInput, CQ_String& coOutput) {
    std::u16string coOut;
    const std::u16string_view coIn = coInput.vw_Get();
    coOut.reserve(coIn.size());
    for (const char16_t u : coIn) {
        // Backslashes and braces are ASCII and pass unchanged, so RTF markup in the input stays
        // markup.
        if (u <= 127) {
            coOut += u;
            continue;
        }
        // RTF reads N as a signed 16-bit value: code units from 0x8000 are negative.
        const std::string coNumber = std::to_string(static_cast<int16_t>(u));
        coOut += u"\\u";
        coOut.append(coNumber.begin(), coNumber.end());
        coOut += u'?';
    }
    coOutput.v_Set(std::u16string_view(coOut));
}

long CQ_Util::sn_FindNonXmlCharacter(std::u16string_view coText, char32_t* puCharacter) {
    for (std::size_t i = 0; i < coText.size(); ++i) {
        const char16_t u = coText[i];
        const bool bHigh = u >= 0xD800 && u <= 0xDBFF;
        if (bHigh && i + 1 < coText.size() && coText[i + 1] >= 0xDC00 && coText[i + 1] <= 0xDFFF) {
            ++i;  // a pair: a character outside the basic plane, which XML allows
            continue;
        }
        const bool bAllowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                              (u >= 0xE000 && u <= 0xFFFD);
        if (!bAllowed) {
            if (puCharacter != nullptr) {
                *puCharacter = u;
            }
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Picks the simplest quoting that fits: abc gives 'abc', it's gives "it's", and 5'6" gives
// concat('5', "'", '6"'). The result is not escaped for XML.
CQ_UString CQ_Util::sco_XPathLiteral(std::u16string_view coText) {
    const bool bApostrophe = coText.find(u'\'') != std::u16string_view::npos;
    const bool bQuote = coText.find(u'"') != std::u16string_view::npos;
    std::u16string coOut;
    if (!bApostrophe) {
        coOut.append(u"'").append(coText).append(u"'");
    } else if (!bQuote) {
        coOut.append(u"\"").append(coText).append(u"\"");
    } else {
        // XPath 1.0 has no escape inside a literal: join the pieces between the apostrophes,
        // each apostrophe given as a literal of its own.
        coOut = u"concat(";
        bool bFirst = true;
        auto vAppendPart = [&](std::u16string_view coPart) {
            if (!bFirst) {
                coOut += u", ";
            }
            bFirst = false;
            coOut += coPart;
        };
        std::size_t nStart = 0;
        while (nStart <= coText.size()) {
            const std::size_t nApostrophe = coText.find(u'\'', nStart);
            const std::size_t nEnd =
                nApostrophe == std::u16string_view::npos ? coText.size() : nApostrophe;
            // Empty pieces, as at a leading or doubled apostrophe, are left out. concat() still
            // gets the two arguments it requires, since a text with both kinds of quote yields at
            // least two parts.
            if (nEnd > nStart) {
                std::u16string coPiece = u"'";
                coPiece.append(coText.substr(nStart, nEnd - nStart)).append(u"'");
                vAppendPart(coPiece);
            }
            if (nApostrophe == std::u16string_view::npos) {
                break;
            }
            vAppendPart(u"\"'\"");
            nStart = nApostrophe + 1;
        }
        coOut += u')';
    }
    return CQ_UString(std::move(coOut));
}
