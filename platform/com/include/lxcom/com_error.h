// _com_error: the exception that failing COM calls raise. It carries the HRESULT, the error
// object of the failing call when there was one, and the interface that failed.
#pragma once

#include <string>

#include "bstr_t.h"
#include "interfaces.h"
#include "issue_error.h"

class _com_error {
public:
    // Takes over info's reference unless addRef is true.
    _com_error(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false) noexcept;
    _com_error(HRESULT hr, IErrorInfo* info, bool addRef, REFIID iid) noexcept;
    _com_error(const _com_error& other) noexcept;
    _com_error& operator=(const _com_error& other) noexcept;
    ~_com_error();

    HRESULT Error() const noexcept { return m_hr; }
    WORD WCode() const noexcept;
    // The error object with a reference added for the caller, or null.
    IErrorInfo* ErrorInfo() const noexcept;
    _bstr_t Description() const;
    _bstr_t Source() const;
    // The error object's GUID; without an error object, the interface that failed (or GUID_NULL).
    ::GUID GUID() const;
    // The interface whose call failed, GUID_NULL when not known.
    const IID& InterfaceId() const noexcept { return m_iid; }
    // A readable text for the HRESULT: the system's text for known codes, else "0x80041D59" form.
    const char* ErrorMessage() const;

private:
    HRESULT m_hr;
    IErrorInfo* m_info;
    IID m_iid;
    mutable std::string m_message;
};
