/*
 * Connects event sinks to a widget loaded from its own module and checks how its connection point
 * hands out cookies, calls the sinks and releases them. The fixture registers the module's path,
 * creates the widget and fetches the point for ITestWidgetEvents. Ping on the widget then reaches
 * the Invoke of each connected Sink, which records the value and may set the shared cancel flag.
 * Reference counts on the sinks show when the point holds them.
 */
#include <lxcom/com.h>

#include "temp_registry.h"
#include "test_objects.h"
#include "test_widget.h"

namespace {

// A sink for the widget's events that records what it was told and may ask to cancel.
class Sink final : public IDispatch {
public:
    // Starts at one for the test that owns the sink, so a connected sink reads 2.
    ULONG refs = 1;
    std::vector<LONG> values;
    // Written to the cancel flag only when it is not VARIANT_FALSE; a sink left at the default
    // does not touch the flag.
    VARIANT_BOOL answer = VARIANT_FALSE;
    // When false, QueryInterface denies the event interface, which makes the sink unfit for this
    // connection point.
    bool answerEvents = true;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch ||
            (answerEvents && iid == lxcom::uuidof<ITestWidgetEvents>())) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Counts but never deletes, because the sinks are local variables of the tests.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // Accepts only member 1 with a number first and a by-reference flag second. Anything else
    // gives E_INVALIDARG and records nothing, so a wrongly packed event shows up as a missing
    // value.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        lxcom::DispatchArgs args(params, nullptr);
        LONG value = 0;
        if (id != 1 || FAILED(args.get_long(0, value)) || !args.bool_ref(1))
            return E_INVALIDARG;
        values.push_back(value);
        if (answer)
            *args.bool_ref(1) = answer;
        return S_OK;
    }
};

// Holds a live widget and its event connection point for each test. SetUp must prepare the
// registry before it writes the class key, and must write that key before CreateInstance looks the
// class up. TearDown lets go of the point and the widget before the base class cleans up.
class ConnectionPoints : public lxcom_test::TempRegistry {
protected:
    void SetUp() override {
        TempRegistry::SetUp();
        // The widget lives in its module; register it there and create it as a host does.
        lxcom::Registrar registrar;
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(LXCOM_TEST_WIDGET_MODULE, resolved), nullptr);
        ASSERT_EQ(lxcom::Registry::set_value(
                      u"HKCR\\CLSID\\" +
                          lxcom::to_utf16(lxcom::to_string(lxcom::uuidof<CTestWidgetClass>())) +
                          u"\\InprocServer32",
                      u"", lxcom::to_utf16(resolved)),
                  S_OK);
        ASSERT_EQ(m_widget.CreateInstance(lxcom::uuidof<CTestWidgetClass>()), S_OK);
        IConnectionPointContainerPtr container(m_widget);
        ASSERT_TRUE(container);
        ASSERT_EQ(container->FindConnectionPoint(lxcom::uuidof<ITestWidgetEvents>(), &m_point),
                  S_OK);
    }
    void TearDown() override {
        m_point = nullptr;
        m_widget = nullptr;
        TempRegistry::TearDown();
    }
    VARIANT_BOOL ping(LONG value) {
        // Neither VARIANT_TRUE nor VARIANT_FALSE, so a result of either value shows that the
        // widget really wrote the flag.
        VARIANT_BOOL cancelled = 7;
        EXPECT_EQ(m_widget->Ping(value, &cancelled), S_OK);
        return cancelled;
    }

    ITestWidgetPtr m_widget;
    IConnectionPointPtr m_point;
};

TEST_F(ConnectionPoints, ContainerFindsOnlyItsEventInterface) {
    IConnectionPointContainerPtr container(m_widget);
    // A non-null start value makes the check below meaningful: the failed search has to clear the
    // pointer.
    IConnectionPoint* point = reinterpret_cast<IConnectionPoint*>(1);
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point, nullptr);
    IID iid{};
    EXPECT_EQ(m_point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, lxcom::uuidof<ITestWidgetEvents>());
    IConnectionPointContainerPtr back;
    ASSERT_EQ(m_point->GetConnectionPointContainer(&back), S_OK);
    EXPECT_TRUE(back == m_widget);

    IEnumConnectionPointsPtr points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    IConnectionPoint* items[2] = {};
    ULONG fetched = 0;
    // Two were asked for and one exists, so Next answers S_FALSE but still delivers that one with
    // a reference to release.
    EXPECT_EQ(points->Next(2, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(items[0], m_point.GetInterfacePtr());
    items[0]->Release();
}

TEST_F(ConnectionPoints, CookiesNameSlotsAndUnadviseLeavesAnEmptySlot) {
    Sink first, second, third;
    DWORD a = 0, b = 0, c = 0;
    ASSERT_EQ(m_point->Advise(&first, &a), S_OK);
    ASSERT_EQ(m_point->Advise(&second, &b), S_OK);
    // Cookies are slot positions counted from one, so zero can never name a connection.
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(first.refs, 2u);

    ping(5);
    EXPECT_EQ(first.values, std::vector<LONG>{5});
    EXPECT_EQ(second.values, std::vector<LONG>{5});

    ASSERT_EQ(m_point->Unadvise(a), S_OK);
    EXPECT_EQ(first.refs, 1u);
    EXPECT_EQ(m_point->Unadvise(a), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(m_point->Unadvise(0), CONNECT_E_NOCONNECTION);
    // Past the last slot: only two sinks were ever connected.
    EXPECT_EQ(m_point->Unadvise(9), CONNECT_E_NOCONNECTION);
    ping(6);  // the empty slot is skipped
    EXPECT_EQ(first.values.size(), 1u);
    EXPECT_EQ(second.values, (std::vector<LONG>{5, 6}));

    ASSERT_EQ(m_point->Advise(&third, &c), S_OK);
    EXPECT_EQ(c, 1u);  // the first empty slot is used again

    IEnumConnectionsPtr connections;
    ASSERT_EQ(m_point->EnumConnections(&connections), S_OK);
    CONNECTDATA data[3] = {};
    ULONG fetched = 0;
    // Asks for three and gets two, in slot order: third sits in slot 1 and second in slot 2. Each
    // entry carries its own reference to the sink, released below so that the final counts come
    // out at 1.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, 1u);
    EXPECT_EQ(data[1].dwCookie, 2u);
    data[0].pUnk->Release();
    data[1].pUnk->Release();
    // The enumerator has to go before the counts are checked, as references it holds would show up
    // in them.
    connections = nullptr;
    m_point->Unadvise(b);
    m_point->Unadvise(c);
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(third.refs, 1u);
}

TEST_F(ConnectionPoints, EverySinkSeesTheSharedFlagAndTheLastWordCounts) {
    Sink canceller, resumer;
    canceller.answer = VARIANT_TRUE;
    DWORD a = 0, b = 0;
    m_point->Advise(&canceller, &a);
    EXPECT_EQ(ping(1), VARIANT_TRUE);
    m_point->Advise(&resumer, &b);
    // The second sink leaves the flag as the first set it unless it answers itself.
    EXPECT_EQ(ping(2), VARIANT_TRUE);
    m_point->Unadvise(a);
    m_point->Unadvise(b);
    // With no sink connected the flag comes back as VARIANT_FALSE, not as the 7 that ping put in.
    EXPECT_EQ(ping(3), VARIANT_FALSE);
}

TEST_F(ConnectionPoints, SinksWithoutTheEventInterfaceAreRefused) {
    Sink stranger;
    stranger.answerEvents = false;
    // Starts non-zero to show that a refused Advise resets the cookie.
    DWORD cookie = 5;
    EXPECT_EQ(m_point->Advise(&stranger, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(m_point->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(stranger.refs, 1u);
}

TEST_F(ConnectionPoints, PointKeepsItsObjectAliveAndSinksGoWithTheObject) {
    Sink sink;
    DWORD cookie = 0;
    ASSERT_EQ(m_point->Advise(&sink, &cookie), S_OK);
    m_widget = nullptr;  // the connection point still holds the object
    IConnectionPointContainerPtr container;
    // Reaching the container through the point shows that the object outlived the widget pointer.
    // The container is dropped again at once, so that m_point holds the last reference.
    ASSERT_EQ(m_point->GetConnectionPointContainer(&container), S_OK);
    container = nullptr;
    EXPECT_EQ(sink.refs, 2u);
    m_point = nullptr;  // last reference: the object ends and lets its sinks go
    EXPECT_EQ(sink.refs, 1u);
}

}  // namespace
