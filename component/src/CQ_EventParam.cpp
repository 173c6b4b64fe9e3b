/*
 * Turns one event argument into the variant a sink receives, by passing a pointer on, sharing an
 * interface or copying bytes, depending on its type.
 */
#include <component/CQ_EventParam.h>

#include <cstring>

void CQ_EventParam::v_ToVariant(VARIANT* pDest) const {
    VariantClear(pDest);
    // Clears all eight bytes, so a VT_BOOL, which fills two, leaves no old data behind it.
    std::memset(&pDest->llVal, 0, sizeof(pDest->llVal));
    // Tested before the switch, since a combined type such as VT_BYREF | VT_BOOL matches none of
    // its cases. The sink writes through this pointer into the caller's variable.
    if (m_vt & VT_BYREF) {
        pDest->vt = m_vt;
        pDest->byref = m_pValue;
        return;
    }
    std::size_t nBytes = 0;
    switch (m_vt) {
        case VT_I1:
        case VT_UI1:
            nBytes = 1;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            nBytes = 2;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_R4:
            nBytes = 4;
            break;
        case VT_R8:
        case VT_DATE:
        case VT_CY:
            nBytes = 8;
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            // m_pValue points to the interface pointer, not to the object. VariantClear later
            // releases the reference added here.
            IUnknown* pUnknown = *static_cast<IUnknown* const*>(m_pValue);
            if (pUnknown) {
                pUnknown->AddRef();
            }
            pDest->vt = m_vt;
            pDest->punkVal = pUnknown;
            return;
        }
        default:
            return;  // stays VT_EMPTY
    }
    pDest->vt = m_vt;
    std::memcpy(&pDest->llVal, m_pValue, nBytes);
}
