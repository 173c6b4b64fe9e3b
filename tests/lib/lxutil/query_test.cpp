/*
 * Runs generated XPath against small documents and compares the nodes that come back. The first
 * tests cover the quoting of any text as an XPath literal, and the later ones the ready-made
 * queries for entries, which must select the right group even when a language name holds quotes.
 * The entry is parsed anew for each query, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

namespace {

std::u16string co_Text(const _bstr_t& bstr) {
    return std::u16string(static_cast<const OLECHAR*>(bstr), bstr.length());
}

MSXML2::IXMLDOMDocument2Ptr xo_Load(const char16_t* pcuzXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    EXPECT_NE(xoDocument->loadXML(_bstr_t(pcuzXml)), VARIANT_FALSE);
    return xoDocument;
}

TEST(XPathLiteral, SelectsExactlyItsTextWhateverQuotesItHolds) {
    const char16_t* const apcuzTexts[] = {
        u"",   u"plain", u"driver's licence", u"the \"best\"", u"'",
        u"\"", u"'\"",   u"it's \"x\" 'y'",   u"''both''\"",   u"a < b & c",
    };
    for (const char16_t* pcuzText : apcuzTexts) {
        // The target is the first t, and the second must never match. Were the predicate true for
        // both, the count would be 2.
        MSXML2::IXMLDOMDocument2Ptr xoDocument = xo_Load(u"<r><t/><t>decoy</t></r>");
        MSXML2::IXMLDOMNodePtr xoTarget = xoDocument->GetdocumentElement()->GetfirstChild();
        // Setting the text through the DOM needs no XML escaping, so < and & reach the node as
        // they are.
        xoTarget->Puttext(pcuzText);
        CQ_UString coQuery(u"t[. = ");
        coQuery.v_Append(CQ_Util::sco_XPathLiteral(pcuzText));
        coQuery.v_Append(u"]");
        MSXML2::IXMLDOMNodeListPtr xoHits =
            xoDocument->GetdocumentElement()->selectNodes(_bstr_t(coQuery.qcuz_Get()));
        // Stops here on a miss, since the next line reads the first hit.
        ASSERT_EQ(xoHits->Getlength(), 1) << coQuery.co_GetUtf8();
        EXPECT_EQ(co_Text(xoHits->Getitem(0)->Gettext()), pcuzText);
    }
}

TEST(XPathLiteral, UsesTheSimplestForm) {
    EXPECT_EQ(CQ_Util::sco_XPathLiteral(u"abc"), u"'abc'");
    EXPECT_EQ(CQ_Util::sco_XPathLiteral(u"it's"), u"\"it's\"");
    // A text with both kinds of quote fits in no single literal, and XPath 1.0 has no escape for
    // them. It is cut where the kind changes: the apostrophe goes in double quotes, the rest in
    // apostrophes.
    EXPECT_EQ(CQ_Util::sco_XPathLiteral(u"'\"x"), u"concat(\"'\", '\"x')");
}

// Two groups of one language in two locales, and a language whose name needs quoting.
const char16_t* const s_cuzEntry =
    u"<conceptGrp><concept>7</concept><system type=\"entryClass\">3</system>"
    u"<system type=\"other\">9</system>"
    u"<languageGrp><language type=\"English\" lang=\"EN-GB\"/>"
    u"<termGrp><term>colour</term></termGrp></languageGrp>"
    u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
    u"<termGrp><term>color</term></termGrp><termGrp><term>hue</term></termGrp></languageGrp>"
    u"<languageGrp><language type=\"Children's &quot;English&quot;\" lang=\"EN-US\"/>"
    u"<termGrp><term>colour-in</term></termGrp></languageGrp>"
    u"</conceptGrp>";

// Evaluates the query from the root element, not from the document, and returns the text of each
// hit in the order of the node list.
std::vector<std::u16string> vco_Select(const CQ_UString& coQuery) {
    MSXML2::IXMLDOMDocument2Ptr xoEntry = xo_Load(s_cuzEntry);
    MSXML2::IXMLDOMNodeListPtr xoHits =
        xoEntry->GetdocumentElement()->selectNodes(_bstr_t(coQuery.qcuz_Get()));
    std::vector<std::u16string> vco;
    for (long i = 0; i < xoHits->Getlength(); ++i) {
        vco.push_back(co_Text(xoHits->Getitem(i)->Gettext()));
    }
    return vco;
}

TEST(Vocabulary, TermQueriesSelectTheLanguageGroupByLanguageAndLocale) {
    using V = std::vector<std::u16string>;
    const CQ_UString coEnglish(u"English");
    EXPECT_EQ(
        vco_Select(CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(coEnglish, CQ_UString(u"EN-US"))),
        (V{u"color", u"hue"}));
    EXPECT_EQ(
        vco_Select(CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(coEnglish, CQ_UString(u"EN-GB"))),
        (V{u"colour"}));
    EXPECT_EQ(
        vco_Select(CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(coEnglish, CQ_UString(u"DE-DE"))),
        V{});
    // All three terms of the two English groups come back, but not colour-in: the language must be
    // equal, and a name that merely contains English does not count.
    EXPECT_EQ(vco_Select(CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(coEnglish, CQ_UString())),
              (V{u"colour", u"color", u"hue"}))
        << "without a locale the language alone selects";
    EXPECT_EQ(vco_Select(CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(
                  CQ_UString(u"Children's \"English\""), CQ_UString(u"EN-US"))),
              (V{u"colour-in"}));
    // This query selects the groups rather than the terms. Each group holds just one term, so the
    // texts are the same.
    EXPECT_EQ(
        vco_Select(CQ_Variables::sco_QueryLanguageGrpTermGrp(coEnglish, CQ_UString(u"EN-US"))),
        (V{u"color", u"hue"}));
}

TEST(Vocabulary, ElementQueriesSelectBelowTheEntryRoot) {
    using V = std::vector<std::u16string>;
    // The entry has two system elements, and only the one of type entryClass, with 3, may be
    // selected.
    EXPECT_EQ(vco_Select(CQ_Variables::sco_System()), V{u"3"});
    EXPECT_EQ(vco_Select(CQ_Variables::sco_Concept()), V{u"7"});
    const CQ_UString coGroups =
        CQ_Variables::sco_QueryLanguageGrpTermGrp(CQ_UString(u"English"), CQ_UString(u"EN-GB"));
    MSXML2::IXMLDOMDocument2Ptr xoEntry = xo_Load(s_cuzEntry);
    // The term query is then run from the group found here, so it must be relative to that node
    // and not to the entry root.
    MSXML2::IXMLDOMNodePtr xoGroup =
        xoEntry->GetdocumentElement()->selectSingleNode(_bstr_t(coGroups.qcuz_Get()));
    ASSERT_TRUE(xoGroup);
    EXPECT_EQ(co_Text(xoGroup->GetnodeName()), CQ_Variables::sco_TermGrp().vw_Get());
    EXPECT_EQ(
        co_Text(xoGroup->selectSingleNode(_bstr_t(CQ_Variables::sco_Term().qcuz_Get()))->Gettext()),
        u"colour");
}

}  // namespace
