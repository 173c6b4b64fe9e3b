/*
 * Checks the rewriting of XSLT sheets by running them: languages and locales put into predicates,
 * a placeholder word replaced wherever it stands, and codes in literal texts turned into line
 * breaks and tabs. Sheets are changed in place as text, then parsed and applied to an entry, so a
 * rewrite that breaks the XML or the XPath fails at loading or in the output. The hard cases are
 * names with quotes, angle brackets or ampersands, which need different treatment in each place.
 * Where a rewrite should change little or nothing, the text itself is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lxutil/CQ_Util.h>

namespace {

// Copies by the stored length and does not look for a terminator.
std::u16string co_Text(const _bstr_t& bstr) {
    return std::u16string(static_cast<const OLECHAR*>(bstr), bstr.length());
}

// Synchronous loading is set first, so the tree is ready when the call returns. A sheet that no
// longer parses is reported here with its text, before the comparison of the output fails.
MSXML2::IXMLDOMDocument2Ptr xo_Load(const CQ_String& coXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    EXPECT_NE(xoDocument->loadXML(_bstr_t(coXml.qcuz_Get())), VARIANT_FALSE) << coXml.co_GetUtf8();
    return xoDocument;
}

// Both texts are parsed anew on each call. The sheet is handed over as its root element, the entry
// as the whole document, so that templates matching / or /conceptGrp apply.
std::u16string co_Transform(const CQ_String& coStylesheet, const char16_t* pcuzEntry) {
    MSXML2::IXMLDOMDocument2Ptr xoSheet = xo_Load(coStylesheet);
    MSXML2::IXMLDOMDocument2Ptr xoEntry = xo_Load(CQ_UString(pcuzEntry));
    return co_Text(xoEntry->transformNode(xoSheet->GetdocumentElement()));
}

// Each group has a term of its own, so the output shows which group a predicate chose. The first
// English group is EN-GB: a predicate that lost its locale would give colour, not color.
const char16_t* const s_cuzEntry =
    u"<conceptGrp>"
    u"<languageGrp><language type=\"English\" lang=\"EN-GB\"/><termGrp><term>colour</term>"
    u"</termGrp></languageGrp>"
    u"<languageGrp><language type=\"English\" lang=\"EN-US\"/><termGrp><term>color</term>"
    u"</termGrp></languageGrp>"
    u"<languageGrp><language type=\"Fran&#231;ais d'ici\" lang=\"FR-CA\"/><termGrp>"
    u"<term>couleur</term></termGrp></languageGrp>"
    u"</conceptGrp>";

// Writes the terms of the groups that two predicates select, the source's first.
CQ_UString co_Sheet(const char16_t* pcuzFirst, const char16_t* pcuzSecond) {
    // The fragments are pasted into attributes in double quotes without any escaping, so each must
    // already be valid there. As value-of takes the first node only, a side of the bar never shows
    // more than one term.
    CQ_UString coSheet(
        u"<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
        u"<xsl:output method=\"text\"/><xsl:template match=\"/conceptGrp\">"
        u"<xsl:value-of select=\"languageGrp[");
    coSheet.v_Append(pcuzFirst);
    coSheet.v_Append(
        u"]/termGrp/term\"/><xsl:text>|</xsl:text><xsl:value-of select=\"languageGrp[");
    coSheet.v_Append(pcuzSecond);
    coSheet.v_Append(u"]/termGrp/term\"/></xsl:template></xsl:stylesheet>");
    return coSheet;
}

TEST(ReplaceSourceTarget, PlaceholdersBecomeTheHostsLanguagesAndLocales) {
    CQ_UString coSheet =
        co_Sheet(u"language[@type='Source' and @lang='']", u"language[@type='Target']");
    // The source predicate comes with an empty @lang and the target predicate with none, and both
    // must end up selecting the right group. The apostrophe in the French name rules out keeping
    // the apostrophes around Target.
    CQ_Util::sv_ReplaceSourceTarget(CQ_UString(u"English"), CQ_UString(u"EN-US"),
                                    CQ_UString(u"Fran\u00e7ais d'ici"), CQ_UString(u"FR-CA"),
                                    coSheet);
    EXPECT_EQ(co_Transform(coSheet, s_cuzEntry), u"color|couleur");
}

TEST(ReplaceSourceTarget, EmptyLanguageLeavesThePlaceholderAndOtherNamesStay) {
    const CQ_UString coOriginal =
        co_Sheet(u"language[@type='English' and @lang='EN-GB']", u"language[@type='Target']");
    CQ_UString coSheet = coOriginal;
    // German does not replace English: only the placeholder Source is open to the source language.
    // The empty target leaves the second predicate as it is, so it selects nothing.
    CQ_Util::sv_ReplaceSourceTarget(CQ_UString(u"German"), CQ_UString(u"DE-DE"), CQ_UString(),
                                    CQ_UString(), coSheet);
    EXPECT_EQ(coSheet, coOriginal);
    EXPECT_EQ(co_Transform(coSheet, s_cuzEntry), u"colour|");
}

TEST(ReplaceOther, NamedLanguagesGetTheirLocaleInThisTermbase) {
    CQ_UString coSheet = co_Sheet(u"language[@type='English' and @lang='EN-GB']",
                                  u"language[@type=&quot;Fran&#231;ais d'ici&quot;]");
    // Names and locales pair up by position. The French predicate is written with &quot; and a
    // character reference, so its name equals the one in the list only once these are decoded.
    CQ_Util::sv_ReplaceOther({CQ_UString(u"English"), CQ_UString(u"Fran\u00e7ais d'ici")},
                             {CQ_UString(u"EN-US"), CQ_UString(u"FR-CA")}, coSheet);
    EXPECT_EQ(co_Transform(coSheet, s_cuzEntry), u"color|couleur");

    CQ_UString coUntouched =
        co_Sheet(u"language[@type='English' and @lang='EN-GB']", u"language[@type='German']");
    const CQ_UString coBefore = coUntouched;
    // A name that the sheet does not use, and then empty lists, must leave the text exactly as it
    // was.
    CQ_Util::sv_ReplaceOther({CQ_UString(u"Spanish")}, {CQ_UString(u"ES-ES")}, coUntouched);
    CQ_Util::sv_ReplaceOther({}, {}, coUntouched);
    EXPECT_EQ(coUntouched, coBefore);
}

TEST(ReplaceOther, FindsPredicatesThatAnEarlierRewriteMade) {
    // A name with both kinds of quote is written as a concat() literal.
    const CQ_UString coName(u"O'Neil \"dialect\"");
    CQ_UString coSheet = co_Sheet(u"language[@type='Source']", u"language[@type='Target']");
    // Writes the name as a concat() with EN-IE. The entry has only EN-US, so an empty result would
    // mean that the next call missed this predicate.
    CQ_Util::sv_ReplaceSourceTarget(coName, CQ_UString(u"EN-IE"), CQ_UString(), CQ_UString(),
                                    coSheet);
    CQ_Util::sv_ReplaceOther({coName}, {CQ_UString(u"EN-US")}, coSheet);
    EXPECT_EQ(
        co_Transform(coSheet,
                     u"<conceptGrp><languageGrp><language type=\"O'Neil &quot;dialect&quot;\" "
                     u"lang=\"EN-US\"/><termGrp><term>craic</term></termGrp></languageGrp>"
                     u"</conceptGrp>"),
        u"craic|");
}

TEST(ReplaceSourceTarget, KeepsAnAttributeInApostrophesWellFormed) {
    // A value in apostrophes: a name with an apostrophe must not end it.
    const CQ_UString coName(u"O'Neil \"dialect\"");
    CQ_UString coSheet(
        u"<xsl:stylesheet xmlns:xsl='http://www.w3.org/1999/XSL/Transform' version='1.0'>"
        u"<xsl:output method='text'/><xsl:template match='/conceptGrp'>"
        u"<xsl:value-of select='languageGrp[language[@type=&apos;Source&apos;]]/termGrp/term'/>"
        u"</xsl:template></xsl:stylesheet>");
    // The name needs both kinds of quote in its literal, while the attribute ends at the first raw
    // apostrophe, so apostrophes must be written as entities. The locale is empty and the entry
    // has no lang attribute: a test for @lang='' would be false there, so craic also shows that
    // none was added.
    CQ_Util::sv_ReplaceSourceTarget(coName, CQ_UString(), CQ_UString(), CQ_UString(), coSheet);
    EXPECT_EQ(
        co_Transform(coSheet,
                     u"<conceptGrp><languageGrp><language type=\"O'Neil &quot;dialect&quot;\"/>"
                     u"<termGrp><term>craic</term></termGrp></languageGrp></conceptGrp>"),
        u"craic");
}

// Every place a placeholder word can stand in a stylesheet; the output names each place with
// the value found there.
const char16_t* const s_cuzPlaceholderSheet =
    u"<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
    u"<!-- comment: SOURCE_INDEX -->"
    u"<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>"
    u"<xsl:variable name=\"index\" select=\"'SOURCE_INDEX'\"/>"
    u"<xsl:template match=\"/\"><r>"
    u"<v at=\"variable\"><xsl:value-of select=\"$index\"/></v>"
    u"<v at=\"quoted\"><xsl:value-of select=\"&quot;SOURCE_INDEX&quot;\"/></v>"
    u"<v at=\"apostrophes\"><xsl:value-of select='\"SOURCE_INDEX\"'/></v>"
    u"<v at=\"concat\"><xsl:value-of select=\"concat('(', 'SOURCE_INDEX', ')')\"/></v>"
    u"<v at=\"inside\"><xsl:value-of select=\"'[SOURCE_INDEX|SOURCE_INDEX]'\"/></v>"
    u"<v at=\"test\"><xsl:if test=\"l[@n = 'SOURCE_INDEX']\">match</xsl:if></v>"
    u"<v at=\"text\"><xsl:text>SOURCE_INDEX</xsl:text></v>"
    u"<v at=\"cdata\"><xsl:text><![CDATA[SOURCE_INDEX]]></xsl:text></v>"
    u"<v at=\"attribute\" v=\"SOURCE_INDEX\"/>"
    u"<v at=\"template\" v=\"{concat('{', 'SOURCE_INDEX')}\"/>"
    u"</r></xsl:template></xsl:stylesheet>";

TEST(ReplaceInStylesheet, AnyNameStandsForItselfWhereverThePlaceholderIs) {
    // Each name is awkward somewhere: quotes in XPath literals, < and & in markup, ]]> in a CDATA
    // section, which it would end. The empty name must still leave valid literals and elements.
    const char16_t* const apcuzNames[] = {
        u"English", u"Ga'a", u"say \"hi\"", u"it's \"x\"", u"a < b & c > d", u"x]]>y", u"",
    };
    for (const char16_t* pcuzName : apcuzNames) {
        const std::u16string coName(pcuzName);
        SCOPED_TRACE(CQ_UString(coName).co_GetUtf8());
        CQ_UString coSheet(s_cuzPlaceholderSheet);
        // Works on the raw sheet text. The same word needs XPath quoting in a select, XML escaping
        // in an attribute or text, and a split or another form in CDATA if the name holds ]]>.
        CQ_Util::sv_ReplaceInStylesheet(u"SOURCE_INDEX", CQ_UString(coName), coSheet);
        // The comment is left as it is.
        EXPECT_NE(coSheet.vw_Get().find(u"<!-- comment: SOURCE_INDEX -->"),
                  std::u16string_view::npos);

        MSXML2::IXMLDOMDocument2Ptr xoSource = MSXML2::CreateDOMDocument();
        xoSource->Putasync(VARIANT_FALSE);
        CQ_UString coEntry(u"<l n=\"\"/>");
        ASSERT_NE(xoSource->loadXML(_bstr_t(coEntry.qcuz_Get())), VARIANT_FALSE);
        // The DOM sets the attribute, so the name arrives without any escaping by the test. The
        // sheet's l[@n = ...] then matches only if its literal equals the name exactly, also when
        // both are empty.
        MSXML2::IXMLDOMElementPtr(xoSource->GetdocumentElement())
            ->setAttribute(_bstr_t(u"n"), _variant_t(_bstr_t(coName.c_str())));
        MSXML2::IXMLDOMDocument2Ptr xoSheet = xo_Load(coSheet);
        // The output is XML, so it is parsed again and the values are compared after decoding. How
        // the result is escaped does not matter.
        MSXML2::IXMLDOMDocument2Ptr xoResult =
            xo_Load(CQ_UString(co_Text(xoSource->transformNode(xoSheet->GetdocumentElement()))));
        // The expected values are built from the name itself. For Ga'a the inside case is
        // [Ga'a|Ga'a]: both words in one literal are replaced, and the literal around them must
        // still be valid.
        const std::pair<const char16_t*, std::u16string> aExpected[] = {
            {u"v[@at='variable']", coName},
            {u"v[@at='quoted']", coName},
            {u"v[@at='apostrophes']", coName},
            {u"v[@at='concat']", u"(" + coName + u")"},
            {u"v[@at='inside']", u"[" + coName + u"|" + coName + u"]"},
            {u"v[@at='test']", u"match"},
            {u"v[@at='text']", coName},
            {u"v[@at='cdata']", coName},
            {u"v[@at='attribute']/@v", coName},
            {u"v[@at='template']/@v", u"{" + coName},
        };
        for (const auto& [pcuzQuery, coExpected] : aExpected) {
            MSXML2::IXMLDOMNodePtr xoNode =
                xoResult->GetdocumentElement()->selectSingleNode(_bstr_t(pcuzQuery));
            // Ends the test if a place is absent, since the next line reads the node.
            ASSERT_TRUE(xoNode) << CQ_UString(pcuzQuery).co_GetUtf8();
            EXPECT_EQ(co_Text(xoNode->Gettext()), coExpected) << CQ_UString(pcuzQuery).co_GetUtf8();
        }
    }
}

TEST(ReplaceInStylesheet, PlainNameIsWrittenAsBefore) {
    // A name that needs no quoting changes nothing but the word itself.
    CQ_UString coSheet(s_cuzPlaceholderSheet);
    CQ_Util::sv_ReplaceInStylesheet(u"SOURCE_INDEX", CQ_UString(u"English"), coSheet);
    std::u16string coExpected(s_cuzPlaceholderSheet);
    // Builds the expected text by plain replacement, apart from the comment. The search goes on
    // from nAt, where English now stands, and as that does not contain the word the loop moves
    // forward.
    for (std::size_t nAt = coExpected.find(u"SOURCE_INDEX"); nAt != std::u16string::npos;
         nAt = coExpected.find(u"SOURCE_INDEX", nAt)) {
        // Looks at the 9 characters before the word, the length of "comment: ". The subtraction
        // cannot wrap, as the stylesheet's start tag stands before every match.
        if (coExpected.compare(nAt - 9, 9, u"comment: ") == 0) {
            // Steps over the 12 characters of SOURCE_INDEX. Without this the search would find the
            // same word again and never end.
            nAt += 12;
            continue;
        }
        coExpected.replace(nAt, 12, u"English");
    }
    // Comparing the whole text shows that quotes, entities, CDATA and spacing outside the word are
    // kept, which a parse and rewrite of the sheet could alter.
    EXPECT_EQ(coSheet, coExpected);
}

TEST(AnalyzeXSLT, CodesInLiteralTextsBecomeLineBreaksAndTabs) {
    CQ_UString coSheet(
        u"<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
        u"<xsl:output method=\"text\"/><xsl:template match=\"/\">"
        u"<xsl:text>[^p]</xsl:text><xsl:text disable-output-escaping=\"yes\">^t^^p</xsl:text>"
        u"<xsl:text/><xsl:value-of select=\"'^p'\"/><xsl:text><![CDATA[^p]]></xsl:text>"
        u"</xsl:template></xsl:stylesheet>");
    // Only the ordinary content of xsl:text is converted, also when the element carries an
    // attribute. The empty xsl:text must not upset the search for the next one.
    CQ_Util::sv_AnalyzeXSLT(coSheet);
    // Read piece by piece: [^p] gives the bracketed line break, ^t^^p a tab and a literal ^p, and
    // the select expression and the CDATA section one unchanged ^p each. A raw CR LF would be
    // parsed as a line feed alone, so the \r must have been written so that it survives loading.
    EXPECT_EQ(co_Transform(coSheet, u"<a/>"), u"[\r\n]\t^p^p^p");
}

}  // namespace
