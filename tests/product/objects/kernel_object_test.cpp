// The kernel object, bound to the termbase as the engine binds it and called as the engine and
// the filter evaluator call it.

#include "ProductEnvironment.h"

#include <lxproduct/ILxCommon.h>

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace lxproduct::testing {
namespace {

using ::testing::HasSubstr;

// Creates the kernel by its class id and binds it to the Fruit termbase through the path that
// GetTermbaseInfo answers. The tests then read filters and entries from the termbase object and
// hand them to the kernel, so the two objects are checked against each other's text formats. A
// failing call through the wrappers throws _com_error, which hr_Of turns back into a result code
// that can be compared.
const _bstr_t kName(g_pszTermbaseName);

// Each test gets a fresh kernel and termbase object, so a filter set or a thread started in one
// test cannot reach the next.
class KernelObject : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test calls through an empty pointer.
        ASSERT_EQ(m_kernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>()), S_OK);
        m_termbase = xo_OpenTermbase();
        m_kernel->SetTermbase(m_termbase->GetTermbaseInfo(kName));
    }

    // S_OK here means that the call did not throw; an exception of another type passes through and
    // fails the test.
    static HRESULT hr_Of(const std::function<void()>& call) {
        try {
            call();
            return S_OK;
        } catch (const _com_error& e) {
            return e.Error();
        }
    }

    LXC::ILxCommonPtr m_kernel;
    ILxTermbasePtr m_termbase;
};

TEST_F(KernelObject, AnswersIndexesAndLocales) {
    EXPECT_EQ(co_Text(m_kernel->GetIndexList()),
              u"<indexList><ListValue locale=\"EN-US\">English</ListValue>"
              u"<ListValue locale=\"DE-DE\">German</ListValue></indexList>");
    EXPECT_EQ(co_Text(m_kernel->GetLocale(u"German")), u"DE-DE");
    // "Source" is not an index of this termbase: the answer is an empty text, not an error.
    EXPECT_EQ(co_Text(m_kernel->GetLocale(u"Source")), u"");

    LXC::ILxCommonPtr unbound;
    ASSERT_EQ(unbound.CreateInstance(lxcom::uuidof<LXC::LxCommon>()), S_OK);
    // Without a termbase no thread has been started, so the handle is 0, while a call that needs
    // the termbase is refused.
    EXPECT_EQ(unbound->GetThreadHandle(), 0);
    EXPECT_EQ(hr_Of([&] { unbound->GetIndexList(); }), E_UNEXPECTED);
    EXPECT_EQ(hr_Of([&] { unbound->SetTermbase(u"/no/such/file.lxtb"); }), E_FAIL);
}

TEST_F(KernelObject, ReadsTheDefinitionAheadOnAThreadThatCanBeWaitedForByHandle) {
    // The handle crosses the interface as a number, and LongToHandle makes it a handle again for
    // the wait.
    const LONG handle = static_cast<LONG>(m_kernel->GetThreadHandle());
    ASSERT_NE(handle, 0);
    // Waiting here makes the later check certain: the first thread has ended before the kernel is
    // bound again.
    EXPECT_EQ(WaitForSingleObject(LongToHandle(handle), INFINITE), WAIT_OBJECT_0);
    // Binding again starts a new thread; the old handle is closed once its thread has ended.
    m_kernel->SetTermbase(m_termbase->GetTermbaseInfo(kName));
    const LONG next = static_cast<LONG>(m_kernel->GetThreadHandle());
    EXPECT_NE(next, handle);
    // With a timeout of 0 an open handle would give WAIT_OBJECT_0 or WAIT_TIMEOUT, so WAIT_FAILED
    // shows that it was closed.
    EXPECT_EQ(WaitForSingleObject(LongToHandle(handle), 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(LongToHandle(next), INFINITE), WAIT_OBJECT_0);
    // Dropping the test's reference destroys the kernel, which must close its last thread handle
    // too.
    m_kernel = nullptr;
    EXPECT_EQ(WaitForSingleObject(LongToHandle(next), 0), WAIT_FAILED);
}

TEST_F(KernelObject, MakesStylesheetsOfTheThreeModesFromAFieldTree) {
    const _bstr_t tree(
        u"<Tree><Node Name=\"Concept level\" NodeType=\"0\">"
        u"<Node Name=\"Concept number\" NodeType=\"6\"/></Node></Tree>");
    for (const long mode : {2L, 3L, 5L}) {
        EXPECT_NE(co_Text(m_kernel->GetStylesheet(tree, mode)).find(u"match=\"/conceptGrp\""),
                  std::u16string::npos)
            << mode;
    }
    // These are the neighbours of the accepted modes 2, 3 and 5, including the gap at 4.
    for (const long mode : {0L, 1L, 4L, 6L}) {
        EXPECT_EQ(hr_Of([&] { m_kernel->GetStylesheet(tree, mode); }), E_INVALIDARG) << mode;
    }
    // The mode is valid here, so the refusal comes from the unclosed tree.
    EXPECT_EQ(hr_Of([&] { m_kernel->GetStylesheet(u"<Tree>", 3); }), E_INVALIDARG);
}

TEST_F(KernelObject, EvaluatesTheTermbasesFiltersOnShortNameEntries) {
    // Filter 1 is written with long names, descripGrp/descrip[@type='Subject'] = 'Fruit', yet it
    // has to match the short dG and d elements of this entry.
    const _bstr_t apple(
        u"<cG><c>1</c><dG><d type=\"Subject\">Fruit</d></dG><lG><l type=\"English\"/>"
        u"<tG><t>apple</t></tG></lG><lG><l type=\"German\"/><tG><t>Apfel</t></tG></lG></cG>");
    const _bstr_t bank(
        u"<cG><c>2</c><dG><d type=\"Subject\">Finance</d></dG><lG><l type=\"English\"/>"
        u"<tG><t>bank</t></tG></lG></cG>");
    // This must run before the first InitFilter, since it checks the answer of a kernel that has
    // no filter yet.
    EXPECT_EQ(hr_Of([&] { m_kernel->MatchFilter(apple); }), E_UNEXPECTED);

    m_kernel->InitFilter(m_termbase->GetFilter(kName, 1), u"English", u"German");
    EXPECT_EQ(m_kernel->MatchFilter(apple), VARIANT_TRUE);
    EXPECT_EQ(m_kernel->MatchFilter(bank), VARIANT_FALSE);

    // Filter 2 asks for a target term: apple has the German term Apfel, while bank has no German
    // group and so fails.
    m_kernel->InitSortedFilter(m_termbase->GetFilter(kName, 2), u"English", u"German");
    EXPECT_EQ(m_kernel->MatchFilter(apple), VARIANT_TRUE);
    EXPECT_EQ(m_kernel->MatchFilter(bank), VARIANT_FALSE);

    EXPECT_EQ(hr_Of([&] { m_kernel->InitFilter(u"descrip[", u"English", u"German"); }),
              E_INVALIDARG);
    EXPECT_EQ(hr_Of([&] { m_kernel->MatchFilter(u"<cG>"); }), E_INVALIDARG);
}

TEST_F(KernelObject, ExportsMediaFilesAndMergesHomonyms) {
    TemporaryFolder out;
    std::string media = out / "media_dict";
    // The test does not create media_dict, so the export has to. The entry then refers to the file
    // by that folder's last name, not by the full path.
    std::u16string entry = co_Text(m_kernel->ExportMultimedia(
        m_termbase->GetEntry(kName, 1, -1, 0), media.c_str(), m_termbase.GetInterfacePtr(), kName));
    EXPECT_THAT(lxcom::to_utf8(entry),
                HasSubstr("multimedia=\"apple.png\">media_dict/apple.png</descrip>"));
    std::ifstream written(media + "/apple.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "apple picture");

    // Entry 3 is passed first, but the result keeps number 2 and puts that entry's subject first.
    // The term "bank" is in both entries and appears once, while the two differing subjects both
    // stay.
    std::u16string merged = co_Text(m_kernel->MergeConcept(m_termbase->GetMergeInfo(),
                                                           m_termbase->GetEntry(kName, 3, -1, 0),
                                                           m_termbase->GetEntry(kName, 2, -1, 0)));
    EXPECT_EQ(merged,
              u"<conceptGrp><concept>2</concept>"
              u"<descripGrp><descrip type=\"Subject\">Finance</descrip></descripGrp>"
              u"<descripGrp><descrip type=\"Subject\">Geography</descrip></descripGrp>"
              u"<languageGrp><language type=\"English\" lang=\"EN-US\"/><termGrp><term>bank</term>"
              u"</termGrp><termGrp><term>riverbank</term></termGrp></languageGrp></conceptGrp>");
}

TEST_F(KernelObject, AcceptsCallsFromAnyThread) {
    m_kernel->InitFilter(m_termbase->GetFilter(kName, 1), u"English", u"German");
    const _bstr_t apple(u"<cG><dG><d type=\"Subject\">Fruit</d></dG></cG>");
    // Each thread counts in its own element, so the counters need no lock and are read after the
    // joins.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (m_kernel->MatchFilter(apple) != VARIANT_TRUE ||
                    co_Text(m_kernel->GetLocale(u"English")) != u"EN-US") {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace lxproduct::testing
