/*
 * Builds an in-memory table from entry-class identifiers to class names out of the list's XML, so
 * that later lookups need no XML work. Each load empties the table first, so pointers handed out
 * by the lookup do not survive another load.
 */
#include "CQ_EntryClasses.h"

#include "DomDocuments.h"

void CQ_EntryClasses::v_Load(const _bstr_t& bstrEntryClassList) {
    m_mapNames.clear();
    // Set before the parsing, so a list that is empty or malformed still counts as loaded, with an
    // empty table.
    m_bLoaded = true;
    MSXML2::IXMLDOMDocument2Ptr xoList = engine_dom::xo_CreateDocument();
    xoList->Putasync(VARIANT_FALSE);
    xoList->loadXML(bstrEntryClassList);
    MSXML2::IXMLDOMElementPtr xoRoot = xoList->GetdocumentElement();
    if (!xoRoot) {
        return;  // no list: no entry class is resolved
    }
    // Selects text nodes, so a class with two "id" children gives two keys sharing one name, and
    // an empty "id" gives none.
    const _bstr_t bstrIds(u"id/text()");
    const _bstr_t bstrName(u"name");
    MSXML2::IXMLDOMNodeListPtr xoClasses = xoRoot->selectNodes(_bstr_t(u"ec"));
    const long nClasses = xoClasses->Getlength();
    for (long i = 0; i < nClasses; ++i) {
        MSXML2::IXMLDOMNodePtr xoClass = xoClasses->Getitem(i);
        std::optional<std::u16string> coName;
        if (MSXML2::IXMLDOMNodePtr xoName = xoClass->selectSingleNode(bstrName)) {
            const _bstr_t bstrText = xoName->Gettext();
            coName.emplace(engine_dom::co_FromBstr(bstrText).vw_Get());
        }
        MSXML2::IXMLDOMNodeListPtr xoIds = xoClass->selectNodes(bstrIds);
        const long nIds = xoIds->Getlength();
        for (long k = 0; k < nIds; ++k) {
            const _bstr_t bstrId = xoIds->Getitem(k)->Gettext();
            // The first class of an identifier is the one a query for it finds.
            m_mapNames.try_emplace(std::u16string(engine_dom::co_FromBstr(bstrId).vw_Get()),
                                   coName);
        }
    }
}

const std::optional<std::u16string>* CQ_EntryClasses::pco_Find(std::u16string_view svId) const {
    const auto it = m_mapNames.find(svId);
    return it == m_mapNames.end() ? nullptr : &it->second;
}
