// IUnknown and IDispatch with the dispatch call structures.
#pragma once

#include "guid.h"
#include "variant.h"

// The root of the interfaces. The order of the virtual methods is the binary contract between
// modules, so it must not change. There is no virtual destructor: an object ends through its last
// Release, not through delete on an interface pointer. A successful QueryInterface hands the
// caller a reference to release.
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
LXCOM_DEFINE_IID(IUnknown, "{00000000-0000-0000-C000-000000000046}")

// Type information is not provided by this runtime; GetTypeInfo answers E_NOTIMPL.
struct ITypeInfo;
LXCOM_DEFINE_IID(ITypeInfo, "{00020401-0000-0000-C000-000000000046}")

struct DISPPARAMS {
    VARIANTARG* rgvarg;  // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    // Counts all arguments, named ones included. For a call f(1, 2, 3), rgvarg[0] holds 3 and the
    // first argument is rgvarg[cArgs - 1].
    UINT cArgs;
    UINT cNamedArgs;
};

// Filled in when Invoke answers DISP_E_EXCEPTION. The three strings then belong to the caller, who
// frees them with SysFreeString.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
// The named argument that carries the new value in a property put.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    // The first name is the member and the others are its argument names; a name that is not found
    // gets DISPID_UNKNOWN.
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count,
                                                    LCID lcid, DISPID* dispids) = 0;
    // argErr receives an index into rgvarg, so it counts in the reversed order too.
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID lcid, WORD flags,
                                             DISPPARAMS* params, VARIANT* result,
                                             EXCEPINFO* excepInfo, UINT* argErr) = 0;
};
LXCOM_DEFINE_IID(IDispatch, "{00020400-0000-0000-C000-000000000046}")

inline constexpr IID IID_IUnknown = lxcom::guid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = lxcom::guid("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_NULL = GUID_NULL;
