/*
 * Gives the event tests a reference-counted IDispatch sink that can be advised on a connection
 * point. Invoke checks the shape of the call, stores a copy of its arguments in `calls`, then lets
 * `answer` act on the caller's flag and returns `invokeResult`. A test sets `answer` and
 * `invokeResult` before it fires and reads `calls` afterwards.
 */
#pragma once
// Test sinks of _ICommonEvents: they record each OnProgress call and answer it as told.

#include <lxcom/com.h>
#include <lxcom/dispatch.h>
#include <lxcom/object.h>
#include <lxexport/ILxExport.h>

#include <functional>
#include <vector>

namespace component_test {

struct ProgressCall {
    VARTYPE types[3];  // ProcessedEntries, TotalEntries, Cancel, in declaration order
    LONG processed = 0;
    LONG total = 0;
    VARIANT_BOOL cancelSeen = 0;  // Cancel as the sink found it
};

// A sink that records its calls; `answer` may set Cancel or throw.
class RecordingSink : public IDispatch {
public:
    static lxcom::ComPtr<RecordingSink> make() {
        lxcom::ComPtr<RecordingSink> sink;
        // The count starts at 1, and Attach takes that reference over without an AddRef.
        sink.Attach(new RecordingSink());
        return sink;
    }

    std::vector<ProgressCall> calls;
    std::function<void(VARIANT_BOOL* cancel)> answer;
    HRESULT invokeResult = S_OK;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == lxcom::uuidof<IDispatch>() ||
            iid == lxcom::uuidof<_ICommonEvents>()) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT*, EXCEPINFO*, UINT*) override {
        EXPECT_EQ(dispid, DISPID_OnProgress);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        EXPECT_EQ(params->cArgs, 3u);
        EXPECT_EQ(params->cNamedArgs, 0u);
        ProgressCall call{};
        for (int i = 0; i < 3; ++i) {
            // Arguments arrive last first: i = 0 reads rgvarg[2], the first declared one, and i =
            // 2 reads rgvarg[0], Cancel.
            call.types[i] = params->rgvarg[2 - i].vt;
        }
        call.processed = params->rgvarg[2].lVal;
        call.total = params->rgvarg[1].lVal;
        // Cancel comes by reference, so `answer` writes into the caller's own flag. The value
        // found is therefore copied before `answer` runs.
        VARIANT_BOOL* cancel = params->rgvarg[0].pboolVal;
        call.cancelSeen = *cancel;
        calls.push_back(call);
        // The call is already recorded here, so an `answer` that throws still leaves its entry in
        // `calls`.
        if (answer)
            answer(cancel);
        return invokeResult;
    }

private:
    RecordingSink() = default;
    virtual ~RecordingSink() = default;
    ULONG m_refs = 1;
};

}  // namespace component_test
