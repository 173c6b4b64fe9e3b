#pragma once

#include <initializer_list>
#include <string_view>

#include <basis/CQ_String.h>
#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <msxml/msxml.h>

// Small helpers over DOM documents and BSTR texts used by the engine's steps.
namespace engine_dom {

// A new DOM document (the DOMDocument40 class); raises when it cannot be created.
MSXML2::IXMLDOMDocument2Ptr xo_CreateDocument();

// A document counts as loaded when it has a document element.
inline bool b_HasDocumentElement(const MSXML2::IXMLDOMDocument2Ptr& xoDocument) {
    return xoDocument && static_cast<bool>(xoDocument->GetdocumentElement());
}

// A new DOM document refuses a text with a document type declaration, so an entry or an answer
// that carries one fails to load and is an error of that entry.

// A new document holding an entry's or an article's text; a text that does not parse raises
// E_FAIL, an error of that entry.
MSXML2::IXMLDOMDocument2Ptr xo_LoadEntryOrRaise(const _bstr_t& bstrXml);

// Loads a stylesheet's text, which may have an internal subset; a text that is not well-formed
// raises E_FAIL with the parser's reason, so a broken stylesheet stops the run before any
// entry is written.
void v_LoadStylesheetOrRaise(MSXML2::IXMLDOMDocument2Ptr& xoDocument, const CQ_String& coText);

inline CQ_UString co_FromBstr(const _bstr_t& bstrText) {
    const char16_t* p = static_cast<const char16_t*>(bstrText);
    return p == nullptr ? CQ_UString() : CQ_UString(p, bstrText.length());
}

inline std::u16string_view co_View(const _bstr_t& bstrText) {
    const char16_t* p = static_cast<const char16_t*>(bstrText);
    return p == nullptr ? std::u16string_view() : std::u16string_view(p, bstrText.length());
}

inline _bstr_t bstr_FromString(const CQ_String& coText) {
    return _bstr_t(SysAllocStringLen(coText.qcuz_Get(), static_cast<UINT>(coText.vn_GetLength())),
                   false);
}

inline bool b_SameText(const _bstr_t& a, const _bstr_t& b) {
    const unsigned int n = a.length();
    if (n != b.length()) {
        return false;
    }
    const char16_t* pa = static_cast<const char16_t*>(a);
    const char16_t* pb = static_cast<const char16_t*>(b);
    return n == 0 || std::u16string_view(pa, n) == std::u16string_view(pb, n);
}

// FALSE only when no element of the XML text can carry an attribute of one of these names:
// in XML an attribute name follows white space and is followed by "=" (white space allowed
// before it), so a text without that pattern for a name has no such attribute.
bool b_MayHaveAttribute(const _bstr_t& bstrXml, std::initializer_list<std::u16string_view> names);

// The same test in one pass for the attributes the entry loop takes out: the internal ones
// ("id", "bidi", "pos") and the media reference ("multimedia"), as bits of the answer.
constexpr unsigned snc_InternalAttributes = 1u;
constexpr unsigned snc_MediaAttribute = 2u;
unsigned n_MayHaveAttributes(const _bstr_t& bstrXml);

// The text of an element's attribute; empty when it has none.
CQ_UString co_GetAttribute(const MSXML2::IXMLDOMNodePtr& xoNode, const char16_t* pszName);

}  // namespace engine_dom
