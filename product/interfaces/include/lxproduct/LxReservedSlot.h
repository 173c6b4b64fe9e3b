#pragma once
// Vtable slots of the product's interfaces that this product does not offer. Each one keeps the
// following operations at their published slot numbers and answers E_NOTIMPL when called. Use it
// as a declaration: LXPRODUCT_RESERVED_SLOT(8);

#include <lxcom/com.h>

#define LXPRODUCT_RESERVED_SLOT(slot)          \
    virtual HRESULT raw_ReservedSlot##slot() { \
        return E_NOTIMPL;                      \
    }                                          \
    static_assert(true, "reserved vtable slot")
