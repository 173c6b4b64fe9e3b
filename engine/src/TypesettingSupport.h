#pragma once

#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <msxml/msxml.h>

// What the dictionary typesetting steps share: entry documents, the term-group queries they
// build from data, and the term comparison.
namespace engine_typeset {

// A new document holding the entry text (synchronous loading). A text that does not parse
// leaves the document empty; the first step that needs its document element raises.
MSXML2::IXMLDOMDocument2Ptr xo_ParseEntry(const _bstr_t& bstrEntryXml);

// The document element; raises E_POINTER when the document has none.
MSXML2::IXMLDOMElementPtr xo_Root(const MSXML2::IXMLDOMDocument2Ptr& xoDocument);

// "/conceptGrp/languageGrp[language/@type=L]/termGrp", and the same with "[term=T]" behind it.
// Language and term become XPath literals, so any text (an apostrophe, a quote) is looked up
// as itself.
CQ_UString co_TermGroupsOfLanguage(const CQ_String& coLanguage);
CQ_UString co_TermGroupOfTerm(const CQ_String& coLanguage, const CQ_String& coTerm);

// The text of a term group's term; raises E_POINTER when there is no group or no term.
CQ_UString co_TermOfGroup(const MSXML2::IXMLDOMNodePtr& xoTermGroup);

// Term comparisons are exact: whole texts, letter case included.
inline bool b_SameTerm(const CQ_String& coA, const CQ_String& coB) {
    return coA.vi_Compare(coB, CQ_String::ec_CaseSensitive) == 0;
}

inline _bstr_t bstr_Query(const CQ_String& coQuery) {
    return _bstr_t(SysAllocStringLen(coQuery.qcuz_Get(), static_cast<UINT>(coQuery.vn_GetLength())),
                   false);
}

}  // namespace engine_typeset
