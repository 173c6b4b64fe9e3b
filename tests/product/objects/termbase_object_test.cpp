// The termbase object, created through the registry and driven through its typed wrappers as
// the export engine drives it.

#include "ProductEnvironment.h"

#include <lxproduct/ILxCommon.h>
#include <lxproduct/ILxTermbaseDefinition.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace lxproduct::testing {
namespace {

using ::testing::HasSubstr;

// Takes the product's classes from registration to use: they are found by ProgID, created by class
// id and called through their wrappers. The termbase object answers in batches, and a caller
// continues from the last item of the batch before. The tests share one registry and one termbase
// file, so a test that changes the registration has to restore it before it ends.
const _bstr_t kName(g_pszTermbaseName);

TEST(Registration, RegistersEveryClassWithItsProgIdAndRemovesThem) {
    const std::pair<const char16_t*, const CLSID*> classes[] = {
        {u"Lexicor.Termbase", &lxcom::uuidof<LxTermbase>()},
        {u"Lexicor.Kernel", &lxcom::uuidof<LXC::LxCommon>()},
        {u"Lexicor.TermbaseDefinition", &lxcom::uuidof<LxTermbaseDefinition>()},
    };
    // Both directions matter: the ProgID must resolve, and it must resolve to the class id that
    // the wrappers use for creation.
    for (const auto& [progId, clsid] : classes) {
        CLSID found{};
        EXPECT_EQ(CLSIDFromProgID(progId, &found), S_OK);
        EXPECT_EQ(found, *clsid);
    }
    ASSERT_EQ(hr_Unregister(), S_OK);
    IUnknownPtr object;
    // The checks between hr_Unregister and hr_Register are non-fatal, so a failure here still goes
    // on to register the classes again for the tests that follow.
    EXPECT_EQ(object.CreateInstance(lxcom::uuidof<LXC::LxCommon>()), REGDB_E_CLASSNOTREG);
    CLSID found{};
    EXPECT_NE(CLSIDFromProgID(u"Lexicor.Kernel", &found), S_OK);
    ASSERT_EQ(hr_Register(), S_OK);
    // Creating the same class again shows that the registration is usable, not just that
    // hr_Register returned S_OK.
    EXPECT_EQ(object.CreateInstance(lxcom::uuidof<LXC::LxCommon>()), S_OK);
}

TEST(TermbaseObject, AnswersTheEngineInBatches) {
    ILxTermbasePtr termbase = xo_OpenTermbase();
    EXPECT_EQ(co_Text(termbase->GetTermbaseName(kName)), u"Fruit");
    EXPECT_EQ(termbase->GetEntryCount(kName), 3);
    EXPECT_EQ(termbase->GetIndexTermCount(kName, u"English"), 4);

    // Starting at -1 makes sure that the 2 checked below was written by the call.
    long returned = -1;
    EXPECT_EQ(co_Text(termbase->GetEntryIds(kName, 0, 2, &returned)),
              u"<entryIds><cid>1</cid><cid>2</cid></entryIds>");
    EXPECT_EQ(returned, 2);
    // A start of 3 lies behind the last of the three entries: the end is an empty list, not an
    // error, so a caller can loop until nothing comes back.
    EXPECT_EQ(co_Text(termbase->GetEntryIds(kName, 3, 100, &returned)), u"<entryIds></entryIds>");

    // The English index runs apple/1, bank/2, bank/3, riverbank/3. An empty term with number 0
    // starts at its beginning, and the limit of 2 ends the batch after bank/2.
    EXPECT_EQ(co_Text(termbase->GetIndexHits(kName, u"English", u"", 0, 2, 2)),
              u"<indexHits><hits><hit><concept>1</concept><term>apple</term></hit>"
              u"<hit><concept>2</concept><term>bank</term></hit></hits></indexHits>");
    // Continues behind the last hit of the batch before. The term alone would not do, as "bank"
    // occurs twice: the pair of "bank" and 2 leads on to bank/3 without repeating or skipping a
    // hit.
    EXPECT_EQ(co_Text(termbase->GetIndexHits(kName, u"English", u"bank", 2, 2, 1000)),
              u"<indexHits><hits><hit><concept>3</concept><term>bank</term></hit>"
              u"<hit><concept>3</concept><term>riverbank</term></hit></hits></indexHits>");

    EXPECT_THAT(lxcom::to_utf8(co_Text(termbase->GetEntry(kName, 2, -1, 0))),
                ::testing::StartsWith("<conceptGrp><concept>2</concept>"));
    EXPECT_EQ(co_Text(termbase->GetEntryClassList(kName)),
              u"<entryClasses><ec><id>1</id><name>Food &amp; Kitchen</name></ec></entryClasses>");
    EXPECT_EQ(co_Text(termbase->GetFilterList(kName, 1, 0)),
              u"<filters><filter ObjID=\"1\">Fruit only</filter>"
              u"<filter ObjID=\"2\">With a target term</filter></filters>");
    EXPECT_EQ(co_Text(termbase->GetFilter(kName, 1)),
              u"descripGrp/descrip[@type='Subject'] = 'Fruit'");
    EXPECT_EQ(co_Text(termbase->GetTermbaseInfo(kName)), lxcom::to_utf16(co_TermbasePath()));
}

// One refused call: the label for failure output, the call itself, the result code and a part of
// the error description.
struct Refusal {
    const char* what;
    std::function<void(ILxTermbase&)> call;
    HRESULT hr;
    const char* message;
};

TEST(TermbaseObject, RefusesWithAnErrorThatSaysWhy) {
    ILxTermbasePtr termbase = xo_OpenTermbase();
    // Apart from the argument under test each row uses valid values. For example, GetEntry with 1,
    // 0, 0 names an existing entry, so the refusal must come from the language argument.
    const Refusal refusals[] = {
        {"another name", [](ILxTermbase& t) { t.GetEntryCount(u"Vegetables"); }, E_INVALIDARG,
         "'Vegetables' is not the name of this termbase"},
        {"no such entry", [](ILxTermbase& t) { t.GetEntry(kName, 99, -1, 0); }, E_INVALIDARG,
         "no entry 99"},
        {"other entry arguments", [](ILxTermbase& t) { t.GetEntry(kName, 1, 0, 0); }, E_INVALIDARG,
         "-1 (every language) and 0"},
        {"no such index", [](ILxTermbase& t) { t.GetIndexHits(kName, u"Klingon", u"", 0, 2, 10); },
         E_INVALIDARG, "no index 'Klingon'"},
        {"no such filter", [](ILxTermbase& t) { t.GetFilter(kName, 9); }, E_INVALIDARG,
         "no filter 9"},
        {"empty batch", [](ILxTermbase& t) { t.GetEntryIds(kName, 0, 0, nullptr); }, E_INVALIDARG,
         "a batch holds"},
    };
    for (const Refusal& refusal : refusals) {
        try {
            refusal.call(*termbase);
            // ADD_FAILURE does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << refusal.what << ": no error";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), refusal.hr) << refusal.what;
            EXPECT_THAT(lxcom::to_utf8(co_Text(e.Description())), HasSubstr(refusal.message))
                << refusal.what;
        }
    }

    ILxTermbasePtr unopened;
    ASSERT_EQ(unopened.CreateInstance(lxcom::uuidof<LxTermbase>()), S_OK);
    try {
        // The name is the right one, so E_UNEXPECTED comes from the missing file and differs from
        // the E_INVALIDARG of a wrong name.
        unopened->GetEntryCount(kName);
        ADD_FAILURE() << "an unopened termbase answered";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
    }
    // Opening belongs to another interface of the same object, which is asked for here.
    ILxTermbaseFilePtr file(unopened);
    EXPECT_THROW(file->Open(u"/no/such/termbase.lxtb"), _com_error);
}

TEST(TermbaseObject, ServesSeveralThreadsAtOnce) {
    ILxTermbasePtr termbase = xo_OpenTermbase();
    // Fetched before the threads start, so it is a single-threaded answer to compare with.
    const std::u16string expected =
        co_Text(termbase->GetIndexHits(kName, u"English", u"", 0, 2, 1000));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // The threads share one termbase object and mix two kinds of query, and each writes to
            // its own counter.
            for (int i = 0; i < 50; ++i) {
                if (co_Text(termbase->GetIndexHits(kName, u"English", u"", 0, 2, 1000)) !=
                        expected ||
                    termbase->GetEntryCount(kName) != 3) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(TermbaseDefinitionObject, AnswersTheDefinitionOfTheTermbaseItIsBoundTo) {
    ILxTermbaseDefinitionPtr definition;
    ASSERT_EQ(definition.CreateInstance(lxcom::uuidof<LxTermbaseDefinition>()), S_OK);
    // Before SetTermbase there is no definition to answer, and the call throws.
    EXPECT_THROW(definition->GetDefinition(), _com_error);
    // The temporary smart pointer releases its reference at the end of this statement. The next
    // call must therefore work from what the definition object itself kept.
    definition->SetTermbase(xo_OpenTermbase().GetInterfacePtr(), kName);
    EXPECT_THAT(lxcom::to_utf8(co_Text(definition->GetDefinition())),
                ::testing::StartsWith("<termbaseDefinition name=\"Fruit\"><indexes>"
                                      "<index name=\"English\" locale=\"EN-US\"/>"));
}

}  // namespace
}  // namespace lxproduct::testing
