// Homonym grouping of index-sorted custom runs: consecutive entries under one head term become
// one article, their readings numbered on request; a group may span two index batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

namespace {

std::string co_Note(const std::string& text) {
    return "<descripGrp><descrip type=\"Note\">" + text + "</descrip></descripGrp>";
}

std::string co_German(const std::string& term) {
    return "<languageGrp><language type=\"German\" lang=\"DE-DE\"/><termGrp><term>" + term +
           "</term></termGrp></languageGrp>";
}

// A concept group with English terms, a note and optionally a German term.
std::string co_Reading(long number, const std::vector<std::string>& english,
                       const std::string& note, const std::string& german = "") {
    std::string group = co_Concept(number, english, co_Note(note));
    if (!german.empty()) {
        group.insert(group.rfind("</conceptGrp>"), co_German(german));
    }
    return group;
}

int n_Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

std::vector<std::string> co_Merges(const SpyKernel& spy) {
    std::vector<std::string> merges;
    for (const std::string& call : spy.Calls()) {
        if (call.find(":MergeConcept\t") != std::string::npos) {
            merges.push_back(call.substr(call.find('\t') + 1));
        }
    }
    return merges;
}

void v_GroupHomonyms(CQ_ExportData& data, BOOL bNumber) {
    data.v_SetEncloseHomonyms(TRUE);
    data.v_SetHomonyms(bNumber);
    const CQ_UString before(u"(");
    const CQ_UString after(u") ");
    data.v_SetBeforeHomonyms(&before);
    data.v_SetAfterHomonyms(&after);
}

// Readings 1 to 999, with head terms of their own: all but the last hit of the first batch of
// 1000 hits. The last one also has the term `synonym`, when one is given.
std::vector<std::string> co_SingleReadings(const std::string& synonym = "") {
    std::vector<std::string> readings;
    for (long n = 1; n <= 999; ++n) {
        char term[16];
        std::snprintf(term, sizeof term, "a%05ld", n);
        std::vector<std::string> terms = {term};
        if (n == 999 && !synonym.empty()) {
            terms.push_back(synonym);
        }
        readings.push_back(co_Reading(n, terms, std::string("E").append(std::to_string(n))));
    }
    return readings;
}

// The articles that a run grouping and numbering homonyms writes of the readings: 1001 here.
std::vector<std::string> co_GroupedArticles(const std::vector<std::string>& readings,
                                            BOOL bScript) {
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_Source(readings));
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    v_GroupHomonyms(data, TRUE);
    EXPECT_TRUE(run_Export(termbase, data, bScript).started);
    EXPECT_EQ(co_ReadLogLines(folder / "export.log").back(),
              "Total number of exported entries: 1001");
    return co_Articles(co_ReadUtf16File(folder / "dict.xml"));
}

}  // namespace

TEST(HomonymGrouping, ConsecutiveHomonymsBecomeOneNumberedArticle) {
    // apple, then three readings of bank (the second with the synonym shore, the first also
    // German "bank"), then cat.
    const std::string source = co_Source({
        co_Reading(1, {"apple"}, "fruit"),
        co_Reading(2, {"bank"}, "river", "bank"),
        co_Reading(3, {"bank", "shore"}, "money"),
        co_Reading(4, {"bank"}, "aircraft"),
        co_Reading(5, {"cat"}, "animal"),
    });
    for (BOOL bNumber : {TRUE, FALSE}) {
        SCOPED_TRACE(bNumber ? "numbered" : "not numbered");
        SpyKernel spy;
        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, source);
        CQ_ExportData data;
        v_SortedCustomExport(data, folder);
        v_GroupHomonyms(data, bNumber);

        EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

        const std::vector<std::string> articles =
            co_Articles(co_ReadUtf16File(folder / "dict.xml"));
        ASSERT_EQ(articles.size(), 3u);
        EXPECT_NE(articles[0].find("<term>apple</term>"), std::string::npos);
        EXPECT_NE(articles[2].find("<term>cat</term>"), std::string::npos);
        EXPECT_EQ(n_Count(articles[0] + articles[2], "("), 0);  // single readings: no numbers

        const std::string& bank = articles[1];
        // The head term stands once and unnumbered; every reading's fields and other terms
        // follow in reading order.
        EXPECT_EQ(n_Count(bank, "<term>bank</term>"), bNumber ? 1 : 2) << bank;
        const std::string p = bNumber ? ") " : "";
        const auto at = [&](const std::string& text) { return bank.find(text); };
        const std::string n1 = bNumber ? "(1" + p : "";
        const std::string n2 = bNumber ? "(2" + p : "";
        const std::string n3 = bNumber ? "(3" + p : "";
        ASSERT_NE(at(">" + n1 + "river<"), std::string::npos) << bank;
        ASSERT_NE(at(">" + n2 + "money<"), std::string::npos) << bank;
        ASSERT_NE(at(">" + n3 + "aircraft<"), std::string::npos) << bank;
        EXPECT_LT(at(n1 + "river"), at(n2 + "money"));
        EXPECT_LT(at(n2 + "money"), at(n3 + "aircraft"));
        EXPECT_NE(at("<term>" + n2 + "shore</term>"), std::string::npos) << bank;
        // The head term's text in another language is a term like any other.
        EXPECT_NE(at("<term>" + n1 + "bank</term>"), std::string::npos) << bank;

        // Two merges; the pending entry's texts are numbered once, when the second reading
        // arrives.
        const std::vector<std::string> merges = co_Merges(spy);
        ASSERT_EQ(merges.size(), 2u);
        if (bNumber) {
            EXPECT_NE(merges[0].find("(2) money"), std::string::npos);
            EXPECT_NE(merges[0].find("(1) river"), std::string::npos);
            EXPECT_NE(merges[1].find("(3) aircraft"), std::string::npos);
            EXPECT_EQ(n_Count(merges[1], "(1) river"), 1);
        }
        EXPECT_EQ(co_ReadLogLines(folder / "export.log").back(),
                  "Total number of exported entries: 3");
    }
}

TEST(HomonymGrouping, AReadingIsNumberedByItsPlaceInTheGroupNotAmongTheHitsOfItsTerm) {
    // The first hit of "bank" is a synonym's, passed over: the second reading of the group is
    // the third hit.
    const std::string source = co_Source({
        co_Reading(1, {"a", "bank"}, "letter"),
        co_Reading(2, {"bank"}, "river"),
        co_Reading(3, {"bank"}, "money"),
    });
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, source);
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    v_GroupHomonyms(data, TRUE);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

    const std::vector<std::string> articles = co_Articles(co_ReadUtf16File(folder / "dict.xml"));
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_NE(articles[1].find(">(1) river<"), std::string::npos) << articles[1];
    EXPECT_NE(articles[1].find(">(2) money<"), std::string::npos) << articles[1];
}

TEST(HomonymGrouping, LetterCaseMakesADifferentHeadTerm) {
    SpyKernel spy;
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(
        folder, co_Source({co_Reading(1, {"Bank"}, "a"), co_Reading(2, {"bank"}, "b")}));
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    v_GroupHomonyms(data, TRUE);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

    EXPECT_EQ(co_Articles(co_ReadUtf16File(folder / "dict.xml")).size(), 2u);
    EXPECT_TRUE(co_Merges(spy).empty());
}

TEST(HomonymGrouping, AGroupSpanningTwoBatchesIsWrittenOnce) {
    // 999 head terms of their own, then two readings of zeta on both sides of the first batch
    // of 1000 hits, then one more entry.
    std::vector<std::string> groups = co_SingleReadings();
    groups.push_back(co_Reading(1000, {"zeta"}, "E1000"));
    groups.push_back(co_Reading(1001, {"zeta"}, "E1001"));
    groups.push_back(co_Reading(1002, {"zz"}, "E1002"));

    for (BOOL bScript : {TRUE, FALSE}) {
        SCOPED_TRACE(bScript ? "script mode" : "dialog mode");
        const std::vector<std::string> articles = co_GroupedArticles(groups, bScript);
        ASSERT_EQ(articles.size(), 1001u);
        std::vector<long> seen;
        for (const std::string& article : articles) {
            const std::vector<long> ids = co_EntryIds(article);
            seen.insert(seen.end(), ids.begin(), ids.end());
        }
        std::sort(seen.begin(), seen.end());
        std::vector<long> all(1002);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(seen, all);  // every entry once
        EXPECT_NE(articles[999].find("(1) E1000"), std::string::npos) << articles[999];
        EXPECT_NE(articles[999].find("(2) E1001"), std::string::npos) << articles[999];
        EXPECT_NE(articles[1000].find(">E1002<"), std::string::npos);
    }
}

TEST(HomonymGrouping, AReadingAloneBetweenHitsOfItsOwnTermIsWrittenAsOnItsOwn) {
    // The hits of "zeta" around entry 1000's own are synonyms' hits, passed over, so entry 1000
    // stands alone although its neighbours' hit terms are its own; its hit opens the second
    // batch of 1000 hits. Without the synonyms its neighbours differ: its article is the same.
    std::string alone[2];
    for (bool bSynonyms : {true, false}) {
        SCOPED_TRACE(bSynonyms ? "between synonyms' hits" : "between other terms");
        std::vector<std::string> groups = co_SingleReadings(bSynonyms ? "zeta" : "");
        groups.push_back(co_Reading(1000, {"zeta"}, "E1000"));
        std::vector<std::string> last = {"zz"};
        if (bSynonyms) {
            last.push_back("zeta");
        }
        groups.push_back(co_Reading(1001, last, "E1001"));

        const std::vector<std::string> articles = co_GroupedArticles(groups, TRUE);
        ASSERT_EQ(articles.size(), 1001u);
        EXPECT_EQ(co_EntryIds(articles[999]), std::vector<long>{1000});
        alone[bSynonyms] = articles[999];
    }
    EXPECT_NE(alone[0].find(">E1000<"), std::string::npos) << alone[0];
    EXPECT_EQ(alone[1], alone[0]);
}

TEST(HomonymGrouping, MediaLeftOutByTheFieldSelectionOfASingleReadingAreLogged) {
    // The field selection's stage asks for each article's media; a device has no folder for
    // them. The articles here are of one reading each.
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(
        folder, co_Source({co_Reading(1, {"apple"}, "fruit"), co_Reading(2, {"cat"}, "animal")}));
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    v_GroupHomonyms(data, FALSE);
    const CQ_UString order(
        u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        u"<xsl:template match=\"/\"><xsl:copy-of select=\"conceptGrp\"/></xsl:template>"
        u"</xsl:stylesheet>");
    data.v_SetOrderXSLT(&order);
    const CQ_UString device(u"/dev/null");
    data.v_SetOutput(&device);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

    const std::vector<std::string> log = co_ReadLogLines(folder / "export.log");
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "The export file /dev/null is a device or a pipe, so the entries' media "
                        "files were not exported."),
              log.end());
    EXPECT_EQ(log.back(), "Total number of exported entries: 2");
}

TEST(HomonymGrouping, AnArticleThatCannotBeWrittenIsLoggedForEachOfItsEntries) {
    // The text stylesheet refuses the article of "bad", which stands last and is written when
    // the run ends.
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(
        folder, co_Source({co_Reading(1, {"apple"}, "fruit"), co_Reading(2, {"bad"}, "first"),
                           co_Reading(3, {"bad"}, "second"), co_Reading(4, {"cat"}, "animal")}));
    CQ_ExportData data;
    v_SortedCustomExport(data, folder);
    v_GroupHomonyms(data, FALSE);
    const CQ_UString text(
        u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        u"<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/><xsl:template match=\"/\">"
        u"<xsl:if test=\"conceptGrp/languageGrp/termGrp/term = 'bad'\">"
        u"<xsl:message terminate=\"yes\">refused</xsl:message></xsl:if>"
        u"<xsl:copy-of select=\"conceptGrp\"/></xsl:template></xsl:stylesheet>");
    data.v_SetTextXSLT(&text);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

    const std::vector<std::string> articles = co_Articles(co_ReadUtf16File(folder / "dict.xml"));
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_NE(articles[0].find("<term>apple</term>"), std::string::npos);
    EXPECT_NE(articles[1].find("<term>cat</term>"), std::string::npos);
    const std::vector<std::string> log = co_ReadLogLines(folder / "export.log");
    // Both entries of the article are named, each with the stylesheet's own message.
    for (const char* entry : {"2", "3"}) {
        const std::string prefix = std::string("Entry ") + entry +
                                   " could not be exported because of an error and was omitted "
                                   "during export: ";
        const auto line = std::find_if(log.begin(), log.end(), [&](const std::string& logLine) {
            return logLine.starts_with(prefix);
        });
        ASSERT_NE(line, log.end()) << entry;
        EXPECT_NE(line->find("refused"), std::string::npos) << *line;
    }
    EXPECT_EQ(log.back(), "Total number of exported entries: 2");
}

// The kernel object merges a group reading by reading into one document; a kernel that only
// merges texts gets the whole group's text with every reading. Both must write the same
// articles: here a long group spanning two batches of hits, readings with synonyms, with
// German terms equal or not to other readings', and groups of one reading around them.
TEST(HomonymGrouping, AGroupMergedReadingByReadingWritesWhatMergedTextsWrite) {
    std::vector<std::string> readings;
    for (long n = 1; n <= 1200; ++n) {
        // The synonyms' hits and the single readings w0001 to w0800 come first: the group of
        // readings 801 to 1050 begins in the first batch of 1000 hits and ends in the second.
        char single[8];
        std::snprintf(single, sizeof single, "w%04ld", n);
        const std::string head = n > 800 && n <= 1050 ? "w0800z" : single;
        std::vector<std::string> terms = {head};
        if (n % 7 == 0) {
            terms.push_back("syn" + std::to_string(n % 21));
        }
        readings.push_back(co_Reading(n, terms, "note " + std::to_string(n),
                                      n % 3 == 0 ? "Ufer" + std::to_string(n % 2) : ""));
    }
    TempFolder source;
    ILxTermbasePtr termbase = xo_MakeTermbase(source, co_Source(readings));
    // Numbered readings have terms of their own; unnumbered ones share term groups.
    for (BOOL bNumber : {TRUE, FALSE}) {
        SCOPED_TRACE(bNumber ? "numbered" : "not numbered");
        std::string written[2];
        for (bool bTextsOnly : {true, false}) {
            std::optional<SpyKernel> spy;
            if (bTextsOnly) {
                spy.emplace();
            }
            TempFolder folder;
            CQ_ExportData data;
            v_SortedCustomExport(data, folder);
            v_GroupHomonyms(data, bNumber);
            ASSERT_TRUE(run_Export(termbase, data, TRUE).started);
            written[bTextsOnly] = co_ReadBytes(folder / "dict.xml");
            const std::string last = bNumber ? "(250) note 1050" : ">note 1050";
            EXPECT_NE(co_ReadUtf16File(folder / "dict.xml").find(last), std::string::npos);
            if (bTextsOnly) {
                EXPECT_EQ(co_Merges(*spy).size(), 249u);
            }
        }
        EXPECT_TRUE(written[0] == written[1]);
    }
}
