#pragma once

// The copies that _bstr_t and _variant_t make of a caller's text: a failed allocation raises
// E_OUTOFMEMORY, as the wrappers promise, instead of leaving an empty string behind.

#include "lxcom/bstr.h"
#include "lxcom/issue_error.h"

namespace lxcom::detail {

inline BSTR copy_of(const OLECHAR* text, UINT length) {
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    return copy;
}

inline UINT length_of(const OLECHAR* text) {
    UINT n = 0;
    while (text[n]) {
        ++n;
    }
    return n;
}

}  // namespace lxcom::detail
