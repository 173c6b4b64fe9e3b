/*
 * Checks what CQ_LxErrorsLib leaves as the thread's COM error information and which HRESULT it
 * hands back. The tests set the information through the library and then take it with
 * GetErrorInfo, which also clears it, so nothing is carried into the next test. The last test
 * looks only at return codes and therefore clears the information itself.
 */
#include <errorslib/CQ_LxErrorsLib.h>
#include <gtest/gtest.h>

namespace {

constexpr GUID kInterface = lxcom::guid("{CB4D26A2-420C-413B-9C8F-666342C79866}");

struct ThreadError {
    std::u16string source;
    std::u16string description;
    GUID guid{};
    // Only the address may be compared, as the reference has been given up by the time the caller
    // sees it.
    IErrorInfo* info = nullptr;  // the object itself, for identity checks (released)
};

// Takes the thread's error information (GetErrorInfo clears it).
bool TakeThreadError(ThreadError& out) {
    IErrorInfo* info = nullptr;
    // Without any information GetErrorInfo answers S_FALSE, which is a success code too, so the
    // test is for S_OK exactly.
    if (GetErrorInfo(0, &info) != S_OK || !info) {
        return false;
    }
    BSTR text = nullptr;
    info->GetSource(&text);
    // A null BSTR is a valid empty text, but assigning a null pointer to the string is not
    // allowed.
    out.source.assign(text ? text : u"");
    SysFreeString(text);
    text = nullptr;
    info->GetDescription(&text);
    out.description.assign(text ? text : u"");
    SysFreeString(text);
    info->GetGUID(&out.guid);
    out.info = info;
    info->Release();
    return true;
}

// The caller receives the reference that GetErrorInfo hands out, and the thread's own slot is
// empty again.
IErrorInfo* MakeErrorInfo(const char16_t* description) {
    CQ_LxErrorsLib::sv_SetErrorInfo(u"Source", description, kInterface);
    IErrorInfo* info = nullptr;
    GetErrorInfo(0, &info);
    return info;
}

TEST(LxErrorsLibTest, SetErrorInfoRecordsSourceDescriptionAndGuid) {
    CQ_LxErrorsLib::sv_SetErrorInfo(u"Test.LxExport", u"what failed", kInterface);
    ThreadError error;
    ASSERT_TRUE(TakeThreadError(error));
    EXPECT_EQ(error.source, u"Test.LxExport");
    EXPECT_EQ(error.description, u"what failed");
    EXPECT_EQ(error.guid, kInterface);

    // No first text, an empty second one and the null GUID: what the source and target check
    // leaves.
    CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, u"", GUID_NULL);
    ASSERT_TRUE(TakeThreadError(error));
    EXPECT_EQ(error.source, u"");
    EXPECT_EQ(error.description, u"");
    EXPECT_EQ(error.guid, GUID_NULL);
}

TEST(LxErrorsLibTest, ReturnComErrorHandsOnTheErrorsOwnInformation) {
    IErrorInfo* info = MakeErrorInfo(u"termbase is locked");
    ASSERT_NE(info, nullptr);
    const HRESULT hr =
        CQ_LxErrorsLib::shr_ReturnComError(_com_error(static_cast<HRESULT>(0x80041D59), info));
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80041D59));
    ThreadError error;
    ASSERT_TRUE(TakeThreadError(error));
    // The same address shows that the object itself was passed on, not a copy of its texts.
    EXPECT_EQ(error.info, info);
    EXPECT_EQ(error.description, u"termbase is locked");
}

TEST(LxErrorsLibTest, ReturnComErrorWithoutInformationDescribesTheCodeAndReplacesStaleOnes) {
    // Old information is planted first. If it survived, the caller would read the description of
    // another failure.
    CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, u"stale", GUID_NULL);
    const _com_error failure(E_POINTER);
    EXPECT_EQ(CQ_LxErrorsLib::shr_ReturnComError(failure), E_POINTER);
    ThreadError error;
    ASSERT_TRUE(TakeThreadError(error));
    EXPECT_EQ(lxcom::to_utf8(error.description), failure.ErrorMessage());
    EXPECT_NE(error.description, u"stale");
}

TEST(LxErrorsLibTest, ReturnComErrorNeverAnswersSuccess) {
    // S_OK and S_FALSE both count as success, so returning them unchanged would hide the failure
    // from the caller.
    EXPECT_EQ(CQ_LxErrorsLib::shr_ReturnComError(_com_error(S_OK)), E_FAIL);
    EXPECT_EQ(CQ_LxErrorsLib::shr_ReturnComError(_com_error(S_FALSE)), E_FAIL);
    SetErrorInfo(0, nullptr);
}

}  // namespace
