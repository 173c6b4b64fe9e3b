// Initial-letter headings of custom exports.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

TEST(InitialHeadings, StandBeforeTheFirstEntryOfEachLetter) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        BOOL sortedByIndex;
        const char* before;
        const char* after;
        const char* expected;
    };
    const Case cases[] = {
        {"index order folds letter case",
         {Entry{1, {{"English", {"banana"}}}}, Entry{2, {{"English", {"apple"}}}},
          Entry{3, {{"English", {"Avocado"}}}}},
         TRUE,
         "[",
         "]^p",
         "[A]\r\napple;Avocado;[B]\r\nbanana;"},
        {"without enclosures the letter stands alone",
         {Entry{1, {{"English", {"apple"}}}}, Entry{2, {{"English", {"banana"}}}}},
         TRUE,
         "",
         "",
         "Aapple;Bbanana;"},
        // An entry without a term in the sort language gets no heading, and the next one is
        // compared with the last letter headed.
        {"entry without a sort-language term",
         {Entry{1, {{"English", {"apple"}}}}, Entry{2, {{"German", {"Birne"}}}},
          Entry{3, {{"English", {"avocado"}}}}},
         FALSE,
         "[",
         "]",
         "[A]apple;Birne;avocado;"},
        // Accented and plain capitals are different letters; small and capital share one. In
        // entry order a letter is headed again when it comes back.
        {"accented capitals",
         {Entry{1, {{"English", {"Eagle"}}}},
          Entry{2,
                {{"English",
                  {"\xC3\x89"
                   "cran"}}}},
          Entry{3,
                {{"English",
                  {"\xC3\xA9"
                   "cole"}}}},
          Entry{4, {{"English", {"Egg"}}}}},
         FALSE,
         "[",
         "]",
         "[E]Eagle;[\xC3\x89]\xC3\x89"
         "cran;\xC3\xA9"
         "cole;[E]Egg;"},
        // Letters outside the basic plane are headed whole, each with its own heading.
        {"letters of two code units",
         {Entry{1, {{"English", {"\xF0\x90\x90\xA8x"}}}},
          Entry{2, {{"English", {"\xF0\x90\x90\xA9y"}}}}},
         FALSE,
         "[",
         "]",
         "[\xF0\x90\x90\x80]\xF0\x90\x90\xA8x;[\xF0\x90\x90\x81]\xF0\x90\x90\xA9y;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(c.entries));
        CQ_ExportData data;
        v_TermListExport(data, folder);
        const CQ_UString language(u"English");
        const CQ_UString locale(u"EN-US");
        data.v_SetSortLang(c.sortedByIndex, &language, &locale);
        data.v_SetInitial(TRUE);
        const CQ_UString before(c.before);
        const CQ_UString after(c.after);
        data.v_SetBeforeInitial(&before);
        data.v_SetAfterInitial(&after);

        EXPECT_TRUE(run_Export(termbase, data, TRUE).started);
        EXPECT_EQ(co_ReadUtf16File(folder / "dict.txt"), c.expected);
    }
}

TEST(InitialHeadings, OnlyWhenTheDefinitionAsksForThem) {
    TempFolder folder;
    ILxTermbasePtr termbase =
        xo_MakeTermbase(folder, co_TermbaseSource({Entry{1, {{"English", {"apple"}}}}}));
    CQ_ExportData data;
    v_TermListExport(data, folder);
    const CQ_UString before(u"[");
    data.v_SetBeforeInitial(&before);
    data.v_SetInitial(FALSE);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);
    EXPECT_EQ(co_ReadUtf16File(folder / "dict.txt"), "apple;");
}
