// The definition's filter over whole runs: set up once per run on a kernel object of its own,
// by the right set-up call, and asked about entries in their short element names.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

namespace {

// Entries 1..n; the even ones are in the second entry class, which the filter keeps.
std::vector<Entry> co_Entries(int n) {
    // Classes alternate by entry number, so tests can work out the filter's result: of entries 1
    // to 4, entries 2 and 4 get class 2 and pass, while 1 and 3 get class 1 and fail.
    std::vector<Entry> entries = co_NumberedEntries(n);
    for (Entry& entry : entries) {
        entry.entryClass = entry.number % 2 == 0 ? 2 : 1;
    }
    return entries;
}

// The leading 1 is the ID that tests pass to v_SetActiveFilterID to select this filter. The
// condition compares with the string '2', the class co_Entries gives to even numbers.
const Filters sc_TechnicalOnly = {{1, "Technical", "system[@type='entryClass'] = '2'"}};

// Operations read "object:operation". Only the part after the first colon is compared, so calls
// are counted across all kernel objects. Without a colon, npos + 1 wraps to 0 and the whole string
// is compared.
int n_Count(const std::vector<std::string>& operations, const std::string& operation) {
    return static_cast<int>(std::count_if(operations.begin(), operations.end(), [&](auto& op) {
        return op.substr(op.find(':') + 1) == operation;
    }));
}

// Returns the name of each object that did the operation once, in order of first appearance, so
// two results can be compared directly to see whether the same objects were at work.
std::vector<std::string> co_ObjectsDoing(const std::vector<std::string>& operations,
                                         const std::string& operation) {
    std::vector<std::string> objects;
    for (const std::string& op : operations) {
        const std::string object = op.substr(0, op.find(':'));
        if (op.substr(op.find(':') + 1) == operation &&
            std::find(objects.begin(), objects.end(), object) == objects.end()) {
            objects.push_back(object);
        }
    }
    return objects;
}

// The parameter is passed to run_Export as its last argument: TRUE for script mode, FALSE for
// dialog mode. The fixture gives each test a folder and export data of its own.
class FilterMatch : public ::testing::TestWithParam<BOOL> {
protected:
    TempFolder folder;
    CQ_ExportData data;
};

INSTANTIATE_TEST_SUITE_P(BothModes, FilterMatch, ::testing::Values(TRUE, FALSE),
                         [](const auto& mode) { return mode.param ? "Script" : "Dialog"; });

}  // namespace

TEST_P(FilterMatch, IsSetUpOnceForARunOfThreeBatches) {
    SpyKernel spy;
    ILxTermbasePtr termbase =
        xo_MakeTermbase(folder, co_TermbaseSource(co_Entries(250), sc_TechnicalOnly));
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(288);
    data.v_SetActiveFilterID(1);

    EXPECT_TRUE(run_Export(termbase, data, GetParam()).started);

    const std::vector<std::string> operations = spy.Operations();
    // The engine's own kernel object and one for the filter, which is set up once and then
    // asked about every entry of the three batches.
    EXPECT_EQ(n_Count(operations, "create"), 2);
    EXPECT_EQ(n_Count(operations, "InitFilter"), 1);
    EXPECT_EQ(n_Count(operations, "InitSortedFilter"), 0);
    // One question per entry, whether it is kept or not.
    EXPECT_EQ(n_Count(operations, "MatchFilter"), 250);
    const std::vector<std::string> filterObject = co_ObjectsDoing(operations, "InitFilter");
    // InitFilter ran once, so filterObject holds one name. Equality therefore means that every
    // MatchFilter call went to the object that was set up, and to no other.
    EXPECT_EQ(co_ObjectsDoing(operations, "MatchFilter"), filterObject);

    // The odd entries fail: each one a log line, nothing in the export file.
    const std::vector<long> omitted = co_OmittedByFilter(co_ReadLogLines(folder / "export.log"));
    ASSERT_EQ(omitted.size(), 125u);
    // Index i maps to the odd number 2i + 1: 0 gives entry 1 and 124 gives entry 249. This checks
    // the order of the log lines too.
    for (std::size_t i = 0; i < omitted.size(); ++i) {
        EXPECT_EQ(omitted[i], static_cast<long>(2 * i + 1));
    }
    const std::string text = co_ReadUtf16File(folder / "terms.xml");
    EXPECT_NE(text.find("<term>term00250</term>"), std::string::npos);
    EXPECT_EQ(text.find("<term>term00249</term>"), std::string::npos);
}

TEST_P(FilterMatch, WithoutFilterNoKernelObjectIsMadeForIt) {
    SpyKernel spy;
    ILxTermbasePtr termbase =
        xo_MakeTermbase(folder, co_TermbaseSource(co_Entries(150), sc_TechnicalOnly));
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(288);
    // The termbase still defines the filter; with -1 as the active ID the run must not use it.
    data.v_SetActiveFilterID(-1);

    EXPECT_TRUE(run_Export(termbase, data, GetParam()).started);

    // Only the engine's own kernel object, never set up for a filter or asked about one.
    const std::vector<std::string> operations = spy.Operations();
    // With the two counts below, this leaves room for one create and one SetTermbase, so any
    // filter call at all would fail here.
    EXPECT_EQ(operations.size(), 2u);
    EXPECT_EQ(n_Count(operations, "create"), 1);
    EXPECT_EQ(n_Count(operations, "SetTermbase"), 1);
    EXPECT_TRUE(co_OmittedByFilter(co_ReadLogLines(folder / "export.log")).empty());
    // Entry 149 is odd, so the filter would have dropped it had it been applied.
    EXPECT_NE(co_ReadUtf16File(folder / "terms.xml").find("term00149"), std::string::npos);
}

TEST(FilterSetUp, SortedFilterOnlyForIndexSortedCustomRuns) {
    struct Case {
        LONG type;
        BOOL sortedByIndex;
        const char* setUp;
    };
    // InitSortedFilter needs both conditions: type 290 or 291, and sorting by index. If either is
    // missing, InitFilter is expected.
    const Case cases[] = {
        {290, TRUE, "InitSortedFilter"}, {291, TRUE, "InitSortedFilter"},
        {288, TRUE, "InitFilter"},       {289, TRUE, "InitFilter"},
        {290, FALSE, "InitFilter"},      {291, FALSE, "InitFilter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.sortedByIndex ? " by index" : " by number"));
        // Made anew for each case, so the counts below cover a single run.
        SpyKernel spy;
        TempFolder folder;
        ILxTermbasePtr termbase =
            xo_MakeTermbase(folder, co_TermbaseSource(co_Entries(4), sc_TechnicalOnly));
        CQ_ExportData data;
        v_SetFiles(data, folder, "terms.xml");
        data.v_SetCheckedButton(c.type);
        const CQ_UString language(u"English");
        const CQ_UString locale(u"EN-US");
        data.v_SetSortLang(c.sortedByIndex, &language, &locale);
        data.v_SetActiveFilterID(1);

        EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

        const std::vector<std::string> operations = spy.Operations();
        EXPECT_EQ(n_Count(operations, c.setUp), 1);
        // The sum rules out that the other set-up call was made as well.
        EXPECT_EQ(n_Count(operations, "InitFilter") + n_Count(operations, "InitSortedFilter"), 1);
        // Whichever call sets the filter up, the same odd entries are dropped.
        EXPECT_EQ(co_OmittedByFilter(co_ReadLogLines(folder / "export.log")),
                  (std::vector<long>{1, 3}));
    }
}

TEST(FilterSetUp, KernelObjectSeesTheShortElementNames) {
    SpyKernel spy;
    TempFolder folder;
    // Entry 7 has class 2, so it passes the filter despite its odd number and also reaches the
    // export file.
    ILxTermbasePtr termbase = xo_MakeTermbase(
        folder, co_TermbaseSource({Entry{7, {{"English", {"apple"}}}, 2}}, sc_TechnicalOnly));
    CQ_ExportData data;
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(288);
    data.v_SetActiveFilterID(1);

    EXPECT_TRUE(run_Export(termbase, data, TRUE).started);

    std::vector<std::string> matches;
    for (const std::string& call : spy.Calls()) {
        // A recorded call reads "object:operation", a tab, then its arguments. Matching the colon
        // and the tab takes the operation name whole.
        if (call.find(":MatchFilter\t") != std::string::npos) {
            matches.push_back(call.substr(call.find('\t') + 1));
        }
    }
    // Stops the test here if nothing was recorded, as matches[0] would then be out of range.
    ASSERT_EQ(matches.size(), 1u);
    // The filter is asked with short names such as cG and t, while the export file checked below
    // has the long ones such as term.
    EXPECT_EQ(matches[0],
              "<cG><c>7</c><sy type=\"entryClass\">2</sy><lG><l type=\"English\" "
              "lang=\"EN-US\"/><tG><t>apple</t></tG></lG></cG>");
    EXPECT_NE(co_ReadUtf16File(folder / "terms.xml").find("<term>apple</term>"), std::string::npos);
}

TEST(FilterSetUp, ALanguageVariableIsFoundOutsideStringsOnly) {
    // The name must match to its end: "$targets" and "$target-x" are other variables, since a
    // hyphen may be part of an XPath name. Quoted text of either kind does not count, and an
    // unclosed quote runs to the end of the condition.
    const struct {
        const char16_t* condition;
        bool bUsesTarget;
    } cases[] = {
        {u"languageGrp[language/@type = $target]/termGrp", true},
        {u"$target=language/@type", true},
        {u"language/@type = '$target'", false},
        {u"language/@type = \"$target\" or $target", true},
        {u"$targets = 1", false},
        {u"$target-x = 1", false},
        {u"$source = 'x'", false},
        {u"language/@type = 'unclosed $target", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQ_FilterMatch::sb_UsesVariable(c.condition, u"target") == TRUE, c.bUsesTarget)
            << lxcom::to_utf8(c.condition);
    }
}
