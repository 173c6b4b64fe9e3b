// The standard interfaces of the runtime beyond IUnknown and IDispatch.
#pragma once

#include "unknown.h"

// Abstract interfaces, with no state or code of their own, for creating objects, passing error
// information, connecting event sinks and sharing interfaces by cookie. Error details are written
// through ICreateErrorInfo and read through IErrorInfo. An event client goes from
// IConnectionPointContainer to an IConnectionPoint, then pairs Advise with Unadvise. The
// declaration order of the methods fixes their vtable slots, so reordering them breaks callers
// already built against them.
struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid,
                                                     void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
};
// Stays at global scope, beside the type, so argument-dependent lookup through uuid_tag finds it.
// Without it uuidof<IClassFactory>() fails to compile instead of falling back to IUnknown's
// identifier.
LXCOM_DEFINE_IID(IClassFactory, "{00000001-0000-0000-C000-000000000046}")

struct IErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
    // The caller owns the returned BSTR and frees it with SysFreeString.
    virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;
};
LXCOM_DEFINE_IID(IErrorInfo, "{1CF2B120-547D-101B-8E65-08002B2BD119}")

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) = 0;
};
LXCOM_DEFINE_IID(ICreateErrorInfo, "{22F03340-547D-101B-8E65-08002B2BD119}")

struct ISupportErrorInfo : IUnknown {
    // "No" is S_FALSE, itself a success code, so compare the answer with S_OK; SUCCEEDED would
    // accept both.
    virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) = 0;
};
LXCOM_DEFINE_IID(ISupportErrorInfo, "{DF0B3D60-548F-101B-8E65-08002B2BD119}")

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

// Declared early because IConnectionPoint names the container before its definition below.
struct IConnectionPointContainer;

struct IEnumConnections : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumConnections** copy) = 0;
};
LXCOM_DEFINE_IID(IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPoint : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // ConnectionPoint reuses vacated slots: sinks A and B get cookies 1 and 2, and after
    // Unadvise(1) a sink C gets 1 again. Drop a cookie once it is unadvised, or it may disconnect
    // a later sink.
    virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) = 0;
};
LXCOM_DEFINE_IID(IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}")

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** items,
                                           ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** copy) = 0;
};
LXCOM_DEFINE_IID(IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    // On success the caller owes a Release; for ConnectionPoint that reference counts on the
    // container and keeps it alive.
    virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};
LXCOM_DEFINE_IID(IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}")

struct IGlobalInterfaceTable : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RegisterInterfaceInGlobal(IUnknown* object, REFIID iid,
                                                                DWORD* cookie) = 0;
    // Takes the cookie from RegisterInterfaceInGlobal; until this call the table keeps the object
    // registered.
    virtual HRESULT STDMETHODCALLTYPE RevokeInterfaceFromGlobal(DWORD cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInterfaceFromGlobal(DWORD cookie, REFIID iid,
                                                             void** object) = 0;
};
LXCOM_DEFINE_IID(IGlobalInterfaceTable, "{00000146-0000-0000-C000-000000000046}")

inline constexpr CLSID CLSID_StdGlobalInterfaceTable =
    lxcom::guid("{00000323-0000-0000-C000-000000000046}");
