// The export log: header lines for the kinds of definition, the trailer and its totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <mfc/testing/messagebox_script.h>

#include "EngineStrings.h"
#include "EngineTestSupport.h"

using namespace engine_test;

namespace {

// Each test fills in data further and then runs the export through Header(). The fixture starts no
// run itself, so a test can still change the type, the texts or the termbase.
class ExportLog : public ::testing::Test {
protected:
    void SetUp() override {
        // Entry 3 has two English terms, so the entry total (3) and the index total (4) differ and
        // a log that mixed them up would fail.
        termbase = xo_MakeTermbase(
            folder, co_TermbaseSource({Entry{1, {{"English", {"apple"}}}},
                                       Entry{2, {{"English", {"banana"}}}},
                                       Entry{3, {{"English", {"cherry", "morello"}}}}}));
        v_SetFiles(data, folder, "out.txt");
        const CQ_UString name(u"My definition");
        data.v_SetDefinitionName(&name);
    }

    // The lines before the trailer: the header and the lines written during the run.
    std::vector<std::string> Header() {
        // The log exists only after this run, so tests that read export.log or out.txt themselves
        // must call Header() first. Every call exports again.
        run_Export(termbase, data, TRUE);
        std::vector<std::string> lines = co_ReadLogLines(folder / "export.log");
        std::vector<std::string> header;
        for (const std::string& line : lines) {
            // The trailer begins with a blank line that has already been pushed when this line is
            // met, hence the pop. If no such line were found, the whole log would come back and
            // the comparison in the test would fail.
            if (line.rfind("Export started:", 0) == 0) {
                header.pop_back();  // the trailer's blank line
                break;
            }
            header.push_back(line);
        }
        return header;
    }

    std::vector<std::string> CommonLines() const {
        // These lines open the header whatever the export type. The sort, filter and type lines
        // that follow are added by each test through co_Join.
        return {"Export log information",
                "",
                "General information:",
                "Export definition: My definition",
                "Termbase name: Test termbase",
                "Export file: " + (folder / "out.txt"),
                "Export log file: " + (folder / "export.log")};
    }

    TempFolder folder;
    ILxTermbasePtr termbase;
    CQ_ExportData data;
};

// "LABEL dd/mm/yyyy hh:mm:ss"
bool b_IsTimeLine(const std::string& line, const std::string& label) {
    // A 9 stands for any digit and every other character must match exactly, so the layout is
    // checked without knowing the time of the run.
    const std::string pattern = "99/99/9999 99:99:99";
    // The length is compared first, which keeps the index in the loop within the line. For "Export
    // started:" it must be 15 + 1 + 19 = 35 characters.
    if (line.size() != label.size() + 1 + pattern.size() || line.rfind(label + " ", 0) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = line[label.size() + 1 + i];
        if (pattern[i] == '9' ? (c < '0' || c > '9') : c != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The first list is taken by value, so appending to it leaves the caller's list as it was.
std::vector<std::string> co_Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(ExportLog, CompleteExportByEntryNumber) {
    // Type 288 is logged as "Complete". With no sort language set, the log says that the run is
    // sorted by entry number.
    data.v_SetCheckedButton(288);

    EXPECT_EQ(Header(),
              co_Join(CommonLines(), {"Sorted by entry number", "Export type: Complete", ""}));

    const std::vector<std::string> lines = co_ReadLogLines(folder / "export.log");
    // This must stop the test on failure, because stepping back six lines from the end of a
    // shorter log would leave the vector.
    ASSERT_GE(lines.size(), 6u);
    // The trailer is counted from the end: blank line, start, end, blank line, and the two totals.
    const std::vector<std::string> trailer(lines.end() - 6, lines.end());
    EXPECT_EQ(trailer[0], "");
    EXPECT_TRUE(b_IsTimeLine(trailer[1], "Export started:")) << trailer[1];
    EXPECT_TRUE(b_IsTimeLine(trailer[2], "Export ended:")) << trailer[2];
    EXPECT_EQ(trailer[3], "");
    EXPECT_EQ(trailer[4], "Total number of entries in termbase: 3");
    EXPECT_EQ(trailer[5], "Total number of exported entries: 3");
}

TEST_F(ExportLog, CustomExportByIndexListsItsEnclosingTexts) {
    // Type 290 is logged as "Custom", and it is for this type that the lines with the enclosing
    // texts are expected.
    data.v_SetCheckedButton(290);
    const CQ_UString english(u"English");
    const CQ_UString locale(u"EN-US");
    data.v_SetSortLang(TRUE, &english, &locale);
    data.v_SetInitial(TRUE);
    data.v_SetHomonyms(TRUE);
    const CQ_UString before(u"<h2>^p");  // printed as the definition holds it
    const CQ_UString after(u"</h2>");
    const CQ_UString open(u"(");
    const CQ_UString close(u") ");
    data.v_SetBeforeInitial(&before);
    data.v_SetAfterInitial(&after);
    data.v_SetBeforeHomonyms(&open);
    data.v_SetAfterHomonyms(&close);
    // Only a footer is set, no header text, so the two file lines must come out as false and true.
    // Equal values would not show a swap.
    const CQ_UString footer(u"</body>");
    data.v_SetFooterText(&footer);
    const CQ_UString xslt(
        u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        u"<xsl:output method='text'/><xsl:template match='/'>x</xsl:template></xsl:stylesheet>");
    data.v_SetTextXSLT(&xslt);

    EXPECT_EQ(Header(),
              co_Join(CommonLines(), {"Sorted by index (English)", "Export type: Custom", "",
                                      "Before the initials: <h2>^p", "After the initials: </h2>",
                                      "Before the homonym reading numbers: (",
                                      "After the homonym reading numbers: ) ", "File header: false",
                                      "File footer: true", ""}));
    const std::vector<std::string> lines = co_ReadLogLines(folder / "export.log");
    // The index total stands just before the last line. It counts terms, not entries: apple,
    // banana, cherry and morello make 4.
    EXPECT_EQ(lines[lines.size() - 2], "Total number of terms in selected sort index: 4");
}

TEST_F(ExportLog, SynonymAndCrossReferenceTextsFollowInTheirOrder) {
    // Type 291 is logged as "Custom" too, like 290 above, but here without a sort language.
    data.v_SetCheckedButton(291);
    data.v_SetEncloseSynonyms(TRUE);
    data.v_SetEncloseCrossRef(TRUE);
    // The texts are picked by position below: 0 and 1 enclose synonyms, 2 and 3 cross-references,
    // and 4 is the file header.
    const CQ_UString texts[] = {CQ_UString(u"{"), CQ_UString(u"}"), CQ_UString(u"see "),
                                CQ_UString(u"."), CQ_UString(u"<html>")};
    data.v_SetBeforeEncloseSynonyms(&texts[0]);
    data.v_SetAfterEncloseSynonyms(&texts[1]);
    data.v_SetBeforeEncloseCrossRef(&texts[2]);
    data.v_SetAfterEncloseCrossRef(&texts[3]);
    data.v_SetHeaderText(&texts[4]);

    EXPECT_EQ(Header(), co_Join(CommonLines(),
                                {"Sorted by entry number", "Export type: Custom", "",
                                 "Before the synonyms: {", "After the synonyms: }",
                                 "Before the cross-reference: see ", "After the cross-reference: .",
                                 "File header: true", "File footer: false", ""}));
}

TEST_F(ExportLog, SortPlaceholderIsResolvedForTheRunAndKeptInTheDefinition) {
    // Type 289 is logged as "Partial".
    data.v_SetCheckedButton(289);
    const CQ_UString source(u"Source");
    const CQ_UString none;
    // "Source" is a placeholder for the run's source language. The header must name the language
    // it resolves to, English, while the definition keeps the placeholder.
    data.v_SetSortLang(TRUE, &source, &none);
    data.v_SetEncloseSynonyms(TRUE);  // not a custom type: no enclosing lines

    EXPECT_EQ(Header(),
              co_Join(CommonLines(), {"Sorted by index (English)", "Export type: Partial", ""}));
    CQ_UString language;
    CQ_UString locale;
    // Once the run has ended the definition is as it was stored, to be saved as such.
    EXPECT_TRUE(data.b_GetSortLang(&language, &locale));
    // The locale was stored empty and must come back empty. A run that wrote its resolved language
    // or locale into data would fail here.
    EXPECT_EQ(language, u"Source");
    EXPECT_EQ(locale, u"");
}

TEST_F(ExportLog, FilterNameAndOneLineForEachEntryLeftOut) {
    // This replaces the termbase made in SetUp with one that holds a filter with number 7, the
    // number activated below.
    termbase = xo_MakeTermbase(
        folder,
        co_TermbaseSource({Entry{1, {{"English", {"apple"}}}}, Entry{2, {{"English", {"banana"}}}},
                           Entry{3, {{"English", {"cherry"}}}}},
                          {{7, "No bananas", "not(languageGrp/termGrp/term = 'banana')"}}),
        "filtered");
    data.v_SetCheckedButton(288);
    data.v_SetActiveFilterID(7);
    const CQ_UString filterName(u"No bananas");
    // The name printed in the header is set on the definition apart from the filter's number.
    data.v_SetFilterName(&filterName);

    // The header, then exactly one line for the entry left out.
    EXPECT_EQ(Header(),
              co_Join(CommonLines(),
                      {"Sorted by entry number", "Filter: No bananas", "Export type: Complete", "",
                       "Entry 2 does not match filter and was omitted during export."}));
    // Three entries less the one left out.
    EXPECT_EQ(co_ReadLogLines(folder / "export.log").back(), "Total number of exported entries: 2");
    EXPECT_EQ(co_ReadUtf16File(folder / "out.txt").find("banana"), std::string::npos);
}

TEST_F(ExportLog, UnknownExportTypeHasNoTypeLine) {
    // 0 is none of the types used in the other tests. The type line is then missing, but the blank
    // line that ends the header stays.
    data.v_SetCheckedButton(0);

    EXPECT_EQ(Header(), co_Join(CommonLines(), {"Sorted by entry number", ""}));
}

TEST_F(ExportLog, LogThatCannotBeCreatedIsLeftOutSilently) {
    data.v_SetCheckedButton(288);
    const CQ_UString log(folder / "missing/export.log");
    // This overrides the log path from SetUp with one in a folder that does not exist. The export
    // file path stays valid.
    data.v_SetLog(&log);
    lxmfc::ScopedMessageBoxScript boxes;

    const RunResult result = run_Export(termbase, data, TRUE);

    EXPECT_TRUE(result.started);
    // The run must not create the folder to make room for the log.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(boxes.ShownCount(), 0u);
    // cherry belongs to the last entry, so finding it shows that the export went through to the
    // end without a log.
    EXPECT_NE(co_ReadUtf16File(folder / "out.txt").find("<term>cherry</term>"), std::string::npos);
}

TEST(ExportLogTime, DayMonthYearAnd24HourClock) {
    const char* saved = std::getenv("TZ");
    // The value is copied before setenv, which may invalidate the pointer that getenv returned.
    // Afterwards saved is only tested for null.
    const std::string previous = saved ? saved : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::tm when{};
    // tm counts years from 1900 and months from 0, so month 2 is March. Day 5 and month 3 differ,
    // which shows that the day comes first.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 3;
    // timegm reads the fields as UTC. The time zone was set to UTC above, so the formatted local
    // time shows the same hour.
    EXPECT_EQ(engine_strings::co_FormatLogTime(::timegm(&when)), u"05/03/2026 09:07:03");
    // 9 in the morning looks alike on a 12-hour and a 24-hour clock; 21 does not.
    when.tm_hour = 21;
    EXPECT_EQ(engine_strings::co_FormatLogTime(::timegm(&when)), u"05/03/2026 21:07:03");
    // An unset TZ and an empty one are different states, so a variable that was missing is removed
    // again, not set to "".
    if (saved) {
        ::setenv("TZ", previous.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
