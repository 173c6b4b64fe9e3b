// Filtered index-sorted custom runs: the filter tested under each hit with the hit's term
// first, synonyms the filter refuses taken out, and any term text looked up as itself.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

namespace {

const std::string sc_L = "<language type=\"English\" lang=\"EN-US\"/>";
std::string co_Group(const std::string& escapedTerm) {
    return "<termGrp><term>" + escapedTerm + "</term></termGrp>";
}

// The condition on the term that stands first in the source language.
std::string co_FirstTermIs(const std::string& literal) {
    return "languageGrp[language/@type = $source]/termGrp[1]/term = " + literal;
}

struct SortedRun {
    std::vector<std::string> articles;
    std::vector<long> omitted;
};

SortedRun run_Sorted(const std::string& source, BOOL bEncloseSynonyms, LONG nOption = 0) {
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, source);
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    data.v_SetActiveFilterID(1);
    data.v_SetEncloseSynonyms(bEncloseSynonyms);
    data.v_SetReExportOption(nOption);
    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);
    return {co_Articles(co_ReadUtf16File(folder / "dict.xml")),
            co_OmittedByFilter(co_ReadLogLines(folder / "export.log"))};
}

}  // namespace

TEST(SynonymChecks, AFilterThatAcceptsOneOfThreeSynonymsKeepsOnlyThatOne) {
    const SortedRun run = run_Sorted(co_Source({co_Concept(4, {"alpha", "beta", "gamma"})},
                                               {{1, "beta first", co_FirstTermIs("'beta'")}}),
                                     TRUE);

    // Under alpha and gamma the entry fails; under beta it passes and keeps only beta, whose
    // group stands ahead of the language element.
    EXPECT_EQ(run.omitted, (std::vector<long>{4, 4}));
    ASSERT_EQ(run.articles.size(), 1u);
    EXPECT_EQ(co_EnglishChildren(run.articles[0]),
              (std::vector<std::string>{co_Group("beta"), sc_L}));
}

TEST(SynonymChecks, FilteredRunWithoutSynonymsExportsAnEntryOnce) {
    const std::string source = co_Source({co_Concept(1, {"alpha", "beta"}), co_Concept(2, {"one"})},
                                         {{1, "any", "languageGrp"}});
    const SortedRun run = run_Sorted(source, FALSE);

    // The hit of beta is not the entry's first term: passed over without a log line.
    EXPECT_TRUE(run.omitted.empty());
    ASSERT_EQ(run.articles.size(), 2u);
    EXPECT_NE(run.articles[0].find("<term>alpha</term><"), std::string::npos);
    EXPECT_NE(run.articles[0].find("<term>beta</term>"), std::string::npos);
    EXPECT_NE(run.articles[1].find("<term>one</term>"), std::string::npos);
}

TEST(SynonymChecks, TermsWithQuotesAreTestedUnderTheirOwnHit) {
    struct Case {
        const char* term;     // as the entry holds it (escaped)
        const char* literal;  // the same text as an XPath literal
        const char* text;     // the same text as the article shows it
    };
    const Case cases[] = {
        {"driver's licence", "\"driver's licence\"", "driver's licence"},
        {"the &quot;driver's&quot; licence", "concat('the \"driver', \"'\", 's\" licence')",
         "the \"driver's\" licence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const SortedRun run = run_Sorted(co_Source({co_Concept(9, {"car licence", c.term})},
                                                   {{1, "quoted", co_FirstTermIs(c.literal)}}),
                                         TRUE);
        // Under its own hit the quoted term is first and passes; under "car licence" the
        // entry fails once.
        EXPECT_EQ(run.omitted, (std::vector<long>{9}));
        ASSERT_EQ(run.articles.size(), 1u);
        EXPECT_EQ(co_EnglishChildren(run.articles[0]),
                  (std::vector<std::string>{co_Group(c.text), sc_L}));
    }
}

TEST(SynonymChecks, ASynonymExportedAgainStandsFirstAfterTheFilter) {
    // Every synonym passes the filter, which leaves the term groups ahead of the language
    // element; the entry exported again under a synonym still has that synonym first.
    const SortedRun run = run_Sorted(
        co_Source({co_Concept(3, {"alpha", "beta", "gamma"})}, {{1, "any", "languageGrp"}}), TRUE,
        0);

    EXPECT_TRUE(run.omitted.empty());
    ASSERT_EQ(run.articles.size(), 3u);
    EXPECT_EQ(
        co_EnglishChildren(run.articles[0]),
        (std::vector<std::string>{co_Group("alpha"), co_Group("beta"), co_Group("gamma"), sc_L}));
    EXPECT_EQ(
        co_EnglishChildren(run.articles[1]),
        (std::vector<std::string>{co_Group("beta"), co_Group("alpha"), co_Group("gamma"), sc_L}));
    EXPECT_EQ(
        co_EnglishChildren(run.articles[2]),
        (std::vector<std::string>{co_Group("gamma"), co_Group("alpha"), co_Group("beta"), sc_L}));
}
