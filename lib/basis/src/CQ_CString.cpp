#include <basis/CQ_CString.h>

CQ_CString::CQ_CString(const CQ_String& text, CQ_Codepage::et_Codepage eCodepage)
    : m_bytes(CQ_Codepage(eCodepage).co_Encode(text.vw_Get())) {}

void CQ_CString::v_Set(const CQ_String& text, CQ_Codepage::et_Codepage eCodepage) {
    m_bytes = CQ_Codepage(eCodepage).co_Encode(text.vw_Get());
}

CQ_UString CQ_CString::co_Decode(CQ_Codepage::et_Codepage eCodepage) const {
    return CQ_Codepage(eCodepage).co_Decode(m_bytes);
}
