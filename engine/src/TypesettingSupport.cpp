/*
 * Parses entry text, builds the queries that find term groups by language or term, and reads a
 * group's term back for comparison.
 */
#include "TypesettingSupport.h"

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "DomDocuments.h"

namespace engine_typeset {

MSXML2::IXMLDOMDocument2Ptr xo_ParseEntry(const _bstr_t& bstrEntryXml) {
    MSXML2::IXMLDOMDocument2Ptr xoEntry = engine_dom::xo_CreateDocument();
    xoEntry->Putasync(VARIANT_FALSE);
    xoEntry->loadXML(bstrEntryXml);
    return xoEntry;
}

MSXML2::IXMLDOMElementPtr xo_Root(const MSXML2::IXMLDOMDocument2Ptr& xoDocument) {
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
    if (!xoRoot) {
        // Raised here so that callers can use the result without a null check.
        _com_issue_error(E_POINTER);
    }
    return xoRoot;
}

CQ_UString co_TermGroupsOfLanguage(const CQ_String& coLanguage) {
    CQ_UString coQuery(u"/conceptGrp/languageGrp[language/@type=");
    coQuery.v_Append(CQ_Util::sco_XPathLiteral(coLanguage.vw_Get()));
    coQuery.v_Append(u"]/termGrp");
    return coQuery;
}

CQ_UString co_TermGroupOfTerm(const CQ_String& coLanguage, const CQ_String& coTerm) {
    CQ_UString coQuery = co_TermGroupsOfLanguage(coLanguage);
    // The condition filters the termGrp step, so the query yields the group itself, and several
    // groups when the term repeats.
    coQuery.v_Append(u"[term=");
    coQuery.v_Append(CQ_Util::sco_XPathLiteral(coTerm.vw_Get()));
    coQuery.v_Append(u"]");
    return coQuery;
}

CQ_UString co_TermOfGroup(const MSXML2::IXMLDOMNodePtr& xoTermGroup) {
    MSXML2::IXMLDOMNodePtr xoTerm =
        xoTermGroup->selectSingleNode(bstr_Query(CQ_Variables::sco_Term()));
    // A missing term leaves xoTerm null, and the smart pointer's arrow operator raises the error.
    return engine_dom::co_FromBstr(xoTerm->Gettext());
}

}  // namespace engine_typeset
