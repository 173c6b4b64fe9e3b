// Synonym re-export entries of index-sorted custom runs: under the hit of a synonym the entry
// is exported again with that synonym first (option 0), or as a cross-reference entry that
// leads to the other terms (option 1) or to the first term only (option 2).
#include <engine/CQ_Kernel.h>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Variables.h>

#include "DomDocuments.h"
#include "TypesettingSupport.h"

using engine_typeset::bstr_Query;

namespace {

constexpr long snc_WholeEntryAgain = 0;
constexpr long snc_FirstTermOnly = 2;

// Where the first term group of a language group stands: directly after its first child, the
// "language" element. When the synonym filter has left the term groups ahead of the "language"
// element, the first term group itself is that place.
MSXML2::IXMLDOMNodePtr xo_FirstTermPlace(const MSXML2::IXMLDOMNodePtr& xoLanguageGroup) {
    MSXML2::IXMLDOMNodePtr xoFirstChild = xoLanguageGroup->GetfirstChild();
    if (!xoFirstChild) {
        return xoFirstChild;
    }
    const CQ_UString coName = engine_dom::co_FromBstr(xoFirstChild->GetnodeName());
    if (xoFirstChild->GetnodeType() == MSXML2::NODE_ELEMENT &&
        engine_typeset::b_SameTerm(coName, CQ_Variables::sco_TermGrp())) {
        return xoFirstChild;
    }
    return xoFirstChild->GetnextSibling();
}

}  // namespace

BOOL CQ_Kernel::b_ReExportSynonym(MSXML2::IXMLDOMDocument2Ptr& xoEntry, long nOption,
                                  const CQ_UString& coHitTerm) {
    CQ_UString coLanguage;
    CQ_UString coLocale;
    m_pExportData->b_GetSortLang(&coLanguage, &coLocale);
    if (coLocale.b_IsEmpty()) {
        coLocale =
            engine_dom::co_FromBstr(m_xoKernel->GetLocale(engine_dom::bstr_FromString(coLanguage)));
    }

    MSXML2::IXMLDOMElementPtr xoRoot = engine_typeset::xo_Root(xoEntry);
    MSXML2::IXMLDOMNodeListPtr xoGroups = xoRoot->selectNodes(
        bstr_Query(CQ_Variables::sco_QueryLanguageGrpTermGrp(coLanguage, coLocale)));
    const CQ_UString coFirstTerm = engine_typeset::co_TermOfGroup(xoGroups->Getitem(0));
    const bool bHitIsFirst = engine_typeset::b_SameTerm(coFirstTerm, coHitTerm);
    const long nGroups = xoGroups->Getlength();

    if (bHitIsFirst) {
        return FALSE;  // the entry's own hit: exported as it is
    }

    if (nOption == snc_WholeEntryAgain) {
        // The whole entry again, the hit's group first (the last one when the term repeats).
        MSXML2::IXMLDOMNodePtr xoHitGroup;
        for (long i = 0; i < nGroups; ++i) {
            MSXML2::IXMLDOMNodePtr xoGroup = xoGroups->Getitem(i);
            if (engine_typeset::b_SameTerm(engine_typeset::co_TermOfGroup(xoGroup), coHitTerm)) {
                xoHitGroup = xoGroup;
            }
        }
        if (xoHitGroup) {
            MSXML2::IXMLDOMNodePtr xoLanguageGroup = xoHitGroup->GetparentNode();
            xoLanguageGroup->removeChild(xoHitGroup);
            xoLanguageGroup->insertBefore(xoHitGroup, xo_FirstTermPlace(xoLanguageGroup));
        }
        return FALSE;
    }

    // A cross-reference entry: the hit's term alone, then a reference for each other term
    // (option 2: one reference, to the first term).
    const _bstr_t bstrTermGroup = bstr_Query(CQ_Variables::sco_TermGrp());
    const _bstr_t bstrTerm = bstr_Query(CQ_Variables::sco_Term());
    bool bReferenceMade = false;
    for (long i = 0; i < nGroups; ++i) {
        MSXML2::IXMLDOMNodePtr xoGroup = xoGroups->Getitem(i);
        MSXML2::IXMLDOMNodePtr xoLanguageGroup = xoGroup->GetparentNode();
        const CQ_UString coTerm = engine_typeset::co_TermOfGroup(xoGroup);
        MSXML2::IXMLDOMElementPtr xoNewGroup = xoEntry->createElement(bstrTermGroup);
        if (engine_typeset::b_SameTerm(coTerm, coHitTerm)) {
            MSXML2::IXMLDOMElementPtr xoTerm = xoEntry->createElement(bstrTerm);
            xoTerm->Puttext(engine_dom::bstr_FromString(coTerm));
            xoNewGroup->appendChild(xoTerm);
            xoLanguageGroup->insertBefore(xoNewGroup, xo_FirstTermPlace(xoLanguageGroup));
        } else if (!(nOption == snc_FirstTermOnly && bReferenceMade)) {
            MSXML2::IXMLDOMElementPtr xoReference = xoEntry->createElement(_bstr_t(u"ex-xref"));
            xoReference->setAttribute(_bstr_t(u"Tlink"), _variant_t(u""));
            xoReference->Puttext(
                engine_dom::bstr_FromString(nOption == snc_FirstTermOnly ? coFirstTerm : coTerm));
            xoNewGroup->appendChild(xoReference);
            xoLanguageGroup->appendChild(xoNewGroup);
            bReferenceMade = true;
        }
        xoLanguageGroup->removeChild(xoGroup);
    }
    return TRUE;
}
