/*
 * Tests the helpers for writing COM classes: creation and destruction of objects, interface maps,
 * aggregation, the class factory and error information. CCounter is the class being created, and
 * it reports its life through the global tally and lock count, which the tests compare after each
 * step. The fixture resets the tally and the FinalConstruct answer but not the lock count, so a
 * test that kept an object alive would upset the lock counts of later ones.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include "test_objects.h"

namespace {

using lxcom_test::ITestThing;
using lxcom_test::ITestThingPtr;
using lxcom_test::IUnsupported;

struct Tally {
    int constructed = 0;
    int finalReleased = 0;
    int destroyed = 0;
};
Tally g_tally;
lxcom::LockCount g_locks;
// FinalConstruct returns this value, so a test sets a failure code here before it creates an
// object.
HRESULT g_finalConstructAnswer = S_OK;

// Defines no QueryInterface, AddRef or Release itself. The tests therefore create it as
// lxcom::Object<CCounter>, and what it answers follows from interface_map().
class CCounter : public lxcom::ObjectRoot,
                 public ITestThing,
                 public lxcom::SupportErrorInfoImpl<ITestThing> {
public:
    // The default applies when an object is made through create(), which has no place for
    // constructor arguments; create_instance() can pass one on.
    explicit CCounter(LONG start = 42) : m_value(start) { ++g_tally.constructed; }
    ~CCounter() { ++g_tally.destroyed; }

    static lxcom::LockCount* lock_count() { return &g_locks; }
    // Lists what a query can reach besides IUnknown. IDispatch is not in it, so asking for that
    // fails with E_NOINTERFACE. The array is static because the returned span only points to it.
    static std::span<const lxcom::InterfaceEntry> interface_map() {
        static const lxcom::InterfaceEntry map[] = {
            lxcom::interface_entry<CCounter, ITestThing>(),
            lxcom::interface_entry<CCounter, ISupportErrorInfo>(),
        };
        return map;
    }
    HRESULT FinalConstruct() {
        // The object may hand itself around while it is being set up.
        GetControllingUnknown()->AddRef();
        // This must not bring the count to zero, or the object would be destroyed in the middle of
        // its own creation.
        GetControllingUnknown()->Release();
        return g_finalConstructAnswer;
    }
    void FinalRelease() { ++g_tally.finalReleased; }

    HRESULT STDMETHODCALLTYPE Ping(LONG* value) override {
        *value = m_value;
        return S_OK;
    }

private:
    LONG m_value;
};

LXCOM_DEFINE_CLSID(CCounter, "{9D1C2B3A-0000-4000-8000-00000000C0DE}")

class ObjectHelpers : public testing::Test {
protected:
    void SetUp() override {
        g_tally = {};
        g_finalConstructAnswer = S_OK;
    }
};

TEST_F(ObjectHelpers, MapAnswersItsInterfacesWithOneIdentity) {
    {
        // The block ends the life of all smart pointers, so the tallies after it describe an
        // object that has been fully released.
        ITestThingPtr thing;
        ASSERT_EQ(lxcom::Object<CCounter>::create(nullptr, lxcom::uuidof<ITestThing>(),
                                                  reinterpret_cast<void**>(&thing)),
                  S_OK);
        EXPECT_EQ(g_locks.count(), 1);
        // Building a smart pointer from one of another interface type queries for the interface,
        // and leaves the pointer empty if the object refuses. The two EXPECT_FALSE lines below
        // rely on that.
        ISupportErrorInfoPtr support(thing);
        ASSERT_TRUE(support);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(lxcom::uuidof<ITestThing>()), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
        EXPECT_FALSE(lxcom::ComPtr<IUnsupported>(thing));
        EXPECT_FALSE(IDispatchPtr(thing));
        // COM identifies an object by its IUnknown pointer, so the query must give the same
        // address whichever interface it starts from.
        IUnknownPtr a(thing);
        IUnknownPtr b(support);
        EXPECT_EQ(a.GetInterfacePtr(), b.GetInterfacePtr());
    }
    EXPECT_EQ(g_tally.finalReleased, 1);
    EXPECT_EQ(g_tally.destroyed, 1);
    EXPECT_EQ(g_locks.count(), 0);
}

TEST_F(ObjectHelpers, ConstructorArgumentsAndDirectAccess) {
    lxcom::Object<CCounter>* object = nullptr;
    ASSERT_EQ(lxcom::Object<CCounter>::create_instance(&object, 7), S_OK);
    LONG value = 0;
    object->Ping(&value);
    EXPECT_EQ(value, 7);
    // The object arrives with exactly one reference, owned by the caller, so a single Release ends
    // it.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(g_tally.destroyed, 1);
}

TEST_F(ObjectHelpers, FailedFinalConstructDestroysTheObject) {
    g_finalConstructAnswer = E_OUTOFMEMORY;
    // A junk non-null value, so that the null check proves the output is cleared on failure.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(lxcom::Object<CCounter>::create(nullptr, IID_IUnknown, &out), E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_tally.destroyed, 1);
    EXPECT_EQ(g_locks.count(), 0);
}

TEST_F(ObjectHelpers, UnsupportedInterfaceAtCreationLeavesNothingBehind) {
    void* out = nullptr;
    // The object is built before the query fails, which is why one destruction is counted: the
    // reference held during creation has to be dropped on this path too.
    EXPECT_EQ(lxcom::Object<CCounter>::create(nullptr, IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(g_tally.destroyed, 1);
}

// An outer object that aggregates a CCounter and passes ITestThing on to it.
class Outer final : public IUnknown {
public:
    // Counts the test's own reference from the start. Release never deletes, because the object
    // lives on the stack.
    ULONG refs = 1;
    // The inner object's own IUnknown. It must be set before any interface other than IUnknown is
    // asked for, and the test releases it by hand.
    IUnknown* inner = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // Answering IUnknown here gives the outer and inner object one common identity.
        if (iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(iid, out);  // the inner object's own IUnknown
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST_F(ObjectHelpers, AggregatedObjectDelegatesToItsOuterObject) {
    Outer outer;
    void* out = nullptr;
    // COM allows only IUnknown to be requested when an object is created for aggregation, since
    // the outer object needs the inner one's own IUnknown.
    EXPECT_EQ(lxcom::Object<CCounter>::create(&outer, lxcom::uuidof<ITestThing>(), &out),
              CLASS_E_NOAGGREGATION);
    ASSERT_EQ(lxcom::Object<CCounter>::create(&outer, IID_IUnknown,
                                              reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    EXPECT_EQ(outer.refs, 1u);  // the inner object holds no reference on its outer object

    ITestThing* thing = nullptr;
    ASSERT_EQ(outer.QueryInterface(lxcom::uuidof<ITestThing>(), reinterpret_cast<void**>(&thing)),
              S_OK);
    EXPECT_EQ(outer.refs, 2u);  // references on the inner interfaces count on the outer object
    IUnknown* identity = nullptr;
    // The inner interface forwards this query to the outer object, which answers with itself. The
    // count goes from 2 to 3, and the two releases below bring it back to 1.
    ASSERT_EQ(thing->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, &outer);
    identity->Release();
    thing->Release();
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(g_tally.destroyed, 0);
    // This pointer does not forward to the outer object, so releasing it ends the inner one.
    outer.inner->Release();
    EXPECT_EQ(g_tally.destroyed, 1);
}

TEST_F(ObjectHelpers, ClassFactoryServesTheListedClassesOnly) {
    static const lxcom::ClassEntry classes[] = {lxcom::class_entry<CCounter>()};
    IClassFactoryPtr factory;
    ASSERT_EQ(
        lxcom::get_class_object(classes, lxcom::uuidof<CCounter>(), lxcom::uuidof<IClassFactory>(),
                                reinterpret_cast<void**>(&factory)),
        S_OK);
    ITestThingPtr thing;
    ASSERT_EQ(factory->CreateInstance(nullptr, lxcom::uuidof<ITestThing>(),
                                      reinterpret_cast<void**>(&thing)),
              S_OK);
    factory->LockServer(TRUE);
    // One for the living object and one for the server lock. The factory pointer adds nothing: the
    // count is 0 below while it is still held.
    EXPECT_EQ(g_locks.count(), 2);
    factory->LockServer(FALSE);
    thing = nullptr;
    EXPECT_EQ(g_locks.count(), 0);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(lxcom::get_class_object(classes, GUID_NULL, lxcom::uuidof<IClassFactory>(), &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ObjectHelpers, SetErrorInfoRecordsTheErrorAndAnswersTheCode) {
    constexpr GUID kGuid = lxcom::guid("{9D1C2B3A-0000-4000-8000-000000000001}");
    // The code is handed back so that a method can record the error and return it in one
    // statement.
    EXPECT_EQ(lxcom::set_error_info(E_ABORT, u"stopped", kGuid, u"here"), E_ABORT);
    IErrorInfoPtr info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    // The last argument makes the error object take its own reference, so info can still release
    // the one it holds.
    const _com_error error(E_ABORT, info, true);
    EXPECT_EQ(std::u16string(error.Description()), u"stopped");
    EXPECT_EQ(std::u16string(error.Source()), u"here");
    EXPECT_EQ(error.GUID(), kGuid);
    // Records a fresh error first, so that S_FALSE can only come from the clearing.
    lxcom::set_error_info(E_FAIL, u"x");
    lxcom::clear_error_info();
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
}

}  // namespace
