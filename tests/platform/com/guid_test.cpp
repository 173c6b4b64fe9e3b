/*
 * Checks the conversion between GUIDs and text, partly at compile time with static_assert and
 * partly at run time, where malformed text throws. Further tests cover the ordering, the COM
 * functions that work on UTF-16 text, and the lookup of an interface's identifier from its type.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

namespace {

// The lower-case digits in 4ed0 are intended: the parser takes either case, while the text form
// comes out in upper case.
constexpr GUID kSample = lxcom::guid("{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}");
static_assert(kSample.Data1 == 0x73B1F653 && kSample.Data2 == 0xA8FA && kSample.Data3 == 0x4ED0);
static_assert(kSample.Data4[0] == 0x81 && kSample.Data4[7] == 0x06);
static_assert(lxcom::guid("73B1F653-A8FA-4ED0-8197-1DBE55F55A06") == kSample);

TEST(Guid, TextFormIsUpperCaseWithBraces) {
    EXPECT_EQ(lxcom::to_string(kSample), "{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}");
    EXPECT_EQ(lxcom::to_string(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, MalformedTextIsRejectedAtRunTime) {
    // In turn: no text, a brace that is never closed, missing hyphens, a G that is no hex digit,
    // and an underscore where a hyphen belongs. Leaving out both braces is allowed, as the
    // static_assert above shows.
    for (const char* text :
         {"", "{73B1F653-A8FA-4ED0-8197-1DBE55F55A06", "73B1F653A8FA4ED081971DBE55F55A06",
          "{73B1F653-A8FA-4ED0-8197-1DBE55F55A0G}", "{73B1F653-A8FA-4ED0-8197_1DBE55F55A06}"}) {
        EXPECT_THROW(lxcom::guid(text), std::invalid_argument) << text;
    }
}

TEST(Guid, OrderingIsStrictAndConsistentWithEquality) {
    // The two values differ only in their very last byte, so the comparison has to look at all
    // fields to tell them apart.
    constexpr GUID a = lxcom::guid("{00000001-0000-0000-0000-000000000000}");
    constexpr GUID b = lxcom::guid("{00000001-0000-0000-0000-000000000001}");
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a < a);
    EXPECT_NE(a, b);
}

TEST(Guid, TextRoundTripsThroughRuntimeFunctions) {
    OLECHAR buffer[39];
    // The text has 38 characters and the terminator makes 39, which is also the count returned.
    // With room for only 38 the function answers 0.
    ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}");
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);

    CLSID parsed{};
    EXPECT_EQ(CLSIDFromString(u"{73b1f653-a8fa-4ed0-8197-1dbe55f55a06}", &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);
    EXPECT_EQ(CLSIDFromString(u"{73B1F653-A8FA-4ED0-8197}", &parsed), CO_E_CLASSSTRING);
    // The earlier call left kSample here, so this proves that a failed parse resets the output.
    EXPECT_EQ(parsed, GUID_NULL);
}

struct ITagged : IUnknown {};
// Has no identifier on purpose, so that HasIid is false for it.
struct IDerivedUntagged : ITagged {};
LXCOM_DEFINE_IID(ITagged, "{11111111-2222-3333-4444-555555555555}")

template <class T>
concept HasIid = requires {
    lxcom::uuidof<T>();
};

TEST(Guid, UuidofIsExactPerType) {
    EXPECT_EQ(lxcom::uuidof<ITagged>(), lxcom::guid("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(lxcom::uuidof<IUnknown>(), IID_IUnknown);
    EXPECT_EQ(lxcom::uuidof<IDispatch>(), IID_IDispatch);
    // A derived interface never silently takes its base's identifier.
    static_assert(!HasIid<IDerivedUntagged>);
}

}  // namespace
