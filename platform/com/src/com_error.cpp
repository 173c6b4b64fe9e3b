/*
 * Carries a failed HRESULT as a C++ exception, together with an optional error information object
 * and an interface identifier. The two issue functions at the end throw it; the extended one first
 * asks the failing object whether it supports error information for the interface and, if so,
 * fetches the current one. Each _com_error owns one reference to its information object, which
 * copying adds and destruction releases. Description and source are read from that object on
 * demand, while the message comes from the table of known codes and is cached.
 */
#include <cstdio>

#include "lxcom/com_error.h"
#include "lxcom/errorinfo.h"

namespace {

struct KnownCode {
    HRESULT hr;
    const char* text;
};

// The system's texts for the codes this runtime and its users answer.
constexpr KnownCode kKnownCodes[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "The operation completed successfully."},
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_ACCESSDENIED, "Access is denied."},
    {E_HANDLE, "The handle is invalid."},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {REGDB_E_READREGDB, "Could not read key from registry"},
    {REGDB_E_WRITEREGDB, "Could not write key to registry"},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {CO_E_DLLNOTFOUND, "DLL for class not found"},
    {CO_E_ERRORINDLL, "Error in the DLL"},
    {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_PARAMNOTFOUND, "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_NONAMEDARGS, "No named arguments."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional."},
    {CONNECT_E_NOCONNECTION, "No connection for this connection ID."},
    {CONNECT_E_ADVISELIMIT, "The connection point has reached its limit of connections."},
    {CONNECT_E_CANNOTCONNECT, "Connection attempt failed."},
};

// One helper serves both text properties through a pointer to the getter. No information object,
// or a failing getter, gives a null string rather than another error.
_bstr_t text_of(IErrorInfo* info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*getter)(BSTR*)) {
    if (!info) {
        return _bstr_t();
    }
    BSTR text = nullptr;
    if (FAILED((info->*getter)(&text))) {
        return _bstr_t();
    }
    // The getter hands over a string the caller must free, so it is adopted without a copy.
    return _bstr_t(text, false);
}

}  // namespace

_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef) noexcept
    : _com_error(hr, info, addRef, GUID_NULL) {}

_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef, REFIID iid) noexcept
    : m_hr(hr), m_info(info), m_iid(iid) {
    // With addRef false the caller's own reference passes to this object, and the destructor
    // releases it.
    if (m_info && addRef) {
        m_info->AddRef();
    }
}

_com_error::_com_error(const _com_error& other) noexcept
    : m_hr(other.m_hr), m_info(other.m_info), m_iid(other.m_iid) {
    // The cached message is not copied; ErrorMessage builds it again from the code when asked.
    if (m_info) {
        m_info->AddRef();
    }
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
    if (this != &other) {
        // The new reference is added before the old one is released: both errors may hold the same
        // object, and releasing first could destroy it.
        if (other.m_info) {
            other.m_info->AddRef();
        }
        if (m_info) {
            m_info->Release();
        }
        m_hr = other.m_hr;
        m_info = other.m_info;
        m_iid = other.m_iid;
        // ErrorMessage fills the cache only when it is empty, so keeping the old text would
        // describe the previous code.
        m_message.clear();
    }
    return *this;
}

_com_error::~_com_error() {
    if (m_info) {
        m_info->Release();
    }
}

WORD _com_error::WCode() const noexcept {
    const auto code = static_cast<std::uint32_t>(m_hr);
    // Codes in this range map to their offset: 0x80040205 gives 5, and the top, 0x8004FFFF, gives
    // 0xFDFF, which still fits a WORD. E_FAIL (0x80004005) lies outside and gives 0, as does
    // 0x80040200 itself, so 0 does not tell the two cases apart.
    if (code >= 0x80040200u && code <= 0x8004FFFFu) {
        return static_cast<WORD>(code - 0x80040200u);
    }
    return 0;
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
    // The caller receives a reference of its own and must release it; null means there is no
    // information.
    if (m_info) {
        m_info->AddRef();
    }
    return m_info;
}

_bstr_t _com_error::Description() const {
    return text_of(m_info, &IErrorInfo::GetDescription);
}
_bstr_t _com_error::Source() const {
    return text_of(m_info, &IErrorInfo::GetSource);
}
::GUID _com_error::GUID() const {
    if (!m_info) {
        return m_iid;
    }
    ::GUID id = GUID_NULL;
    // The information object's identifier takes precedence over the stored one. The result is not
    // checked, so id starts as GUID_NULL for a call that fails without writing it.
    m_info->GetGUID(&id);
    return id;
}

const char* _com_error::ErrorMessage() const {
    // The text is made on first use and kept in the object, so the returned pointer lasts until
    // this error is assigned to or destroyed.
    if (m_message.empty()) {
        for (const KnownCode& known : kKnownCodes) {
            if (known.hr == m_hr) {
                m_message = known.text;
                break;
            }
        }
        if (m_message.empty()) {
            char text[16];
            // A code without a table entry is shown in hexadecimal, padded to eight digits: 2
            // becomes "0x00000002". That is 10 characters and a zero, within the 16 available.
            std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(m_hr));
            m_message = text;
        }
    }
    return m_message.c_str();
}

void _com_issue_error(HRESULT hr) {
    throw _com_error(hr);
}

void _com_issue_errorex(HRESULT hr, IUnknown* obj, REFIID iid) {
    IErrorInfo* info = nullptr;
    if (obj) {
        ISupportErrorInfo* support = nullptr;
        if (SUCCEEDED(obj->QueryInterface(lxcom::uuidof<ISupportErrorInfo>(),
                                          reinterpret_cast<void**>(&support))) &&
            support) {
            // Compared with S_OK because S_FALSE, the answer for an unsupported interface, would
            // also pass SUCCEEDED. Without this answer the error information might belong to some
            // unrelated earlier call.
            if (support->InterfaceSupportsErrorInfo(iid) == S_OK) {
                GetErrorInfo(0, &info);
            }
            // Released before the throw below, which would otherwise leak the reference.
            support->Release();
        }
    }
    // The reference obtained from GetErrorInfo moves into the exception, hence addRef false; info
    // is still null when nothing was obtained, and the error then carries just the code and iid.
    throw _com_error(hr, info, false, iid);
}
