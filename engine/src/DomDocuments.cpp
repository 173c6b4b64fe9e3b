#include "DomDocuments.h"

namespace engine_dom {

MSXML2::IXMLDOMDocument2Ptr xo_CreateDocument() {
    return MSXML2::CreateDOMDocument();
}

void v_LoadOrRaise(MSXML2::IXMLDOMDocument2Ptr& xoDocument, const CQ_String& coText) {
    if (xoDocument->loadXML(bstr_FromString(coText)) != VARIANT_TRUE) {
        _com_issue_error(E_FAIL);
    }
}

CQ_UString co_GetAttribute(const MSXML2::IXMLDOMNodePtr& xoNode, const char16_t* pszName) {
    MSXML2::IXMLDOMElementPtr xoElement = xoNode;
    if (!xoElement) {
        return CQ_UString();
    }
    _variant_t varValue = xoElement->getAttribute(_bstr_t(pszName));
    if (varValue.vt != VT_BSTR) {
        return CQ_UString();
    }
    return co_FromBstr(_bstr_t(varValue));
}

}  // namespace engine_dom
