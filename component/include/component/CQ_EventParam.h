#pragma once

#include <lxcom/com.h>

// One argument of an event: where its value lives and its variant type. Firing an event turns
// each into the variant the sink receives.
class CQ_EventParam {
public:
    CQ_EventParam(void* pValue, VARTYPE vt) : m_pValue(pValue), m_vt(vt) {}

    // Clears `pDest` and fills it with the value: by size for the numeric types, with an added
    // reference for VT_DISPATCH and VT_UNKNOWN, and the pointer itself for every VT_BYREF
    // type. A type it cannot copy (VT_BSTR, VT_VARIANT, ...) leaves `pDest` empty rather than
    // typed with a value it does not hold.
    void v_ToVariant(VARIANT* pDest) const;

private:
    void* m_pValue;
    VARTYPE m_vt;
};
