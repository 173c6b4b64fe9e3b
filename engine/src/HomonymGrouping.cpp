// Homonym grouping of index-sorted custom runs: consecutive entries under the same head term
// are merged into the pending entry, their readings numbered when the definition asks for it.
#include <engine/CQ_Kernel.h>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "CQ_OutputQueue.h"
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

BOOL CQ_Kernel::b_StylesheetMakesArticle() const {
    // The order stage runs on every article, and either stage's output replaces the text.
    return b_IsOrderXslLoaded() || b_IsTextXslLoaded();
}

BOOL CQ_Kernel::b_WritePendingEntry() {
    if (rco_GetOutputQueue().b_IsCut()) {
        return FALSE;  // given up with the article the cancel cut, as everything after it
    }
    if (!engine_dom::b_HasDocumentElement(m_xoPendingEntry)) {
        return TRUE;
    }
    try {
        if (m_xoPendingGroup) {
            _bstr_t bstrMerged = m_xoPendingGroup->GetXml();
            // The group's document goes before the article's is made, and the group's text as
            // soon as it is read where only the stylesheets read the article: a long group's
            // are large.
            m_xoPendingGroup = nullptr;
            if (b_StylesheetMakesArticle()) {
                v_QueueArticle(
                    [this, bstrMerged = std::move(bstrMerged)](
                        CQ_EntryThreadContext& coContext, CQ_PreparedEntry& coPrepared) mutable {
                        MSXML2::IXMLDOMDocument2Ptr xoArticle =
                            engine_dom::xo_LoadEntryOrRaise(bstrMerged);
                        bstrMerged = _bstr_t();
                        v_PrepareOutput(coContext, FALSE, xoArticle, nullptr, coPrepared);
                    },
                    m_anPendingEntries);
            } else {
                // Written as its text: as the merged texts would write it.
                MSXML2::IXMLDOMDocument2Ptr xoMerged = engine_typeset::xo_ParseEntry(bstrMerged);
                engine_typeset::xo_Root(xoMerged);
                v_WriteEntry(FALSE, xoMerged->Getxml());
            }
        } else if (m_pPendingAlone) {
            v_WriteInOrder([this, pAlone = std::move(m_pPendingAlone),
                            anEntries = m_anPendingEntries](CQ_PreparedEntry*) {
                return b_WriteArticle(*pAlone, anEntries) != FALSE;
            });
        } else {
            v_WriteEntry(FALSE, m_xoPendingEntry->Getxml());
        }
    } catch (const _com_error& error) {
        if (b_EndsTheRun(error)) {
            throw;
        }
        if (b_IsCancel(error)) {
            // Not written when the run ends either: the export stops before this entry.
            v_GiveUpPendingEntry();
            return FALSE;
        }
        for (long nEntry : m_anPendingEntries) {
            v_DropEntry(nEntry, error);
        }
    }
    return !rco_GetOutputQueue().b_IsCut();
}

void CQ_Kernel::v_GiveUpPendingEntry() {
    m_xoPendingEntry = engine_dom::xo_CreateDocument();
    m_xoPendingGroup = nullptr;
    m_pPendingAlone = nullptr;
    m_anPendingEntries.clear();
}

void CQ_Kernel::v_BeginPendingEntry(const MSXML2::IXMLDOMElementPtr& xoEntry,
                                    const CQ_PreparedEntry* pPrepared) {
    if (pPrepared != nullptr && pPrepared->pAlone && pPrepared->pAlone->xoEntry) {
        m_xoPendingEntry = pPrepared->pAlone->xoEntry;
    } else {
        m_xoPendingEntry = engine_dom::xo_CreateDocument();
        m_xoPendingEntry->loadXML(xoEntry->Getxml());
    }
    m_xoPendingGroup = nullptr;
    m_pPendingAlone = nullptr;
    m_anPendingEntries.assign(1, pPrepared != nullptr && pPrepared->bHeadFound
                                     ? pPrepared->nEntryNumber
                                     : sn_EntryNumberOf(xoEntry));
}

void CQ_Kernel::v_PrepareAlone(CQ_EntryThreadContext& coContext,
                               const MSXML2::IXMLDOMDocument2Ptr& xoEntry,
                               CQ_PreparedEntry& coPrepared) {
    try {
        // The entry read again from its text, as the pending entry loads it; without a
        // stylesheet the article is that document's text, as the pending entry hands it on.
        const _bstr_t bstrEntryXml = xoEntry->GetdocumentElement()->Getxml();
        MSXML2::IXMLDOMDocument2Ptr xoArticle = engine_dom::xo_LoadEntryOrRaise(bstrEntryXml);
        // The pending entry, should this entry open a group, loaded here and not on the run's
        // thread; the stylesheets may change the article's own document.
        coPrepared.xoEntry = engine_dom::xo_CreateDocument();
        coPrepared.xoEntry->loadXML(bstrEntryXml);
        if (b_StylesheetMakesArticle()) {
            v_PrepareOutput(coContext, FALSE, xoArticle, nullptr, coPrepared);
        } else {
            const _bstr_t bstrPendingXml = xoArticle->Getxml();
            v_PrepareOutput(coContext, FALSE, xoArticle, &bstrPendingXml, coPrepared);
        }
    } catch (const _com_error& error) {
        coPrepared.v_Fail(error);
    }
}

std::optional<CQ_UString> CQ_Kernel::o_GroupHeadOf(const MSXML2::IXMLDOMElementPtr& xoEntry) {
    CQ_UString coLanguage;
    CQ_UString coLocale;
    m_pExportData->b_GetSortLang(&coLanguage, &coLocale);
    const CQ_UString coQuery = CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(coLanguage, coLocale);
    MSXML2::IXMLDOMNodePtr xoHead = xoEntry->selectSingleNode(bstr_Query(coQuery));
    if (!xoHead) {
        return std::nullopt;
    }
    return engine_dom::co_FromBstr(xoHead->Gettext());
}

void CQ_Kernel::v_NotePendingHead(const CQ_PreparedEntry& coPrepared) {
    // Whichever entry the run's thread makes the pending entry next, its number tells.
    m_oPendingHead.reset();
    if (coPrepared.bHeadFound) {
        m_oPendingHead = CQ_KnownHead{coPrepared.nEntryNumber, coPrepared.oGroupHead};
    }
}

void CQ_Kernel::v_PrepareReading(const MSXML2::IXMLDOMDocument2Ptr& xoEntry,
                                 const CQ_EntryTask& coTask, CQ_PreparedEntry& coPrepared) {
    try {
        if (!m_pExportData->b_GetHomonyms()) {
            coPrepared.oReadingXml = xoEntry->GetdocumentElement()->Getxml();
            return;
        }
        // Numbered in a copy: the entry itself opens a group when the guess is wrong.
        CQ_UString coLanguage;
        CQ_UString coLocale;
        m_pExportData->b_GetSortLang(&coLanguage, &coLocale);
        MSXML2::IXMLDOMDocument2Ptr xoReading =
            engine_typeset::xo_ParseEntry(xoEntry->GetdocumentElement()->Getxml());
        v_NumberHomonym(xoReading, coTask.nLikelyNumber, coLanguage, coTask.coHitTerm);
        coPrepared.oReadingXml = engine_typeset::xo_Root(xoReading)->Getxml();
        coPrepared.nReadingNumber = coTask.nLikelyNumber;
    } catch (const _com_error&) {
        // The run's thread makes the text, and meets the error itself.
        coPrepared.oReadingXml.reset();
    }
}

BOOL CQ_Kernel::b_MergeHomonym(MSXML2::IXMLDOMElementPtr xoEntry, const CQ_UString& coHeadTerm,
                               const CQ_PreparedEntry& coPrepared) {
    if (!engine_dom::b_HasDocumentElement(m_xoPendingEntry)) {
        v_BeginPendingEntry(xoEntry);
        v_NotePendingHead(coPrepared);
        m_coRun.g_nHomonymNumber = 1;
        return TRUE;
    }

    CQ_UString coLanguage;
    CQ_UString coLocale;
    m_pExportData->b_GetSortLang(&coLanguage, &coLocale);
    // An open group's pending entry is its first reading, as it was when the group began.
    CQ_UString coPendingHead = m_coPendingGroupHead;
    if (!m_xoPendingGroup) {
        const bool bKnown = m_oPendingHead && m_anPendingEntries.size() == 1 &&
                            m_anPendingEntries.front() == m_oPendingHead->nEntry;
        const std::optional<CQ_UString> oPendingHead =
            bKnown ? m_oPendingHead->oHead : o_GroupHeadOf(m_xoPendingEntry->GetdocumentElement());
        // A pending entry without a head term is nobody's homonym. Taking it for an error
        // instead would drop every later entry of the run, since the pending entry would never
        // change.
        if (!oPendingHead) {
            v_NotePendingHead(coPrepared);
            return FALSE;
        }
        coPendingHead = *oPendingHead;
    }
    if (!engine_typeset::b_SameTerm(coHeadTerm, coPendingHead)) {
        v_NotePendingHead(coPrepared);
        return FALSE;
    }

    // The pending entry's text is needed only while no group holds it: a group merges each
    // reading into what it holds, so a group of n readings costs n merges of one reading.
    // The reading's text made on the pool serves when its number is the one it has here;
    // otherwise the reading is numbered in its own document, which nothing reads after this.
    const long nEntryNumber =
        coPrepared.bHeadFound ? coPrepared.nEntryNumber : sn_EntryNumberOf(xoEntry);
    const BOOL bNumber = m_pExportData->b_GetHomonyms();
    _bstr_t bstrEntryXml;
    if (coPrepared.oReadingXml &&
        (!bNumber || coPrepared.nReadingNumber == m_coRun.g_nHomonymNumber)) {
        bstrEntryXml = *coPrepared.oReadingXml;
    } else {
        if (bNumber) {
            v_NumberHomonym(xoEntry, m_coRun.g_nHomonymNumber, coLanguage, coHeadTerm);
        }
        bstrEntryXml = xoEntry->Getxml();
    }
    _bstr_t bstrPendingXml;
    if (!m_xoPendingGroup) {
        if (bNumber && m_coRun.g_nHomonymNumber == 2) {
            // The group's first reading gets its number when the second one arrives; the
            // pending entry itself stays unnumbered, should the merge fail.
            MSXML2::IXMLDOMDocument2Ptr xoPending =
                engine_typeset::xo_ParseEntry(m_xoPendingEntry->Getxml());
            v_NumberHomonym(xoPending, 1, coLanguage, coHeadTerm);
            bstrPendingXml = engine_typeset::xo_Root(xoPending)->Getxml();
        } else {
            bstrPendingXml = m_xoPendingEntry->Getxml();
        }
    }

    if (m_xoPendingGroup) {
        m_xoPendingGroup->MergeConcept(m_bstrPendingMergeInfo, bstrEntryXml);
        m_anPendingEntries.push_back(nEntryNumber);
        return TRUE;
    }
    const _bstr_t bstrMergeInfo = m_xoTermbase->GetMergeInfo();
    // A group made for a merge that fails is not kept: the pending entry stays as it was.
    if (const LXC::ILxConceptGroupsPtr xoGroups(m_xoKernel); xoGroups) {
        LXC::ILxConceptGroupPtr xoGroup = xoGroups->BeginConceptGroup(bstrPendingXml);
        if (xoGroup) {
            xoGroup->MergeConcept(bstrMergeInfo, bstrEntryXml);
            m_xoPendingGroup = xoGroup;
            m_coPendingGroupHead = coPendingHead;
            m_bstrPendingMergeInfo = bstrMergeInfo;
            m_anPendingEntries.push_back(nEntryNumber);
            return TRUE;
        }
    }
    const _bstr_t bstrMerged =
        m_xoKernel->MergeConcept(bstrMergeInfo, bstrEntryXml, bstrPendingXml);
    // The merged entry replaces the pending one only when it is an entry: loading a broken
    // answer into the pending document would empty it and lose the whole group.
    MSXML2::IXMLDOMDocument2Ptr xoMerged = engine_typeset::xo_ParseEntry(bstrMerged);
    engine_typeset::xo_Root(xoMerged);
    m_xoPendingEntry = xoMerged;
    m_anPendingEntries.push_back(nEntryNumber);
    return TRUE;
}

void CQ_Kernel::v_NumberHomonym(const MSXML2::IXMLDOMNodePtr& xoEntry, int nNumber,
                                const CQ_UString& coLanguage, const CQ_UString& coHeadTerm) {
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
}

void CQ_Kernel::v_MarkLikelyReadings(std::vector<CQ_EntryTask>& aoTasks) {
    // Only a guess: an entry marked wrongly still gets its article, made when it is written.
    const std::size_t nTasks = aoTasks.size();
    for (std::size_t i = 0; i < nTasks; ++i) {
        CQ_EntryTask& coTask = aoTasks[i];
        const CQ_UString* pPrevious =
            i > 0 ? &aoTasks[i - 1].coHitTerm : (m_oLastHitTerm ? &*m_oLastHitTerm : nullptr);
        const int nPreviousRun = i > 0 ? aoTasks[i - 1].nLikelyNumber : m_nLastHitRun;
        const CQ_UString* pNext = i + 1 < nTasks ? &aoTasks[i + 1].coHitTerm : nullptr;
        const bool bAfterSame =
            pPrevious != nullptr && engine_typeset::b_SameTerm(*pPrevious, coTask.coHitTerm);
        coTask.nLikelyNumber = bAfterSame ? nPreviousRun + 1 : 1;
        coTask.bLikelyReading = bAfterSame || (pNext != nullptr && engine_typeset::b_SameTerm(
                                                                       *pNext, coTask.coHitTerm));
    }
    if (nTasks > 0) {
        m_oLastHitTerm = aoTasks.back().coHitTerm;
        m_nLastHitRun = aoTasks.back().nLikelyNumber;
    }
}
