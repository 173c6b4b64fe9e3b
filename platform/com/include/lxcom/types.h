// Basic Windows types, result codes and the HRESULT helpers of the COM runtime.
#pragma once

#include <cstddef>
#include <cstdint>

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using FLOAT = float;
using DOUBLE = double;
using BOOL = std::int32_t;
using CHAR = char;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using VARIANT_BOOL = std::int16_t;
using VARTYPE = std::uint16_t;
using DISPID = LONG;
using MEMBERID = DISPID;
using LCID = DWORD;
using DATE = double;
using PVOID = void*;
using LPVOID = void*;

#ifndef TRUE
// The guards keep an earlier definition of TRUE or FALSE from another header, so include order
// does not matter.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// All 16 bits are set, so the bitwise complement of one constant gives the other: ~0 is -1. TRUE
// is 1 and therefore does not compare equal to VARIANT_TRUE; test a VARIANT_BOOL against
// VARIANT_FALSE, or convert it, before storing it in a BOOL.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Calling conventions mean nothing on this platform; they stay so declarations read as usual.
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
// C linkage keeps the exported name unmangled, so a module's entry points can be looked up by
// their plain names.
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
// For methods that answer something other than an HRESULT, such as AddRef and Release with their
// ULONG.
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE

inline constexpr LCID LOCALE_NEUTRAL = 0x0000;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// ---- HRESULT helpers ----
inline constexpr int SEVERITY_SUCCESS = 0;
inline constexpr int SEVERITY_ERROR = 1;
inline constexpr int FACILITY_NULL = 0;
inline constexpr int FACILITY_RPC = 1;
inline constexpr int FACILITY_DISPATCH = 2;
inline constexpr int FACILITY_ITF = 4;
inline constexpr int FACILITY_WIN32 = 7;

// Only the sign is tested, so S_FALSE (1) counts as success. Where the difference from S_OK
// matters, compare with S_OK directly.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
// The shifts are done unsigned because severity 1 lands in the sign bit. The parts are not masked,
// so code must fit 16 bits or it spills into the facility. MAKE_HRESULT(1, 4, 0x200) is 0x80000000
// | 0x00040000 | 0x200 = 0x80040200, the value of CONNECT_E_NOCONNECTION.
constexpr HRESULT MAKE_HRESULT(int severity, int facility, int code) {
    return static_cast<HRESULT>((static_cast<std::uint32_t>(severity) << 31) |
                                (static_cast<std::uint32_t>(facility) << 16) |
                                static_cast<std::uint32_t>(code));
}
constexpr int HRESULT_CODE(HRESULT hr) {
    return hr & 0xFFFF;
}
// Shifting a negative value right copies the sign bit downwards, and the mask removes those copies
// together with the severity bit. For E_ACCESSDENIED, 0x80070005 becomes 0xFFFF8007 and then 7,
// FACILITY_WIN32.
constexpr int HRESULT_FACILITY(HRESULT hr) {
    return (hr >> 16) & 0x1FFF;
}
// A failure code shifts down to -1, so the mask is what makes the answer 1, equal to
// SEVERITY_ERROR.
constexpr int HRESULT_SEVERITY(HRESULT hr) {
    return (hr >> 31) & 0x1;
}
// Zero stays S_OK, and a negative value passes through unchanged, since it is taken to be an
// HRESULT already; converting twice therefore does no harm when long is 32 bits wide. A positive
// code keeps its low 16 bits and gains facility 7 and the failure bit: ERROR_INVALID_PARAMETER, 87
// or 0x57, becomes 0x80070057, which is E_INVALIDARG.
constexpr HRESULT HRESULT_FROM_WIN32(long code) {
    return code <= 0 ? static_cast<HRESULT>(code)
                     : static_cast<HRESULT>((static_cast<std::uint32_t>(code) & 0xFFFFu) |
                                            (static_cast<std::uint32_t>(FACILITY_WIN32) << 16) |
                                            0x80000000u);
}

// ---- Win32 error codes (registry functions answer these) ----
inline constexpr LONG ERROR_SUCCESS = 0;
// These codes are positive, so FAILED answers false for them. Compare them with ERROR_SUCCESS, or
// pass them through HRESULT_FROM_WIN32 before they leave a method that answers an HRESULT.
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTOPEN = 1011;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_HAS_CHILDREN = 1020;

// ---- Result codes (Windows values) ----
inline constexpr HRESULT S_OK = 0;
// A success code that usually means "no" or "nothing done"; SUCCEEDED cannot tell it from S_OK.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT NOERROR = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// The 0x8007 codes carry a Win32 error in the low word, so they equal what HRESULT_FROM_WIN32
// makes of it. ERROR_OUTOFMEMORY (14, 0xE) gives E_OUTOFMEMORY, but ERROR_NOT_ENOUGH_MEMORY (8)
// gives 0x80070008, which a comparison with E_OUTOFMEMORY misses.
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151u);
inline constexpr HRESULT REGDB_E_KEYMISSING = static_cast<HRESULT>(0x80040152u);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = static_cast<HRESULT>(0x80040153u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT REGDB_E_IIDNOTREG = static_cast<HRESULT>(0x80040155u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);

// Facility 2, FACILITY_DISPATCH: the errors that IDispatch calls and the VARIANT conversions
// answer.
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = static_cast<HRESULT>(0x8002000Cu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);

// From 0x80040200 upwards, facility 4 codes belong to the interface that answers them, so the same
// number can mean different things elsewhere. This is also where the range that _com_error::WCode
// translates begins.
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);
inline constexpr HRESULT CONNECT_E_OVERRIDDEN = static_cast<HRESULT>(0x80040203u);
// The same numbers as CONNECT_E_NOCONNECTION and CONNECT_E_ADVISELIMIT. Only the function that
// answered tells them apart; _com_error::ErrorMessage knows just the number and gives the
// connection texts, and a switch cannot list both names.
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
