#pragma once
// The product's termbase-definition object: bound to a termbase, it answers the termbase
// definition (the fields of the termbase at each level). Numbers are vtable slots.

#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>
#include <lxproduct/LxReservedSlot.h>

struct ILxTermbaseDefinition : public IDispatch {
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(7); LXPRODUCT_RESERVED_SLOT(8); LXPRODUCT_RESERVED_SLOT(9);
    LXPRODUCT_RESERVED_SLOT(10); LXPRODUCT_RESERVED_SLOT(11); LXPRODUCT_RESERVED_SLOT(12);
    LXPRODUCT_RESERVED_SLOT(13);
    // clang-format on
    /* 14 */ virtual HRESULT raw_GetDefinition(BSTR* definition) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(15); LXPRODUCT_RESERVED_SLOT(16);
    // clang-format on
    /* 17 */ virtual HRESULT raw_SetTermbase(ILxTermbase* termbase, BSTR name) = 0;

    // Typed wrappers: a failing call raises _com_error with the HRESULT and this interface's id.
    _bstr_t GetDefinition();
    void SetTermbase(ILxTermbase* termbase, _bstr_t name);
};
LXCOM_DEFINE_IID(ILxTermbaseDefinition, "{960A2120-8DC6-46D3-83E9-D9FAA5B08ECB}")
LXCOM_SMARTPTR_TYPEDEF(ILxTermbaseDefinition);

// The termbase-definition object's class.
struct LxTermbaseDefinition;
LXCOM_DEFINE_CLSID(LxTermbaseDefinition, "{D1B4254A-CC4B-4415-9683-766E93FB3C49}")

// Typed wrappers, defined once the interface ids are known.

inline _bstr_t ILxTermbaseDefinition::GetDefinition() {
    BSTR result = nullptr;
    HRESULT hr = raw_GetDefinition(&result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbaseDefinition>());
    }
    return _bstr_t(result, false);
}

inline void ILxTermbaseDefinition::SetTermbase(ILxTermbase* termbase, _bstr_t name) {
    HRESULT hr = raw_SetTermbase(termbase, name);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbaseDefinition>());
    }
}
