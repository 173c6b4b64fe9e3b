// Small COM objects for the tests: a dispatch object that counts its references and can say
// that it supports error information.
#pragma once

#include <lxcom/com.h>

#include <atomic>

namespace lxcom_test {

struct ITestThing : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Ping(LONG* value) = 0;
};
LXCOM_DEFINE_IID(ITestThing, "{6A3F14E2-8C1B-4E0D-9F57-2B1C0D3E4F50}")
LXCOM_SMARTPTR_TYPEDEF(ITestThing);

// Has an identifier, but the test objects do not answer to it, so it serves for queries that must
// fail.
struct IUnsupported : IUnknown {};
LXCOM_DEFINE_IID(IUnsupported, "{6A3F14E2-8C1B-4E0D-9F57-2B1C0D3E4F51}")

class Thing final : public IDispatch, public ITestThing, public ISupportErrorInfo {
public:
    // The object keeps itself alive with one reference that the test drops at its end.
    std::atomic<ULONG> refs{1};
    // Set to false, it makes the object deny error information even for ITestThing.
    bool errorInfoSupported = true;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        // IUnknown is a base three times over, so a direct cast would be ambiguous. Going through
        // IDispatch each time also gives callers one stable identity.
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
        } else if (iid == lxcom::uuidof<ITestThing>()) {
            *object = static_cast<ITestThing*>(this);
        } else if (iid == lxcom::uuidof<ISupportErrorInfo>()) {
            *object = static_cast<ISupportErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The caller receives a counted pointer and has to release it.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Never deletes, so the object can live on the stack. A count of 1 at the end of a test means
    // that all references were returned.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE Ping(LONG* value) override {
        *value = 42;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
        // The conditional operator binds last, so both conditions together choose S_OK.
        return errorInfoSupported && iid == lxcom::uuidof<ITestThing>() ? S_OK : S_FALSE;
    }

    // Zero means that there is no type information, in line with GetTypeInfo below.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// Sets an error object with the given description on the calling thread.
inline void set_error(const char16_t* description, const GUID& guid = GUID_NULL) {
    ICreateErrorInfoPtr create;
    // ASSERT_EQ returns from the function on failure, which is possible only because it returns
    // void.
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    // The parameter type lacks const, hence the cast on this and the next call.
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetSource(const_cast<LPOLESTR>(u"test source"));
    create->SetGUID(guid);
    // The details are written through ICreateErrorInfo, but SetErrorInfo takes IErrorInfo, so the
    // same object is queried for it.
    IErrorInfoPtr info(create);
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
}

}  // namespace lxcom_test
