/*
 * Copies one event argument into a VARIANT by one of three routes: the bare pointer, a counted
 * interface pointer, or raw bytes.
 */
#include <component/CQ_EventParam.h>

#include <cstring>

void CQ_EventParam::v_ToVariant(VARIANT* pDest) const {
    VariantClear(pDest);
    // A scalar fills only its own bytes: VT_I4 writes four of the eight, so the rest must already
    // be zero.
    std::memset(&pDest->llVal, 0, sizeof(pDest->llVal));
    if (m_vt & VT_BYREF) {
        pDest->vt = m_vt;
        pDest->byref = m_pValue;
        return;
    }
    if (m_vt == VT_DISPATCH || m_vt == VT_UNKNOWN) {
        IUnknown* pUnknown = *static_cast<IUnknown* const*>(m_pValue);
        if (pUnknown) {
            pUnknown->AddRef();
        }
        pDest->vt = m_vt;
        pDest->punkVal = pUnknown;
        return;
    }
    const std::size_t nBytes = lxcom::variant_scalar_size(m_vt);
    if (nBytes == 0) {
        return;  // stays VT_EMPTY
    }
    pDest->vt = m_vt;
    std::memcpy(&pDest->llVal, m_pValue, nBytes);
}
