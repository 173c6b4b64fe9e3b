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
