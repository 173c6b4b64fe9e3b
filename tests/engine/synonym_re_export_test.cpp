// Synonym re-export entries: an entry exported under each of its terms, as the whole entry
// again or as a cross-reference entry.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

namespace {

const std::string sc_L = "<language type=\"English\" lang=\"EN-US\"/>";
const std::string sc_X = "<descripGrp><descrip type=\"Usage\">informal</descrip></descripGrp>";
// The note repeats its term, so a note that ends up under another term shows in the comparison:
// co_Group("beta") holds the term beta and the text "beta note".
std::string co_Group(const std::string& term) {
    return "<termGrp><term>" + term + "</term><descripGrp><descrip type=\"Note\">" + term +
           " note</descrip></descripGrp></termGrp>";
}
// The hit's own term as a cross-reference entry shows it: the group stays, its note is gone.
std::string co_TermOnly(const std::string& term) {
    return "<termGrp><term>" + term + "</term></termGrp>";
}
// Another term of the entry as a cross-reference entry shows it: a link with an empty Tlink in
// place of the term element, again without the note.
std::string co_Reference(const std::string& term) {
    return "<termGrp><ex-xref Tlink=\"\">" + term + "</ex-xref></termGrp>";
}

// One entry whose English group holds alpha, beta and gamma, each with a note, and then a
// language-level field X.
std::string co_Source() {
    // The term list stays empty because the groups come ready-made in the last argument, where
    // each can carry its note. The field after them shows where a language-level field ends up
    // once the groups are reordered or replaced.
    std::string entry =
        co_Concept(1, {}, "", co_Group("alpha") + co_Group("beta") + co_Group("gamma") + sc_X);
    // The qualifier is needed: inside this namespace the plain name finds this function, which
    // takes no arguments and hides the helper.
    return typeset_test::co_Source({entry});
}

}  // namespace

TEST(SynonymReExport, EachHitExportsTheEntryInTheShapeOfTheOption) {
    // What alpha's hit must give under every option, since alpha is already the first term.
    const std::vector<std::string> whole = {sc_L, co_Group("alpha"), co_Group("beta"),
                                            co_Group("gamma"), sc_X};
    struct Case {
        LONG option;
        std::vector<std::string> underBeta;
        std::vector<std::string> underGamma;
    };
    // Option 0 moves the hit's group to the front and leaves the others in their order, so gamma's
    // hit gives gamma, alpha, beta. Option 1 strips the hit's term of its note and puts links to
    // the other terms behind the language-level field. Option 2 does the same but links to the
    // entry's first term alone.
    const Case cases[] = {
        {0,
         {sc_L, co_Group("beta"), co_Group("alpha"), co_Group("gamma"), sc_X},
         {sc_L, co_Group("gamma"), co_Group("alpha"), co_Group("beta"), sc_X}},
        {1,
         {sc_L, co_TermOnly("beta"), sc_X, co_Reference("alpha"), co_Reference("gamma")},
         {sc_L, co_TermOnly("gamma"), sc_X, co_Reference("alpha"), co_Reference("beta")}},
        {2,
         {sc_L, co_TermOnly("beta"), sc_X, co_Reference("alpha")},
         {sc_L, co_TermOnly("gamma"), sc_X, co_Reference("alpha")}},
        // Any other value is a cross-reference entry to every other term.
        {3,
         {sc_L, co_TermOnly("beta"), sc_X, co_Reference("alpha"), co_Reference("gamma")},
         {sc_L, co_TermOnly("gamma"), sc_X, co_Reference("alpha"), co_Reference("beta")}},
        {-1,
         {sc_L, co_TermOnly("beta"), sc_X, co_Reference("alpha"), co_Reference("gamma")},
         {sc_L, co_TermOnly("gamma"), sc_X, co_Reference("alpha"), co_Reference("beta")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option));
        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_Source());
        CQ_ExportData data;
        v_SortedCustomExport(data, folder);
        // Needed for the option to matter: with FALSE, the hits of beta and gamma export nothing.
        data.v_SetEncloseSynonyms(TRUE);
        data.v_SetReExportOption(c.option);

        EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

        // One article per hit, in index order; the first term's hit is the entry unchanged.
        const std::vector<std::string> articles =
            co_Articles(co_ReadUtf16File(folder / "dict.xml"));
        // Stops this test before the indexing below could reach past the end of a shorter list.
        ASSERT_EQ(articles.size(), 3u);
        EXPECT_EQ(co_EnglishChildren(articles[0]), whole);
        EXPECT_EQ(co_EnglishChildren(articles[1]), c.underBeta);
        EXPECT_EQ(co_EnglishChildren(articles[2]), c.underGamma);
    }
}

TEST(SynonymReExport, WithoutTheOptionOnlyTheFirstTermIsExported) {
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_Source());
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    data.v_SetEncloseSynonyms(FALSE);
    // A cross-reference option is set on purpose: with synonyms switched off it must have no
    // effect, neither a second article nor links in the first.
    data.v_SetReExportOption(1);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

    const std::vector<std::string> articles = co_Articles(co_ReadUtf16File(folder / "dict.xml"));
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(co_EnglishChildren(articles[0]),
              (std::vector<std::string>{sc_L, co_Group("alpha"), co_Group("beta"),
                                        co_Group("gamma"), sc_X}));
    // Passed over, not omitted: no log line.
    EXPECT_TRUE(co_OmittedByFilter(co_ReadLogLines(folder / "export.log")).empty());
}

TEST(SynonymReExport, CrossReferenceEntriesLeaveOutTheOrderStylesheet) {
    // The order stylesheet marks what it transformed. A cross-reference entry bypasses it; the
    // whole entry again (option 0) goes through it like the entry's own hit.
    struct Case {
        LONG option;
        std::vector<bool> ordered;  // per article: alpha's hit, beta's, gamma's
    };
    for (const Case& c : {Case{0, {true, true, true}}, Case{1, {true, false, false}}}) {
        SCOPED_TRACE("option " + std::to_string(c.option));
        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_Source());
        CQ_ExportData data;
        v_SortedCustomExport(data, folder);
        data.v_SetEncloseSynonyms(TRUE);
        data.v_SetReExportOption(c.option);
        // The template copies the child nodes but not the attributes of conceptGrp, so a
        // transformed entry starts with exactly the tag that the loop below looks for.
        const CQ_UString order(
            u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            u"<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>"
            u"<xsl:template match=\"/conceptGrp\"><conceptGrp ordered=\"yes\">"
            u"<xsl:copy-of select=\"node()\"/></conceptGrp></xsl:template></xsl:stylesheet>");
        data.v_SetOrderXSLT(&order);

        EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

        const std::vector<std::string> articles =
            co_Articles(co_ReadUtf16File(folder / "dict.xml"));
        ASSERT_EQ(articles.size(), c.ordered.size());
        // A search backwards from position 0 can match nowhere but at the very start, so a marker
        // further inside the article does not count.
        for (std::size_t i = 0; i < articles.size(); ++i) {
            EXPECT_EQ(articles[i].rfind("<conceptGrp ordered=\"yes\">", 0) == 0, c.ordered[i])
                << articles[i];
        }
        // Two truth values that must differ: beta's article has the link to alpha under option 1
        // and lacks it under option 0. This ties the missing marker to an entry that really is a
        // cross-reference.
        EXPECT_NE(articles[1].find("<ex-xref Tlink=\"\">alpha</ex-xref>") != std::string::npos,
                  c.option == 0)
            << articles[1];
    }
}
