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

bool b_MayHaveAttribute(const _bstr_t& bstrXml, std::initializer_list<std::u16string_view> names) {
    const char16_t* p = static_cast<const char16_t*>(bstrXml);
    if (p == nullptr) {
        return false;
    }
    const std::u16string_view svText(p, bstrXml.length());
    auto bIsSpace = [](char16_t u) { return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n'; };
    for (std::u16string_view svName : names) {
        for (std::size_t nAt = svText.find(svName); nAt != std::u16string_view::npos;
             nAt = svText.find(svName, nAt + 1)) {
            if (nAt == 0 || !bIsSpace(svText[nAt - 1])) {
                continue;
            }
            std::size_t nNext = nAt + svName.size();
            while (nNext < svText.size() && bIsSpace(svText[nNext])) {
                ++nNext;
            }
            if (nNext < svText.size() && svText[nNext] == u'=') {
                return true;
            }
        }
    }
    return false;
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
