// The entry pipeline: the steps an entry needs no other entry for run on several threads, the
// rest in the entries' order, so a run writes the same export file and log for any number of
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

namespace {

std::string co_Stylesheet(const std::string& body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>"
           "<xsl:template match=\"/\">" +
           body + "</xsl:template></xsl:stylesheet>";
}

// The log without the lines that name the run's own files and tell when it started and ended.
std::vector<std::string> co_LogWithoutTimes(const TempFolder& folder) {
    std::vector<std::string> lines = co_ReadLogLines(folder / "export.log");
    std::erase_if(lines, [](const std::string& line) {
        return line.starts_with("Export started") || line.starts_with("Export ended") ||
               line.starts_with("Export file:") || line.starts_with("Export log file:");
    });
    return lines;
}

}  // namespace

// An index-sorted custom run over two batches of hits, with letter headings, numbered homonyms
// (one group across the batch boundary), synonyms re-exported as cross-references, entries
// the filter leaves out and entries whose text stylesheet fails.
TEST(EntryPipeline, AnyNumberOfThreadsWritesWhatOneThreadWrites) {
    std::vector<std::string> groups;
    for (long n = 1; n <= 700; ++n) {
        // Pairs of entries share a head term; every third entry has a synonym, which gives a
        // second hit; the letters change every 40 entries.
        const std::string head = std::string(1, static_cast<char>('a' + (n / 40) % 26)) + "word" +
                                 std::to_string((n + 1) / 2);
        std::vector<std::string> terms = {head};
        if (n % 3 == 0) {
            terms.push_back("syn" + std::to_string(n));
        }
        std::string note = "<descripGrp><descrip type=\"Note\">";
        if (n % 97 == 0) {
            note += "fail";
        } else if (n % 89 == 0) {
            note += "omit";
        } else {
            note.append("E").append(std::to_string(n));
        }
        note += "</descrip></descripGrp>";
        groups.push_back(co_Concept(n, terms, note));
    }
    TempFolder source;
    ILxTermbasePtr termbase = xo_MakeTermbase(
        source, co_Source(groups, {{1, "Not omitted", "not(.//descrip[. = 'omit'])"}}));

    auto vDefine = [](CQ_ExportData& data, const TempFolder& folder) {
        v_SortedCustomExport(data, folder);
        const CQ_UString text(co_Stylesheet(
            "<xsl:if test=\".//descrip = 'fail'\"><xsl:message terminate=\"yes\">no</xsl:message>"
            "</xsl:if><xsl:copy-of select=\"conceptGrp\"/>"));
        data.v_SetTextXSLT(&text);
        data.v_SetInitial(TRUE);
        const CQ_UString before(u"<h>");
        const CQ_UString after(u"</h>");
        data.v_SetBeforeInitial(&before);
        data.v_SetAfterInitial(&after);
        data.v_SetEncloseHomonyms(TRUE);
        data.v_SetHomonyms(TRUE);
        const CQ_UString open(u"(");
        const CQ_UString close(u") ");
        data.v_SetBeforeHomonyms(&open);
        data.v_SetAfterHomonyms(&close);
        data.v_SetEncloseSynonyms(TRUE);
        data.v_SetReExportOption(1);
        data.v_SetActiveFilterID(1);
    };

    TempFolder one;
    CQ_ExportData oneData;
    vDefine(oneData, one);
    ASSERT_TRUE(run_Export(termbase, oneData, TRUE, nullptr, 1).started);
    const std::string oneFile = co_ReadBytes(one / "dict.xml");
    const std::vector<std::string> oneLog = co_LogWithoutTimes(one);
    // The run shows what it is meant to: headings, merged readings, cross-references, omitted
    // and dropped entries.
    const std::string oneText = co_ReadUtf16File(one / "dict.xml");
    EXPECT_NE(oneText.find("<h>B</h>"), std::string::npos);
    EXPECT_NE(oneText.find("(2) E"), std::string::npos);
    EXPECT_NE(oneText.find("ex-xref"), std::string::npos);
    const auto bLogHas = [&](const std::string& what) {
        return std::any_of(oneLog.begin(), oneLog.end(), [&](const std::string& line) {
            return line.find(what) != std::string::npos;
        });
    };
    EXPECT_TRUE(bLogHas("does not match filter"));
    EXPECT_TRUE(bLogHas("could not be exported because of an error"));

    for (BOOL bScript : {TRUE, FALSE}) {
        for (unsigned nJobs : {2u, 5u}) {
            SCOPED_TRACE(std::to_string(nJobs) + (bScript ? " threads, script mode" : " threads"));
            TempFolder many;
            CQ_ExportData manyData;
            vDefine(manyData, many);
            ASSERT_TRUE(run_Export(termbase, manyData, bScript, nullptr, nJobs).started);
            EXPECT_TRUE(co_ReadBytes(many / "dict.xml") == oneFile);
            EXPECT_EQ(co_LogWithoutTimes(many), oneLog);
        }
    }
}

// Articles are written in their order however long each one's transformation takes: a merged
// article that takes long and then fails holds back the articles, headings, filter lines and
// dropped entries that come after it, whichever of them is done first.
TEST(EntryPipeline, AnArticleThatTakesLongKeepsItsPlaceInTheOrder) {
    const auto co_Entry = [](long number, const std::string& head, const std::string& note) {
        return co_Concept(number, {head},
                          "<descripGrp><descrip type=\"Note\">" + note + "</descrip></descripGrp>");
    };
    TempFolder source;
    ILxTermbasePtr termbase = xo_MakeTermbase(
        source, co_Source({co_Entry(1, "apple", "fast"), co_Entry(2, "berry", "fast"),
                           co_Entry(3, "berry", "slow"), co_Entry(4, "bloom", "fast"),
                           co_Entry(5, "cherry", "omit"), co_Entry(6, "date", "fail"),
                           co_Entry(7, "elder", "fast")},
                          {{1, "Not omitted", "not(.//descrip[. = 'omit'])"}}));
    for (unsigned nJobs : {1u, 2u, 5u}) {
        SCOPED_TRACE(std::to_string(nJobs) + " threads");
        TempFolder folder;
        CQ_ExportData data;
        v_SortedCustomExport(data, folder);
        // The merged berry article spins through 2^17 calls before it fails.
        const CQ_UString text(
            u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            u"<xsl:output method=\"text\"/><xsl:template match=\"/\">"
            u"<xsl:if test=\"//descrip = 'slow'\"><xsl:call-template name=\"spin\">"
            u"<xsl:with-param name=\"n\" select=\"17\"/></xsl:call-template></xsl:if>"
            u"<xsl:if test=\"//descrip = 'slow' or //descrip = 'fail'\">"
            u"<xsl:message terminate=\"yes\">no</xsl:message></xsl:if>"
            u"<xsl:value-of select=\"(//term)[1]\"/>|</xsl:template>"
            u"<xsl:template name=\"spin\"><xsl:param name=\"n\"/><xsl:if test=\"$n &gt; 0\">"
            u"<xsl:call-template name=\"spin\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
            u"</xsl:call-template><xsl:call-template name=\"spin\">"
            u"<xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template></xsl:if>"
            u"</xsl:template></xsl:stylesheet>");
        data.v_SetTextXSLT(&text);
        data.v_SetEncloseHomonyms(TRUE);
        data.v_SetInitial(TRUE);
        const CQ_UString before(u"<");
        const CQ_UString after(u">");
        data.v_SetBeforeInitial(&before);
        data.v_SetAfterInitial(&after);
        data.v_SetActiveFilterID(1);

        ASSERT_TRUE(run_Export(termbase, data, TRUE, nullptr, nJobs).started);

        // A heading goes before the text of a failing article, and stays.
        EXPECT_EQ(co_ReadUtf16File(folder / "dict.xml"), "<A>apple|<B>bloom|<D><E>elder|");
        std::vector<std::string> entryLines = co_LogWithoutTimes(folder);
        std::erase_if(entryLines,
                      [](const std::string& line) { return !line.starts_with("Entry "); });
        for (std::string& line : entryLines) {
            line = line.substr(0, line.find(" because"));  // the error's own text follows
        }
        EXPECT_EQ(entryLines, (std::vector<std::string>{
                                  "Entry 2 could not be exported", "Entry 3 could not be exported",
                                  "Entry 5 does not match filter and was omitted during export.",
                                  "Entry 6 could not be exported"}));
    }
}
