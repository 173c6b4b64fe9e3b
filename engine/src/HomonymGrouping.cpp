// Homonym grouping of index-sorted custom runs: consecutive entries under the same head term
// are merged into the pending entry, their readings numbered when the definition asks for it.
#include <engine/CQ_Kernel.h>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"
#include "EngineStrings.h"
#include "TypesettingSupport.h"

using engine_typeset::bstr_Query;

long CQ_Kernel::sn_EntryNumberOf(const MSXML2::IXMLDOMNodePtr& xoEntry) {
    MSXML2::IXMLDOMNodePtr xoConcept =
        xoEntry ? xoEntry->selectSingleNode(bstr_Query(CQ_Variables::sco_Concept()))
                : MSXML2::IXMLDOMNodePtr();
    return xoConcept ? sn_ReadEntryNumber(xoConcept->Gettext()) : 0;
}

BOOL CQ_Kernel::b_WritePendingEntry() {
    if (!engine_dom::b_HasDocumentElement(m_xoPendingEntry)) {
        return TRUE;
    }
    try {
        if (m_xoPendingGroup) {
            // Read as the merged texts are, so the article is written as they would write it.
            MSXML2::IXMLDOMDocument2Ptr xoMerged =
                engine_typeset::xo_ParseEntry(m_xoPendingGroup->GetXml());
            engine_typeset::xo_Root(xoMerged);
            v_WriteEntry(FALSE, xoMerged->Getxml());
        } else if (m_pPendingAlone) {
            const std::shared_ptr<CQ_PreparedEntry> pAlone = std::move(m_pPendingAlone);
            if (pAlone->oError && b_IsCancel(*pAlone->oError)) {
                throw *pAlone->oError;
            }
            v_WriteOutput(*pAlone);
        } else {
            v_WriteEntry(FALSE, m_xoPendingEntry->Getxml());
        }
    } catch (const _com_error& error) {
        if (b_EndsTheRun(error)) {
            throw;
        }
        if (b_IsCancel(error)) {
            // Not written when the run ends either: the export stops before this entry.
            m_xoPendingEntry = engine_dom::xo_CreateDocument();
            m_xoPendingGroup = nullptr;
            m_pPendingAlone = nullptr;
            m_anPendingEntries.clear();
            return FALSE;
        }
        for (long nEntry : m_anPendingEntries) {
            v_DropEntry(nEntry, error);
        }
    }
    return TRUE;
}

void CQ_Kernel::v_BeginPendingEntry(const MSXML2::IXMLDOMElementPtr& xoEntry) {
    m_xoPendingEntry->loadXML(xoEntry->Getxml());
    m_xoPendingGroup = nullptr;
    m_pPendingAlone = nullptr;
    m_anPendingEntries.assign(1, sn_EntryNumberOf(xoEntry));
}

void CQ_Kernel::v_PrepareAlone(CQ_EntryThreadContext& coContext,
                               const MSXML2::IXMLDOMDocument2Ptr& xoEntry,
                               CQ_PreparedEntry& coPrepared) {
    try {
        // The texts the pending entry goes through: loaded as it opens its group, and handed
        // to the writer as it is written.
        MSXML2::IXMLDOMDocument2Ptr xoPending = engine_dom::xo_CreateDocument();
        xoPending->loadXML(xoEntry->GetdocumentElement()->Getxml());
        const _bstr_t bstrPendingXml = xoPending->Getxml();
        MSXML2::IXMLDOMDocument2Ptr xoArticle = engine_dom::xo_CreateDocument();
        xoArticle->Putasync(VARIANT_FALSE);
        if (xoArticle->loadXML(bstrPendingXml) != VARIANT_TRUE) {
            _com_issue_error(E_FAIL);
        }
        v_PrepareOutput(coContext, FALSE, xoArticle, &bstrPendingXml, coPrepared);
    } catch (const _com_error& error) {
        coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_Failed;
        coPrepared.oError = error;
    }
}

BOOL CQ_Kernel::b_MergeHomonym(MSXML2::IXMLDOMElementPtr xoEntry, const CQ_UString& coHeadTerm) {
    if (!engine_dom::b_HasDocumentElement(m_xoPendingEntry)) {
        v_BeginPendingEntry(xoEntry);
        m_coRun.g_nHomonymNumber = 1;
        return TRUE;
    }

    CQ_UString coLanguage;
    CQ_UString coLocale;
    m_pExportData->b_GetSortLang(&coLanguage, &coLocale);
    const CQ_UString coQuery = CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(coLanguage, coLocale);
    MSXML2::IXMLDOMNodePtr xoPendingHead =
        m_xoPendingEntry->GetdocumentElement()->selectSingleNode(bstr_Query(coQuery));
    // A pending entry without a head term is nobody's homonym. Taking it for an error instead
    // would drop every later entry of the run, since the pending entry would never change.
    if (!xoPendingHead || !engine_typeset::b_SameTerm(
                              coHeadTerm, engine_dom::co_FromBstr(xoPendingHead->Gettext()))) {
        return FALSE;
    }

    // The pending entry's text is needed only while no group holds it: a group merges each
    // reading into what it holds, so a group of n readings costs n merges of one reading.
    const LXC::ILxConceptGroupsPtr xoGroups =
        m_xoPendingGroup ? LXC::ILxConceptGroupsPtr() : LXC::ILxConceptGroupsPtr(m_xoKernel);
    CQ_UString coEntryXml = engine_dom::co_FromBstr(xoEntry->Getxml());
    CQ_UString coPendingXml;
    if (!m_xoPendingGroup) {
        coPendingXml = engine_dom::co_FromBstr(m_xoPendingEntry->Getxml());
    }
    if (m_pExportData->b_GetHomonyms()) {
        v_NumberHomonym(coEntryXml, m_coRun.g_nHomonymNumber, coLanguage, coHeadTerm);
        if (m_coRun.g_nHomonymNumber == 2 && !m_xoPendingGroup) {
            // The group's first reading gets its number when the second one arrives.
            v_NumberHomonym(coPendingXml, 1, coLanguage, coHeadTerm);
        }
    }

    const _bstr_t bstrMergeInfo = m_xoTermbase->GetMergeInfo();
    // A group made for a merge that fails is not kept: the pending entry stays as it was.
    LXC::ILxConceptGroupPtr xoGroup = m_xoPendingGroup;
    if (xoGroups) {
        xoGroup = xoGroups->BeginConceptGroup(engine_dom::bstr_FromString(coPendingXml));
    }
    if (xoGroup) {
        xoGroup->MergeConcept(bstrMergeInfo, engine_dom::bstr_FromString(coEntryXml));
        m_xoPendingGroup = xoGroup;
        m_anPendingEntries.push_back(sn_EntryNumberOf(xoEntry));
        return TRUE;
    }
    const _bstr_t bstrMerged =
        m_xoKernel->MergeConcept(bstrMergeInfo, engine_dom::bstr_FromString(coEntryXml),
                                 engine_dom::bstr_FromString(coPendingXml));
    // The merged entry replaces the pending one only when it is an entry: loading a broken
    // answer into the pending document would empty it and lose the whole group.
    MSXML2::IXMLDOMDocument2Ptr xoMerged = engine_typeset::xo_ParseEntry(bstrMerged);
    engine_typeset::xo_Root(xoMerged);
    m_xoPendingEntry = xoMerged;
    m_anPendingEntries.push_back(sn_EntryNumberOf(xoEntry));
    return TRUE;
}

void CQ_Kernel::v_NumberHomonym(CQ_UString& coEntryXml, int nNumber, const CQ_UString& coLanguage,
                                const CQ_UString& coHeadTerm) {
    MSXML2::IXMLDOMDocument2Ptr xoEntry =
        engine_typeset::xo_ParseEntry(engine_dom::bstr_FromString(coEntryXml));

    CQ_UString coBefore = m_pExportData->co_GetBeforeHomonyms();
    CQ_UString coAfter = m_pExportData->co_GetAfterHomonyms();
    CQ_Util::sv_AnalyzeString(coBefore);
    CQ_Util::sv_AnalyzeString(coAfter);

    auto v_Prefix = [&](const MSXML2::IXMLDOMNodePtr& xoElement) {
        CQ_UString coText;
        coText.v_Format(u"%s%d%s%s", coBefore, nNumber, coAfter,
                        engine_dom::co_FromBstr(xoElement->Gettext()));
        xoElement->Puttext(engine_dom::bstr_FromString(coText));
    };

    MSXML2::IXMLDOMNodeListPtr xoFields = xoEntry->selectNodes(_bstr_t(u"//descripGrp/descrip"));
    const long nFields = xoFields->Getlength();
    for (long i = 0; i < nFields; ++i) {
        v_Prefix(xoFields->Getitem(i));
    }

    // The head term stays unnumbered in its own language; the same text in another language
    // is a reading's term like any other.
    CQ_UString coLanguageTest(u"language[@type = ");
    coLanguageTest.v_Append(CQ_Util::sco_XPathLiteral(coLanguage.vw_Get()));
    coLanguageTest.v_Append(u"]");
    const _bstr_t bstrLanguageTest = bstr_Query(coLanguageTest);

    MSXML2::IXMLDOMNodeListPtr xoTerms = xoEntry->selectNodes(_bstr_t(u"//termGrp/term"));
    const long nTerms = xoTerms->Getlength();
    for (long i = 0; i < nTerms; ++i) {
        MSXML2::IXMLDOMNodePtr xoTerm = xoTerms->Getitem(i);
        if (engine_typeset::b_SameTerm(engine_dom::co_FromBstr(xoTerm->Gettext()), coHeadTerm)) {
            MSXML2::IXMLDOMNodePtr xoLanguageGroup = xoTerm->GetparentNode()->GetparentNode();
            if (xoLanguageGroup && xoLanguageGroup->selectSingleNode(bstrLanguageTest)) {
                continue;
            }
        }
        v_Prefix(xoTerm);
    }

    coEntryXml = engine_dom::co_FromBstr(engine_typeset::xo_Root(xoEntry)->Getxml());
}
