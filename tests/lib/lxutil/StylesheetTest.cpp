/*
 * Rewrites the language predicates and text codes of small XSLT sheets, then runs most of the
 * results on an entry and compares the text that comes out. A sheet is built around two
 * predicates, changed in place by a CQ_Util call, loaded and applied, so a rewrite is judged by
 * which term it selects rather than by its spelling. Where nothing may change, the sheet's text is
 * compared as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lxutil/CQ_Util.h>

namespace {

std::u16string co_Text(const _bstr_t& bstr) {
    return std::u16string(static_cast<const OLECHAR*>(bstr), bstr.length());
}

// Turns asynchronous loading off before parsing, so the tree is complete on return. A parse error
// is reported with the XML but does not stop the test, and the document is returned all the same.
MSXML2::IXMLDOMDocument2Ptr xo_Load(const CQ_String& coXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    EXPECT_NE(xoDocument->loadXML(_bstr_t(coXml.qcuz_Get())), VARIANT_FALSE) << coXml.co_GetUtf8();
    return xoDocument;
}

std::u16string co_Transform(const CQ_String& coStylesheet, const char16_t* pcuzEntry) {
    MSXML2::IXMLDOMDocument2Ptr xoSheet = xo_Load(coStylesheet);
    MSXML2::IXMLDOMDocument2Ptr xoEntry = xo_Load(CQ_UString(pcuzEntry));
    return co_Text(xoEntry->transformNode(xoSheet->GetdocumentElement()));
}

// The two English groups differ in locale and term, so colour or color in the output tells which
// locale a predicate asked for. The French name holds an apostrophe, which an XPath literal in
// apostrophes cannot contain.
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
    // Both predicates land inside attributes in double quotes, so callers must write a double
    // quote as &quot;. In XSLT 1.0 value-of writes only the first node selected, and nothing if
    // there is none, so each side of the bar holds one term or stays empty.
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
    CQ_Util::sv_ReplaceSourceTarget(CQ_UString(u"English"), CQ_UString(u"EN-US"),
                                    CQ_UString(u"Fran\u00e7ais d'ici"), CQ_UString(u"FR-CA"),
                                    coSheet);
    EXPECT_EQ(co_Transform(coSheet, s_cuzEntry), u"color|couleur");
}

TEST(ReplaceSourceTarget, EmptyLanguageLeavesThePlaceholderAndOtherNamesStay) {
    const CQ_UString coOriginal =
        co_Sheet(u"language[@type='English' and @lang='EN-GB']", u"language[@type='Target']");
    CQ_UString coSheet = coOriginal;
    // The sheet has no Source predicate for German to fill, and the empty target language leaves
    // Target in place. No group has that type, hence the empty text after the bar.
    CQ_Util::sv_ReplaceSourceTarget(CQ_UString(u"German"), CQ_UString(u"DE-DE"), CQ_UString(),
                                    CQ_UString(), coSheet);
    EXPECT_EQ(coSheet, coOriginal);
    EXPECT_EQ(co_Transform(coSheet, s_cuzEntry), u"colour|");
}

TEST(ReplaceOther, NamedLanguagesGetTheirLocaleInThisTermbase) {
    CQ_UString coSheet = co_Sheet(u"language[@type='English' and @lang='EN-GB']",
                                  u"language[@type=&quot;Fran&#231;ais d'ici&quot;]");
    // The two lists run in parallel: the first locale belongs to the first name. EN-GB in the
    // sheet gives way to EN-US, which turns colour into color.
    CQ_Util::sv_ReplaceOther({CQ_UString(u"English"), CQ_UString(u"Fran\u00e7ais d'ici")},
                             {CQ_UString(u"EN-US"), CQ_UString(u"FR-CA")}, coSheet);
    EXPECT_EQ(co_Transform(coSheet, s_cuzEntry), u"color|couleur");

    CQ_UString coUntouched =
        co_Sheet(u"language[@type='English' and @lang='EN-GB']", u"language[@type='German']");
    const CQ_UString coBefore = coUntouched;
    CQ_Util::sv_ReplaceOther({CQ_UString(u"Spanish")}, {CQ_UString(u"ES-ES")}, coUntouched);
    CQ_Util::sv_ReplaceOther({}, {}, coUntouched);
    EXPECT_EQ(coUntouched, coBefore);
}

TEST(ReplaceOther, FindsPredicatesThatAnEarlierRewriteMade) {
    // A name with both kinds of quote is written as a concat() literal.
    const CQ_UString coName(u"O'Neil \"dialect\"");
    CQ_UString coSheet = co_Sheet(u"language[@type='Source']", u"language[@type='Target']");
    // This call first writes EN-IE for the source. The entry knows only EN-US, so craic appears
    // only if the next call recognises the concat() form and changes its locale.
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

TEST(AnalyzeXSLT, CodesInLiteralTextsBecomeLineBreaksAndTabs) {
    // In the second text ^t gives a tab and ^^ a single caret, so the p after it stays a letter.
    // The codes in the select expression and in the CDATA section are left alone, which accounts
    // for the other two ^p in the result.
    CQ_UString coSheet(
        u"<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
        u"<xsl:output method=\"text\"/><xsl:template match=\"/\">"
        u"<xsl:text>[^p]</xsl:text><xsl:text disable-output-escaping=\"yes\">^t^^p</xsl:text>"
        u"<xsl:text/><xsl:value-of select=\"'^p'\"/><xsl:text><![CDATA[^p]]></xsl:text>"
        u"</xsl:template></xsl:stylesheet>");
    CQ_Util::sv_AnalyzeXSLT(coSheet);
    EXPECT_EQ(co_Transform(coSheet, u"<a/>"), u"[\r\n]\t^p^p^p");
}

}  // namespace
