/*
 * Exercises four basis helpers through their public calls: replacing text in place, finding the
 * index of a name, holding raw pointers and keeping an error per thread. Each test builds its own
 * objects, except that the error manager comes from a static call and keeps its state, so that
 * test clears it at the start and at the end. The inputs sit at the edges: empty search texts,
 * positions past the end, duplicates and arguments that alias the text being changed.
 */
#include <basis/CQ_CompList.h>
#include <basis/CQ_ErrorManager.h>
#include <basis/CQ_StringTools.h>
#include <basis/CQ_VoidArray.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(StringToolsTest, ReplaceAllAndReplaceFirst) {
    const struct {
        std::u16string text, search, replacement, all;
        long firstAt;
        std::u16string first;
    } cases[] = {
        {u"a SOURCE_INDEX b SOURCE_INDEX", u"SOURCE_INDEX", u"English", u"a English b English", 2,
         u"a English b SOURCE_INDEX"},
        {u"aaa", u"a", u"aa", u"aaaaaa", 0, u"aaaa"},  // replaced text is not scanned again
        {u"abc", u"x", u"y", u"abc", -1, u"abc"},
        {u"abc", u"", u"y", u"abc", -1, u"abc"},  // an empty search matches nothing
        {u"a&amp;b", u"&amp;", u"&", u"a&b", 1, u"a&b"},
    };
    for (const auto& c : cases) {
        CQ_UString all(c.text);
        CQ_StringTools::sv_ReplaceAll(all, c.search, c.replacement);
        EXPECT_EQ(all, c.all);
        CQ_UString first(c.text);
        EXPECT_EQ(CQ_StringTools::sn_Replace(first, c.search, c.replacement), c.firstAt);
        EXPECT_EQ(first, c.first);
    }
    // Search and replacement may be parts of the text itself.
    CQ_UString self(u"xyx");
    // The search text is a view into self and the replacement is self, so neither may be read
    // after the text has changed. Each x becomes xyx, giving xyx + y + xyx.
    CQ_StringTools::sv_ReplaceAll(self, self.vw_Get().substr(0, 1), self);
    EXPECT_EQ(self, u"xyxyxyx");
    CQ_UString again(u"ab");
    EXPECT_EQ(CQ_StringTools::sn_Replace(again, u"b", again), 1);
    EXPECT_EQ(again, u"aab");
}

TEST(CompListTest, NamesMapToTheirIndexes) {
    CQ_CompList list(2, 2, 0, 0, 128, 0);
    const char16_t* names[] = {u"conceptGrp", u"concept", u"languageGrp", u"language", u"term"};
    for (long i = 0; i < 5; ++i) {
        EXPECT_TRUE(list.b_Add(names[i], i));
    }
    EXPECT_FALSE(list.b_Add(u"term", 9));  // no duplicates
    EXPECT_EQ(list.n_GetCount(), 5);
    for (long i = 0; i < 5; ++i) {
        EXPECT_EQ(list.n_Search(names[i]), i);
    }
    EXPECT_EQ(list.n_Search(u"Term"), -1);  // letter case counts
    EXPECT_EQ(list.n_Search(u"ter"), -1);
    EXPECT_EQ(list.n_Search(u""), -1);
    const std::u16string text = u"<languageGrp>";
    // The view covers the 11 characters of languageGrp and a > follows it, so the search must go
    // by length, not by a terminator.
    EXPECT_EQ(list.n_Search(std::u16string_view(text).substr(1, 11)), 2);

    CQ_CompList folded(2, 2, 1, 1, 0, 0);
    EXPECT_TRUE(folded.b_Add(u"Stra\u00DFe", 1));
    EXPECT_TRUE(folded.b_Add(u"STRASSE", 2));  // the same name, duplicates allowed
    // Folding makes the sharp s equal to ss, and of two equal names the one added first is found.
    EXPECT_EQ(folded.n_Search(u"strasse"), 1);
}

TEST(VoidArrayTest, HoldsPointersWithoutOwningThem) {
    int a = 0, b = 0, c = 0;
    CQ_VoidArray array;
    EXPECT_EQ(array.n_Add(&a), 0);
    EXPECT_EQ(array.n_Add(&c), 1);
    array.v_InsertAt(1, &b);
    // A position past the end appends, so the array now holds a, b, c, a.
    array.v_InsertAt(99, &a);
    EXPECT_EQ(array.n_GetSize(), 4);
    EXPECT_EQ(array.pv_GetAt(1), &b);
    EXPECT_EQ(array.pv_GetAt(4), nullptr);
    EXPECT_EQ(array.n_Find(&c), 2);
    // The count is cut at the end: c and the last a go, a and b stay.
    array.v_RemoveAt(2, 10);
    EXPECT_EQ(array.n_GetSize(), 2);
    array.v_SetAt(7, &c);  // ignored
    EXPECT_EQ(array.n_Find(&c), -1);
}

TEST(ErrorManagerTest, EachThreadHasItsOwnError) {
    CQ_ErrorManager* mine = CQ_ErrorManager::spco_Get();
    mine->v_ClearError();
    // Joining at once means the worker has set its error before this thread checks its own.
    std::thread([] {
        CQ_ErrorManager::spco_Get()->v_SetError(5, CQ_UString(u"worker failed"));
        EXPECT_TRUE(CQ_ErrorManager::spco_Get()->b_IsSetError());
    }).join();
    EXPECT_FALSE(mine->b_IsSetError());

    mine->v_SetError(2, CQ_UString(u"LNG is missing"));
    EXPECT_EQ(mine, CQ_ErrorManager::spco_Get());
    EXPECT_EQ(mine->n_GetErrorCode(), 2);
    EXPECT_EQ(mine->rco_GetErrorText(), u"LNG is missing");
    mine->v_ClearError();
    EXPECT_FALSE(mine->b_IsSetError());
    EXPECT_EQ(mine->n_GetErrorCode(), 0);
}

}  // namespace
