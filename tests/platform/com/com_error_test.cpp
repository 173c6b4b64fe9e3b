/*
 * Follows an error from the thread's error slot into a _com_error and back out as texts. An error
 * object is set for the current thread, then either fetched with GetErrorInfo, which empties the
 * slot, or picked up by _com_issue_errorex, which throws it to the caller.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include <thread>

#include "test_objects.h"

namespace {

using lxcom_test::Thing;

// An error object that a test leaves unclaimed stays with the thread, so TearDown empties the slot
// before the next test on that thread looks at it.
class ComError : public testing::Test {
protected:
    void TearDown() override { SetErrorInfo(0, nullptr); }
};

TEST_F(ComError, MessagesForKnownAndUnknownCodes) {
    EXPECT_STREQ(_com_error(E_FAIL).ErrorMessage(), "Unspecified error");
    // A code without a known message is shown as its own eight hex digits.
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x80041D59u)).ErrorMessage(), "0x80041D59");
    EXPECT_STREQ(_com_error(E_POINTER).ErrorMessage(), "Invalid pointer");
}

TEST_F(ComError, WithoutErrorObjectTextsAreEmpty) {
    const _com_error e(E_INVALIDARG);
    EXPECT_EQ(e.Error(), E_INVALIDARG);
    EXPECT_EQ(e.ErrorInfo(), nullptr);
    EXPECT_EQ(e.Description().length(), 0u);
    EXPECT_EQ(e.Source().length(), 0u);
    EXPECT_EQ(e.GUID(), GUID_NULL);
}

TEST_F(ComError, ThreadErrorObjectIsHandedOverOnce) {
    lxcom_test::set_error(u"first");
    IErrorInfo* info = nullptr;
    // GetErrorInfo passes its reference to the caller, hence the Release below. The second call
    // finds the slot empty, answers S_FALSE and sets info to null.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    ASSERT_NE(info, nullptr);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(std::u16string(description), u"first");
    SysFreeString(description);
    info->Release();
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_EQ(info, nullptr);
}

TEST_F(ComError, ErrorObjectsArePerThread) {
    lxcom_test::set_error(u"main");
    std::thread([] {
        IErrorInfo* info = nullptr;
        // The main thread's object is already set at this point, so S_FALSE shows that the worker
        // has a slot of its own. The main thread then still finds "main", not "worker".
        EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
        lxcom_test::set_error(u"worker");  // released when the thread ends
    }).join();
    IErrorInfoPtr info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(std::u16string(description), u"main");
    SysFreeString(description);
}

TEST_F(ComError, IssueErrorExCarriesErrorObjectWhenSupported) {
    constexpr GUID kErrorGuid = lxcom::guid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    Thing thing;
    // The error object must be set before the call below, which takes it from this thread's slot.
    lxcom_test::set_error(u"termbase missing", kErrorGuid);
    try {
        _com_issue_errorex(E_FAIL, static_cast<IDispatch*>(&thing),
                           lxcom::uuidof<lxcom_test::ITestThing>());
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_EQ(std::u16string(e.Description()), u"termbase missing");
        EXPECT_EQ(std::u16string(e.Source()), u"test source");
        EXPECT_EQ(e.GUID(), kErrorGuid);
        EXPECT_EQ(e.InterfaceId(), lxcom::uuidof<lxcom_test::ITestThing>());
        const _com_error copy = e;  // copies share the error object
        EXPECT_EQ(std::u16string(copy.Description()), u"termbase missing");
    }
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // taken by the exception
}

TEST_F(ComError, IssueErrorExIgnoresErrorObjectOfUnsupportedInterface) {
    Thing thing;
    // The object now denies error support for the interface, so whatever lies in the slot may
    // belong to an earlier failure and must not be attached to this one.
    thing.errorInfoSupported = false;
    lxcom_test::set_error(u"stale");
    const IID& iid = lxcom::uuidof<lxcom_test::ITestThing>();
    try {
        _com_issue_errorex(E_NOTIMPL, static_cast<IDispatch*>(&thing), iid);
    } catch (const _com_error& e) {
        EXPECT_EQ(e.ErrorInfo(), nullptr);
        EXPECT_EQ(e.Description().length(), 0u);
        EXPECT_EQ(e.GUID(), iid);  // without an error object the failing interface is known
    }
    // With no object to ask about error support, the function still has to throw.
    EXPECT_THROW(_com_issue_errorex(E_FAIL, nullptr, iid), _com_error);
}

}  // namespace
