#include "DomDocuments.h"

#include <string>

#include <lxutil/CQ_Util.h>

namespace engine_dom {

MSXML2::IXMLDOMDocument2Ptr xo_CreateDocument() {
    return MSXML2::CreateDOMDocument();
}

MSXML2::IXMLDOMDocument2Ptr xo_LoadEntryOrRaise(const _bstr_t& bstrXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = xo_CreateDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    if (xoDocument->loadXML(bstrXml) != VARIANT_TRUE) {
        _com_issue_error(E_FAIL);
    }
    return xoDocument;
}

void v_LoadStylesheetOrRaise(MSXML2::IXMLDOMDocument2Ptr& xoDocument, const CQ_String& coText) {
    // A stylesheet may declare entities such as &nbsp; in an internal subset; every other text
    // the engine parses (entries, the termbase's and the kernel's answers) may not.
    xoDocument->setProperty(u"ProhibitDTD", _variant_t(false));
    if (xoDocument->loadXML(bstr_FromString(coText)) != VARIANT_TRUE) {
        MSXML2::IXMLDOMParseErrorPtr xoError = xoDocument->GetparseError();
        std::u16string coReason = u"The stylesheet is not well-formed XML: line ";
        for (char c : std::to_string(xoError->Getline())) {
            coReason += static_cast<char16_t>(c);
        }
        coReason += u": ";
        const _bstr_t bstrReason = xoError->Getreason();
        coReason.append(static_cast<const char16_t*>(bstrReason), bstrReason.length());
        CQ_Util::sv_RaiseError(E_FAIL, coReason);
    }
}

namespace {

bool b_IsSpace(char16_t u) {
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

// Calls vFound with the index of every name that stands before an "=" (white space between the
// two allowed) and after white space; stops when vFound answers true.
template <class F>
void v_ForEachAttributeName(const _bstr_t& bstrXml,
                            std::initializer_list<std::u16string_view> names, F vFound) {
    const char16_t* p = static_cast<const char16_t*>(bstrXml);
    if (p == nullptr) {
        return;
    }
    const std::u16string_view svText(p, bstrXml.length());
    // One pass over the text: every "=" is looked at once, and the word before it is compared
    // with the names.
    for (std::size_t nEquals = svText.find(u'='); nEquals != std::u16string_view::npos;
         nEquals = svText.find(u'=', nEquals + 1)) {
        std::size_t nEnd = nEquals;
        while (nEnd > 0 && b_IsSpace(svText[nEnd - 1])) {
            --nEnd;
        }
        std::size_t nIndex = 0;
        for (std::u16string_view svName : names) {
            if (nEnd > svName.size() && b_IsSpace(svText[nEnd - svName.size() - 1]) &&
                svText.substr(nEnd - svName.size(), svName.size()) == svName && vFound(nIndex)) {
                return;
            }
            ++nIndex;
        }
    }
}

}  // namespace

bool b_MayHaveAttribute(const _bstr_t& bstrXml, std::initializer_list<std::u16string_view> names) {
    bool bFound = false;
    v_ForEachAttributeName(bstrXml, names, [&](std::size_t) { return bFound = true; });
    return bFound;
}

unsigned n_MayHaveAttributes(const _bstr_t& bstrXml) {
    unsigned nFound = 0;
    v_ForEachAttributeName(bstrXml, {u"id", u"bidi", u"pos", u"multimedia"}, [&](std::size_t i) {
        nFound |= i < 3 ? snc_InternalAttributes : snc_MediaAttribute;
        return nFound == (snc_InternalAttributes | snc_MediaAttribute);
    });
    return nFound;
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
