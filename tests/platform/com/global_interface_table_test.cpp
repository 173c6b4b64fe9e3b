/*
 * Exercises the global interface table through its COM interface: registering an object yields a
 * cookie, a lookup turns the cookie back into a counted pointer, and revoking drops the reference
 * that the table holds. The tests keep a Thing on the stack and read its public reference count to
 * see what is still held. Nothing deletes a Thing when its count falls, so cookies and pointers
 * have to be given up before the test returns.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "test_objects.h"

namespace {

using lxcom_test::ITestThing;
using lxcom_test::Thing;

// Asks for the table anew on each call. The tests use a cookie from one such pointer with another,
// which works only if all of them reach the same table.
IGlobalInterfaceTablePtr table() {
    IGlobalInterfaceTablePtr git;
    EXPECT_EQ(git.CreateInstance(CLSID_StdGlobalInterfaceTable), S_OK);
    return git;
}

TEST(GlobalInterfaceTable, EachThreadTakesItsOwnReference) {
    Thing thing;
    IGlobalInterfaceTablePtr git = table();
    DWORD cookie = 0;
    ASSERT_EQ(git->RegisterInterfaceInGlobal(static_cast<ITestThing*>(&thing),
                                             lxcom::uuidof<ITestThing>(), &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    // One reference is the Thing's own and one belongs to the table.
    EXPECT_EQ(thing.refs, 2u);

    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([cookie] {
            IGlobalInterfaceTablePtr local = table();
            for (int k = 0; k < 200; ++k) {
                // Declared inside the loop so that each pass gives its reference back. 8 threads
                // with 200 passes take and drop 1600 references, and the count must be 2 again
                // after the joins.
                lxcom::ComPtr<ITestThing> taken;
                ASSERT_EQ(local->GetInterfaceFromGlobal(cookie, lxcom::uuidof<ITestThing>(),
                                                        reinterpret_cast<void**>(&taken)),
                          S_OK);
                LONG value = 0;
                taken->Ping(&value);
                EXPECT_EQ(value, 42);
            }
        });
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(thing.refs, 2u);

    ASSERT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
    EXPECT_EQ(thing.refs, 1u);
    // Starts non-null so that the check for nullptr proves the failed lookup cleared it.
    void* out = &thing;
    EXPECT_EQ(git->GetInterfaceFromGlobal(cookie, lxcom::uuidof<ITestThing>(), &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG);
}

TEST(GlobalInterfaceTable, RegisteringFromSeveralThreadsGivesDistinctCookies) {
    Thing thing;
    std::vector<DWORD> cookies(8);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < cookies.size(); ++w) {
        // The vector already has its full size and each thread writes only its own element, so no
        // lock is needed. The index is captured by value because the loop goes on changing it.
        workers.emplace_back([&thing, &cookies, w] {
            table()->RegisterInterfaceInGlobal(static_cast<IDispatch*>(&thing), IID_IDispatch,
                                               &cookies[w]);
        });
    }
    for (auto& w : workers)
        w.join();
    // std::unique finds only neighbouring duplicates, hence the sort. It returns the end iterator
    // when there were none.
    std::sort(cookies.begin(), cookies.end());
    EXPECT_EQ(std::unique(cookies.begin(), cookies.end()), cookies.end());
    for (DWORD cookie : cookies)
        EXPECT_EQ(table()->RevokeInterfaceFromGlobal(cookie), S_OK);
    EXPECT_EQ(thing.refs, 1u);
}

TEST(GlobalInterfaceTable, RefusesWhatItCannotHold) {
    Thing thing;
    // A non-zero start shows that a refused registration writes 0.
    DWORD cookie = 7;
    EXPECT_EQ(
        table()->RegisterInterfaceInGlobal(static_cast<IDispatch*>(&thing),
                                           lxcom::uuidof<lxcom_test::IUnsupported>(), &cookie),
        E_NOINTERFACE);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(table()->RegisterInterfaceInGlobal(nullptr, IID_IUnknown, &cookie), E_INVALIDARG);
    EXPECT_EQ(thing.refs, 1u);
    void* out = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, static_cast<IDispatch*>(&thing),
                               CLSCTX_ALL, IID_IUnknown, &out),
              CLASS_E_NOAGGREGATION);
}

}  // namespace
