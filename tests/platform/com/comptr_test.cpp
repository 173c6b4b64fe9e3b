/*
 * Tests the reference counts behind the COM smart pointers by pointing them at a Thing on the
 * stack and reading its refs field. The count starts at one for the test itself, so it reads one
 * more than the number of pointers holding the object.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include "test_objects.h"

namespace {

using lxcom_test::ITestThing;
using lxcom_test::ITestThingPtr;
using lxcom_test::IUnsupported;
using lxcom_test::Thing;

TEST(ComPtr, ReferenceCountingThroughCopiesAndMoves) {
    Thing thing;
    {
        ITestThingPtr a(static_cast<ITestThing*>(&thing));
        EXPECT_EQ(thing.refs, 2u);
        ITestThingPtr b = a;
        EXPECT_EQ(thing.refs, 3u);
        ITestThingPtr c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(thing.refs, 3u);
        b = std::move(c);  // assignment moves the reference over, it never drops it
        EXPECT_TRUE(b);
        EXPECT_EQ(thing.refs, 3u);
        c = std::move(b);
        // Here a and c hold the object and b is empty: 1 + 2 = 3. Assigning an equal pointer must
        // leave that count as it is.
        a = c;  // same object: no change
        EXPECT_EQ(thing.refs, 3u);
        c = nullptr;
        EXPECT_EQ(thing.refs, 2u);
    }
    EXPECT_EQ(thing.refs, 1u);
}

TEST(ComPtr, OtherInterfacesAreQueried) {
    Thing thing;
    IDispatchPtr dispatch(static_cast<IDispatch*>(&thing));
    ITestThingPtr typed(dispatch);
    ASSERT_TRUE(typed);
    LONG value = 0;
    typed->Ping(&value);
    EXPECT_EQ(value, 42);
    // A pointer built from another interface asks the object for its own; refusal leaves it empty
    // instead of throwing.
    lxcom::ComPtr<IUnsupported> none(dispatch);
    EXPECT_FALSE(none);
    EXPECT_TRUE(typed == dispatch);  // same object through different interfaces
    const _variant_t held(static_cast<IDispatch*>(&thing));
    EXPECT_TRUE(ITestThingPtr(held));
    typed = nullptr;
    dispatch = nullptr;
    none = nullptr;
}

TEST(ComPtr, EmptyPointerRaisesEPointer) {
    ITestThingPtr empty;
    LONG value = 0;
    try {
        empty->Ping(&value);
        // Reached only if the arrow operator lets a call through on an empty pointer.
        ADD_FAILURE();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
    empty.Release();  // harmless on an empty pointer
    ITestThing* out = nullptr;
    // Unlike the arrow operator, this member reports the empty pointer as a return code.
    EXPECT_EQ(empty.QueryInterface(lxcom::uuidof<ITestThing>(), &out), E_POINTER);
}

TEST(ComPtr, AttachDetachAndOutParameter) {
    Thing thing;
    ITestThingPtr p;
    // Attach takes over an existing reference without adding one, so the test adds it first.
    // Detach gives it back uncounted, and raw->Release() settles it.
    thing.AddRef();
    p.Attach(static_cast<ITestThing*>(&thing));
    EXPECT_EQ(thing.refs, 2u);
    ITestThing* raw = p.Detach();
    EXPECT_EQ(thing.refs, 2u);
    EXPECT_FALSE(p);
    raw->Release();

    IDispatchPtr dispatch(static_cast<IDispatch*>(&thing));
    ITestThingPtr out(static_cast<ITestThing*>(&thing));
    ASSERT_EQ(thing.refs, 3u);
    // operator& releases what the pointer held before it is filled.
    ASSERT_EQ(dispatch->QueryInterface(lxcom::uuidof<ITestThing>(), reinterpret_cast<void**>(&out)),
              S_OK);
    // Taking the address drops the count from 3 to 2, and QueryInterface brings it back to 3.
    EXPECT_EQ(thing.refs, 3u);
}

TEST(ComPtr, CreateInstanceOfUnknownClassFails) {
    ITestThingPtr p;
    EXPECT_EQ(p.CreateInstance(lxcom::guid("{00000000-0000-0000-0000-0000000000AB}")),
              REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(FAILED(p.CreateInstance(u"No.Such.Class")));
    EXPECT_TRUE(FAILED(p.CreateInstance(u"{bad}")));
    // Failed creation is reported by HRESULT and leaves the pointer empty.
    EXPECT_FALSE(p);
}

}  // namespace
