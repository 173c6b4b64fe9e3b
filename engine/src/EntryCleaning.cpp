// Cleaning of an entry before any formatting: the entry class's name in place of its
// identifier, and the internal attributes taken out.
#include <engine/CQ_Kernel.h>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "DomDocuments.h"
#include "EngineStrings.h"

_bstr_t CQ_Kernel::co_ResolveEntryClass(const _bstr_t& bstrEntryXml,
                                        MSXML2::IXMLDOMDocument2Ptr& xoEntryClasses) {
    MSXML2::IXMLDOMDocument2Ptr xoParsed;
    return co_ResolveEntryClass(bstrEntryXml, xoEntryClasses, xoParsed);
}

_bstr_t CQ_Kernel::co_ResolveEntryClass(const _bstr_t& bstrEntryXml,
                                        MSXML2::IXMLDOMDocument2Ptr& xoEntryClasses,
                                        MSXML2::IXMLDOMDocument2Ptr& xoEntry) {
    xoEntry = engine_dom::xo_CreateDocument();
    xoEntry->Putasync(VARIANT_FALSE);
    xoEntry->loadXML(bstrEntryXml);
    MSXML2::IXMLDOMElementPtr xoRoot = xoEntry->GetdocumentElement();
    if (!xoRoot) {
        engine_strings::v_RaiseEntryNotParsed(xoEntry);
    }

    MSXML2::IXMLDOMNodePtr xoSystem =
        xoRoot->selectSingleNode(engine_dom::bstr_FromString(CQ_Variables::sco_System()));
    if (xoSystem) {
        // The identifier goes into the query as a literal that is valid for any text.
        CQ_UString coQuery(u"ec[id/text() = ");
        coQuery.v_Append(CQ_Util::sco_XPathLiteral(engine_dom::co_FromBstr(xoSystem->Gettext())));
        coQuery.v_Append(u"]");
        MSXML2::IXMLDOMElementPtr xoClasses = xoEntryClasses->GetdocumentElement();
        MSXML2::IXMLDOMNodePtr xoClass =
            xoClasses ? xoClasses->selectSingleNode(engine_dom::bstr_FromString(coQuery))
                      : MSXML2::IXMLDOMNodePtr();
        if (xoClass) {
            MSXML2::IXMLDOMNodePtr xoName = xoClass->selectSingleNode(_bstr_t(u"name"));
            xoSystem->Puttext(xoName->Gettext());
        }
    }
    return xoRoot->Getxml();
}

void CQ_Kernel::v_RemoveInternalAttributes(MSXML2::IXMLDOMDocument2Ptr& xoEntry) {
    const _bstr_t bstrQuery(u"//*[@id | @bidi | @pos]");
    const _bstr_t bstrId(u"id");
    const _bstr_t bstrBidi(u"bidi");
    const _bstr_t bstrPos(u"pos");
    MSXML2::IXMLDOMNodeListPtr xoNodes = xoEntry->selectNodes(bstrQuery);
    const long nNodes = xoNodes->Getlength();
    for (long i = 0; i < nNodes; ++i) {
        MSXML2::IXMLDOMElementPtr xoElement = xoNodes->Getitem(i);
        xoElement->removeAttribute(bstrId);
        xoElement->removeAttribute(bstrBidi);
        xoElement->removeAttribute(bstrPos);
    }
}
