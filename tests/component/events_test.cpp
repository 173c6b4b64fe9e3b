#include <component/CQ_EventParam.h>
#include <component/CQ_ICommonEventsProxy.h>
#include <gtest/gtest.h>
#include <lxcom/connection_point.h>
#include <lxcom/object.h>

#include <stdexcept>

#include "event_test_support.h"

namespace {

using component_test::RecordingSink;

// The smallest object that carries the events proxy, as the COM class does.
class EventSource : public lxcom::ObjectRoot,
                    public lxcom::ConnectionPointContainerImpl<EventSource, _ICommonEvents>,
                    public CQ_ICommonEventsProxy<EventSource> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map() {
        static const lxcom::InterfaceEntry map[] = {
            lxcom::interface_entry<EventSource, IConnectionPointContainer>(),
        };
        return map;
    }
};

class ProgressEventsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(lxcom::Object<EventSource>::create_instance(&m_source), S_OK);
        // Attach adds no reference. m_source is a plain pointer, usable only as long as m_holder
        // keeps the object.
        m_holder.Attach(static_cast<IConnectionPointContainer*>(m_source));
        ASSERT_EQ(m_holder->FindConnectionPoint(lxcom::uuidof<_ICommonEvents>(), &m_point), S_OK);
    }
    void TearDown() override {
        for (DWORD cookie : m_cookies) {
            m_point->Unadvise(cookie);
        }
    }
    lxcom::ComPtr<RecordingSink> Advise() {
        auto sink = RecordingSink::make();
        DWORD cookie = 0;
        EXPECT_EQ(m_point->Advise(static_cast<IDispatch*>(sink.GetInterfacePtr()), &cookie), S_OK);
        m_cookies.push_back(cookie);
        return sink;
    }
    BOOL Progress(LONG percent) {
        // Answers TRUE to go on and FALSE to stop. The second argument reaches the sinks as
        // TotalEntries.
        return static_cast<CQ_LxComEventProcessor*>(m_source)->vb_OnProgress(percent, 0);
    }

    lxcom::Object<EventSource>* m_source = nullptr;
    IConnectionPointContainerPtr m_holder;
    IConnectionPointPtr m_point;
    std::vector<DWORD> m_cookies;
};

TEST_F(ProgressEventsTest, NoSinkGoesOnAndFiresNothing) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // With no sink to call, the status is S_FALSE and the caller's flag keeps its value.
    EXPECT_EQ(m_source->Fire_OnProgress(10, 0, &cancel), S_FALSE);
    EXPECT_EQ(cancel, VARIANT_FALSE);
    EXPECT_TRUE(Progress(10));
}

TEST_F(ProgressEventsTest, SinkReceivesPercentZeroAndCancelInDeclarationOrder) {
    auto sink = Advise();
    EXPECT_TRUE(Progress(42));
    ASSERT_EQ(sink->calls.size(), 1u);
    const auto& call = sink->calls[0];
    EXPECT_EQ(call.types[0], VT_I4);
    EXPECT_EQ(call.types[1], VT_I4);
    EXPECT_EQ(call.types[2], VT_BYREF | VT_BOOL);
    EXPECT_EQ(call.processed, 42);
    EXPECT_EQ(call.total, 0);
    EXPECT_EQ(call.cancelSeen, VARIANT_FALSE);
}

TEST_F(ProgressEventsTest, OnlyVariantTrueAfterTheLastSinkStops) {
    struct Case {
        std::vector<VARIANT_BOOL> answers;  // what each sink sets Cancel to
        BOOL goesOn;
    };
    // The last answer decides. In the third case the first sink sets VARIANT_TRUE, the second
    // finds it and puts VARIANT_FALSE back, so processing goes on; in the fourth the order is
    // reversed and it stops.
    const Case cases[] = {
        {{VARIANT_TRUE}, FALSE},
        {{1}, TRUE},  // 1 is not VARIANT_TRUE
        {{VARIANT_TRUE, VARIANT_FALSE}, TRUE},
        {{VARIANT_FALSE, VARIANT_TRUE}, FALSE},
    };
    for (const Case& c : cases) {
        std::vector<lxcom::ComPtr<RecordingSink>> sinks;
        for (VARIANT_BOOL answer : c.answers) {
            auto sink = Advise();
            // Captured by value, because the loop variable is gone by the time Progress calls the
            // sink.
            sink->answer = [answer](VARIANT_BOOL* cancel) { *cancel = answer; };
            sinks.push_back(sink);
        }
        EXPECT_EQ(Progress(5), c.goesOn);
        // Every sink sees the flag as the one before it left it.
        if (sinks.size() == 2) {
            EXPECT_EQ(sinks[1]->calls.at(0).cancelSeen, c.answers[0]);
        }
        // Disconnects this case's sinks so that they do not answer in the next one. The cookies
        // are then dropped, or the next TearDown would unadvise them a second time.
        TearDown();
        m_cookies.clear();
    }
}

TEST_F(ProgressEventsTest, UnadvisedSlotAndFailingOrThrowingSinksAreSkipped) {
    auto gone = Advise();
    auto throwing = Advise();
    auto failing = Advise();
    auto last = Advise();
    // The first of four sinks goes, so the live ones come after an empty place. Its cookie is
    // erased to keep TearDown from using it again.
    ASSERT_EQ(m_point->Unadvise(m_cookies[0]), S_OK);
    m_cookies.erase(m_cookies.begin());
    throwing->answer = [](VARIANT_BOOL*) { throw std::runtime_error("sink failed"); };
    failing->invokeResult = E_FAIL;
    last->answer = [](VARIANT_BOOL* cancel) { *cancel = VARIANT_TRUE; };

    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The throwing and the failing sink are called before `last`, so its VARIANT_TRUE arrives only
    // if neither of them ends the round.
    m_source->Fire_OnProgress(7, 0, &cancel);
    EXPECT_TRUE(gone->calls.empty());
    EXPECT_EQ(throwing->calls.size(), 1u);
    EXPECT_EQ(failing->calls.size(), 1u);
    EXPECT_EQ(last->calls.size(), 1u);
    EXPECT_EQ(cancel, VARIANT_TRUE);

    // A raise with no later result leaves DISP_E_EXCEPTION as the status.
    ASSERT_EQ(m_point->Unadvise(m_cookies[1]), S_OK);
    // After the erase the cookies are those of throwing, failing and last, so indexes 1 and 2
    // leave only the throwing sink connected.
    ASSERT_EQ(m_point->Unadvise(m_cookies[2]), S_OK);
    m_cookies.resize(1);
    EXPECT_EQ(m_source->Fire_OnProgress(8, 0, &cancel), DISP_E_EXCEPTION);
}

TEST(EventParamTest, CopiesEachTypeByItsSize) {
    const signed char i1 = -5;
    const short i2 = -300;
    const VARIANT_BOOL boolean = VARIANT_TRUE;
    const LONG i4 = -70000;
    const float r4 = 1.5f;
    const double r8 = 2.25;
    const long long cy = 123456789012LL;
    VARIANT out;
    VariantInit(&out);
    auto convert = [&](const void* value, VARTYPE vt) {
        CQ_EventParam(const_cast<void*>(value), vt).v_ToVariant(&out);
        EXPECT_EQ(out.vt, vt);
    };
    convert(&i1, VT_I1);
    EXPECT_EQ(static_cast<signed char>(out.bVal), -5);
    convert(&i2, VT_I2);
    EXPECT_EQ(out.iVal, -300);
    convert(&boolean, VT_BOOL);
    EXPECT_EQ(out.boolVal, VARIANT_TRUE);
    for (VARTYPE vt : {VT_I4, VT_UI4, VT_INT, VT_UINT, VT_ERROR}) {
        convert(&i4, vt);
        EXPECT_EQ(out.lVal, -70000);
    }
    convert(&r4, VT_R4);
    EXPECT_EQ(out.fltVal, 1.5f);
    for (VARTYPE vt : {VT_R8, VT_DATE}) {
        convert(&r8, vt);
        EXPECT_EQ(out.dblVal, 2.25);
    }
    for (VARTYPE vt : {VT_CY, VT_I8, VT_UI8}) {
        convert(&cy, vt);
        EXPECT_EQ(out.llVal, 123456789012LL);
    }

    VARIANT_BOOL flag = VARIANT_FALSE;
    convert(&flag, VT_BYREF | VT_BOOL);
    EXPECT_EQ(out.pboolVal, &flag);

    auto sink = RecordingSink::make();
    IUnknown* unknown = static_cast<IDispatch*>(sink.GetInterfacePtr());
    convert(&unknown, VT_UNKNOWN);
    EXPECT_EQ(out.punkVal, unknown);
    EXPECT_EQ(unknown->AddRef(), 3u);  // the test's, the variant's, this one
    unknown->Release();
    VariantClear(&out);
    EXPECT_EQ(unknown->AddRef(), 2u);
    unknown->Release();

    // A type it cannot copy leaves the variant empty.
    BSTR text = nullptr;
    CQ_EventParam(&text, VT_BSTR).v_ToVariant(&out);
    EXPECT_EQ(out.vt, VT_EMPTY);
}

}  // namespace
