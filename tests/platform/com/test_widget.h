// The interfaces of the widget class that the test module serves.
#pragma once

#include <lxcom/com.h>

struct ITestWidget : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE SetName(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;
    // Fails with E_FAIL and error information "widget refused".
    virtual HRESULT STDMETHODCALLTYPE Refuse() = 0;
    // Calls OnPing(value, &cancel) on every advised sink; answers whether one cancelled.
    virtual HRESULT STDMETHODCALLTYPE Ping(LONG value, VARIANT_BOOL* cancelled) = 0;
};
LXCOM_DEFINE_IID(ITestWidget, "{3E0B9A51-6C2D-4F8E-A1B3-0C4D5E6F7A01}")
LXCOM_SMARTPTR_TYPEDEF(ITestWidget);

// Dispatch-only events: OnPing (dispid 1) with a value and a by-reference cancel flag.
struct ITestWidgetEvents : IDispatch {};
LXCOM_DEFINE_IID(ITestWidgetEvents, "{3E0B9A51-6C2D-4F8E-A1B3-0C4D5E6F7A02}")

struct CTestWidgetClass;
LXCOM_DEFINE_CLSID(CTestWidgetClass, "{3E0B9A51-6C2D-4F8E-A1B3-0C4D5E6F7A03}")

inline constexpr const char16_t* kTestWidgetProgId = u"LxCom.TestWidget";
