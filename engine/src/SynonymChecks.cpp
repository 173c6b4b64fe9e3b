// Index-hit term checks of index-sorted custom runs: whether a hit is the entry's first term,
// the entry a filter is tested on for a hit, and the synonyms a filter keeps.
#include <engine/CQ_Kernel.h>

#include <vector>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Variables.h>

#include "DomDocuments.h"
#include "TypesettingSupport.h"

using engine_typeset::bstr_Query;

BOOL CQ_Kernel::b_IsFirstTerm(MSXML2::IXMLDOMDocument2Ptr& xoEntry, const CQ_UString& coHitTerm) {
    CQ_UString coLanguage;
    CQ_UString coLocale;
    m_pExportData->b_GetSortLang(&coLanguage, &coLocale);
    const CQ_UString coQuery = CQ_Variables::sco_QueryLanguageGrpTermGrp(coLanguage, coLocale);
    MSXML2::IXMLDOMNodeListPtr xoGroups =
        engine_typeset::xo_Root(xoEntry)->selectNodes(bstr_Query(coQuery));
    const CQ_UString coFirstTerm = engine_typeset::co_TermOfGroup(xoGroups->Getitem(0));
    return engine_typeset::b_SameTerm(coFirstTerm, coHitTerm) ? TRUE : FALSE;
}

CQ_UString CQ_Kernel::sco_PrepareFilterTest(const CQ_UString& coLanguage,
                                            const CQ_UString& coHitTerm,
                                            const CQ_UString& coEntryXml, int& nCount,
                                            BOOL& bFirst) {
    try {
        MSXML2::IXMLDOMDocument2Ptr xoEntry =
            engine_typeset::xo_ParseEntry(engine_dom::bstr_FromString(coEntryXml));
        MSXML2::IXMLDOMNodeListPtr xoGroups =
            xoEntry->selectNodes(bstr_Query(engine_typeset::co_TermGroupsOfLanguage(coLanguage)));
        bFirst = TRUE;
        if (!xoGroups) {
            return coEntryXml;
        }
        nCount = static_cast<int>(xoGroups->Getlength());
        if (nCount == 1) {
            return coEntryXml;
        }
        MSXML2::IXMLDOMNodePtr xoFirstGroup = xoGroups->Getitem(0);
        bFirst = engine_typeset::b_SameTerm(engine_typeset::co_TermOfGroup(xoFirstGroup), coHitTerm)
                     ? TRUE
                     : FALSE;

        MSXML2::IXMLDOMNodePtr xoHitGroup = xoEntry->selectSingleNode(
            bstr_Query(engine_typeset::co_TermGroupOfTerm(coLanguage, coHitTerm)));
        if (!xoHitGroup) {
            return coEntryXml;
        }
        // The hit's group goes ahead of every other child of its language group, so the filter
        // sees the entry as it is exported under that term.
        MSXML2::IXMLDOMNodePtr xoLanguageGroup = xoFirstGroup->GetparentNode();
        xoLanguageGroup->removeChild(xoHitGroup);
        xoLanguageGroup->insertBefore(xoHitGroup, xoLanguageGroup->GetfirstChild());
        return engine_dom::co_FromBstr(xoEntry->Getxml());
    } catch (...) {
        return coEntryXml;  // the entry is tested as it came
    }
}

CQ_UString CQ_Kernel::sco_FilterSynonyms(const CQ_UString& coEntryXml, const CQ_UString& coLanguage,
                                         CQ_Kernel* pKernel) {
    try {
        MSXML2::IXMLDOMDocument2Ptr xoEntry =
            engine_typeset::xo_ParseEntry(engine_dom::bstr_FromString(coEntryXml));
        MSXML2::IXMLDOMNodeListPtr xoGroups =
            xoEntry->selectNodes(bstr_Query(engine_typeset::co_TermGroupsOfLanguage(coLanguage)));
        if (!xoGroups) {
            return coEntryXml;
        }
        const long nGroups = xoGroups->Getlength();
        if (nGroups <= 1) {
            return coEntryXml;
        }

        // Each group is tested as the first term group of its language, the others behind it.
        // Moving them to the front from the last to the first leaves them in their own order.
        MSXML2::IXMLDOMNodePtr xoLanguageGroup = xoGroups->Getitem(0)->GetparentNode();
        std::vector<MSXML2::IXMLDOMNodePtr> aRejected;
        for (long i = nGroups - 1; i >= 0; --i) {
            MSXML2::IXMLDOMNodePtr xoGroup = xoGroups->Getitem(i);
            xoLanguageGroup->removeChild(xoGroup);
            xoLanguageGroup->insertBefore(xoGroup, xoLanguageGroup->GetfirstChild());
            if (!pKernel->m_coFilterMatch.b_Match(engine_dom::co_FromBstr(xoEntry->Getxml()))) {
                aRejected.push_back(xoGroup);
            }
        }
        for (const MSXML2::IXMLDOMNodePtr& xoGroup : aRejected) {
            xoLanguageGroup->removeChild(xoGroup);
        }
        return engine_dom::co_FromBstr(xoEntry->Getxml());
    } catch (const _com_error&) {
        return coEntryXml;  // no synonym is taken out
    }
}
