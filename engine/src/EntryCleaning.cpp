// Cleaning of an entry before any formatting: the entry class's name in place of its
// identifier, and the internal attributes taken out.
#include <engine/CQ_Kernel.h>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "CQ_EntryClasses.h"
#include "DomDocuments.h"
#include "EngineStrings.h"

// Parses the entry's text and, in the first node that the system query finds under the root, puts
// the class's name in place of its identifier. An entry without that node, or with an identifier
// the class list does not hold, comes back as parsed.
MSXML2::IXMLDOMDocument2Ptr CQ_Kernel::xo_ResolveEntryClass(const _bstr_t& bstrEntryXml,
                                                            const CQ_EntryClasses& coEntryClasses) {
    MSXML2::IXMLDOMDocument2Ptr xoEntry = engine_dom::xo_CreateDocument();
    xoEntry->Putasync(VARIANT_FALSE);
    xoEntry->loadXML(bstrEntryXml);
    // The result of loadXML is not looked at: a text that is empty or does not parse leaves no
    // root element, and that is the test.
    MSXML2::IXMLDOMElementPtr xoRoot = xoEntry->GetdocumentElement();
    if (!xoRoot) {
        engine_strings::v_RaiseEntryNotParsed(xoEntry);
    }

    MSXML2::IXMLDOMNodePtr xoSystem =
        xoRoot->selectSingleNode(engine_dom::bstr_FromString(CQ_Variables::sco_System()));
    if (xoSystem) {
        const _bstr_t bstrId = xoSystem->Gettext();
        const std::optional<std::u16string>* pcoName =
            coEntryClasses.pco_Find(engine_dom::co_FromBstr(bstrId).vw_Get());
        // Two levels of absence: a null pointer means an unknown identifier, which stays as it is,
        // while an empty optional means a known class without a name, which fails the entry.
        if (pcoName != nullptr) {
            if (!pcoName->has_value()) {
                _com_issue_error(E_POINTER);  // a class without a name cannot be resolved
            }
            xoSystem->Puttext(_bstr_t(
                SysAllocStringLen((*pcoName)->data(), static_cast<UINT>((*pcoName)->size())),
                false));
        }
    }
    return xoEntry;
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
        // The query matches an element that has at least one of the three, so a removal may find
        // nothing, which does no harm.
        xoElement->removeAttribute(bstrId);
        xoElement->removeAttribute(bstrBidi);
        xoElement->removeAttribute(bstrPos);
    }
}
