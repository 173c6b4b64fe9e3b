// The entry loop: one batch of entry identifiers, entry by entry, from the termbase to the
// export file writer.
#include <engine/CQ_Kernel.h>

#include <cstdint>
#include <limits>
#include <vector>

#include <definition/CQ_ExportData.h>

#include "CQ_EntryClasses.h"
#include "CQ_ExportLog.h"
#include "CQ_ExportTarget.h"
#include "CQ_OutputQueue.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"
#include "EngineStrings.h"

namespace {

constexpr long snc_NoFilter = -1;
constexpr short snc_AllLanguages = -1;

}  // namespace

long CQ_Kernel::sn_ReadEntryNumber(const _bstr_t& bstrText) {
    // Optional leading white space, an optional sign, then digits up to the first other
    // character; no digits give 0.
    const char16_t* p = static_cast<const char16_t*>(bstrText);
    if (p == nullptr) {
        return 0;
    }
    while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n' || *p == u'\v' || *p == u'\f') {
        ++p;
    }
    bool bNegative = false;
    if (*p == u'+' || *p == u'-') {
        bNegative = *p == u'-';
        ++p;
    }
    // Read at the full width of an entry number: a termbase made elsewhere may number its
    // entries beyond 32 bits, and a number cut short would ask for the same batch again.
    constexpr long nMax = std::numeric_limits<long>::max();
    long nValue = 0;
    while (*p >= u'0' && *p <= u'9') {
        const long nDigit = *p - u'0';
        nValue = nValue > (nMax - nDigit) / 10 ? nMax : nValue * 10 + nDigit;
        ++p;
    }
    return bNegative ? -nValue : nValue;
}

void CQ_Kernel::v_RunBatch() {
    // Set-up of the batch. Errors here are not an entry's: they end the run.
    ILxTermbasePtr xoTermbase;
    HRESULT hr = m_xoGlobalInterfaceTable->GetInterfaceFromGlobal(
        m_nTermbaseCookie, lxcom::uuidof<ILxTermbase>(), reinterpret_cast<void**>(&xoTermbase));
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }

    MSXML2::IXMLDOMNodeListPtr xoNodes =
        m_xoIdList->GetdocumentElement()->selectNodes(_bstr_t(u"cid"));

    if (!m_pEntryClasses->b_IsLoaded()) {
        m_pEntryClasses->v_Load(xoTermbase->GetEntryClassList(m_bstrTermbaseName));
    }

    const long nFilterId = m_pExportData->i_GetActiveFilterID();
    CQ_BatchFlags coFlags;
    coFlags.bFilterSet = nFilterId != snc_NoFilter;
    coFlags.bSortedCustom = b_IsSortedCustomRun();
    coFlags.bEncloseSynonyms = m_pExportData->b_GetEncloseSynonyms();
    coFlags.bEncloseHomonyms = m_pExportData->b_GetEncloseHomonyms();
    coFlags.nReExportOption = m_pExportData->i_GetReExportOption();
    m_coFilterMatch.v_Init(xoTermbase, m_bstrTermbaseName, nFilterId, m_coSourceLang,
                           m_coTargetLang, coFlags.bSortedCustom);

    const unsigned nTotal = static_cast<unsigned>(m_nTotal);
    const unsigned nStep = nTotal > 1000 ? nTotal * 10u / 1000u : 0u;

    // The batch as the entries' steps need it, read here once: the id list is this thread's.
    const long nNodes = xoNodes->Getlength();
    std::vector<CQ_EntryTask> aoTasks(static_cast<std::size_t>(nNodes));
    for (long i = 0; i < nNodes; ++i) {
        MSXML2::IXMLDOMNodePtr xoNode = xoNodes->Getitem(i);
        CQ_EntryTask& coTask = aoTasks[static_cast<std::size_t>(i)];
        coTask.nEntry = sn_ReadEntryNumber(xoNode->Gettext());
        if (coFlags.bSortedCustom) {
            coTask.coHitTerm = engine_dom::co_GetAttribute(xoNode, u"term");
        }
    }
    if (coFlags.bSortedCustom && coFlags.bEncloseHomonyms) {
        v_MarkLikelyReadings(aoTasks);
    }

    m_pRunContext->xoTermbase = xoTermbase;
    if (b_WorksOnPool()) {
        v_RunEntriesOnPool(aoTasks, coFlags, nStep);
    } else {
        v_RunEntriesHere(aoTasks, coFlags, nStep);
    }

    v_EndRun(xoTermbase, m_pEventProcessor);
}

void CQ_Kernel::v_RunEntriesHere(const std::vector<CQ_EntryTask>& aoTasks,
                                 const CQ_BatchFlags& coFlags, unsigned nStep) {
    for (const CQ_EntryTask& coTask : aoTasks) {
        v_HoldAtEntryBoundary();
        if (m_coRun.g_bCancel) {
            break;
        }
        if (coTask.nEntry == 0) {
            continue;  // not counted, reported or written
        }
        v_ReportProgress(nStep);
        CQ_PreparedEntry coPrepared;
        v_PrepareEntry(*m_pRunContext, coTask, coFlags, coPrepared);
        v_FinishEntry(coTask, coPrepared);
    }
}

void CQ_Kernel::v_ReportProgress(unsigned nStep) {
    ++m_nProcessed;
    const auto nProcessed = static_cast<std::uint32_t>(m_nProcessed);
    const auto nTotal = static_cast<std::uint32_t>(m_nTotal);
    // A total of 0 (an index that counts no terms but still gives hits) would divide by zero.
    const int nPercent =
        nTotal == 0 ? 100 : static_cast<int>(static_cast<double>(nProcessed) / nTotal * 100.0);
    vv_Speak(nullptr, ec_MsgProgress, nPercent);

    if (m_pEventProcessor == nullptr) {
        return;
    }
    // The step counts the entries of the whole run, not of one batch: with a total above 10,000
    // the step exceeds the 100 entries of a batch, and a per-batch count would never reach it,
    // leaving the host without progress events and without a way to cancel.
    const bool bCall = nStep == 0 || nProcessed % nStep == 0;
    if (bCall && !b_CallProgress(nPercent)) {
        // This entry is still written, unless its transformation outlasts another interval; the
        // loop stops before the next.
        m_coRun.g_bCancel = TRUE;
    }
}

void CQ_Kernel::v_PrepareEntry(CQ_EntryThreadContext& coContext, const CQ_EntryTask& coTask,
                               const CQ_BatchFlags& coFlags, CQ_PreparedEntry& coPrepared) {
    try {
        if (coContext.oFailure) {
            throw *coContext.oFailure;
        }
        _bstr_t bstrEntry =
            coContext.xoTermbase->GetEntry(m_bstrTermbaseName, coTask.nEntry, snc_AllLanguages, 0);
        if (coFlags.bFilterSet && !b_PassFilter(coTask, coFlags, bstrEntry, coPrepared)) {
            return;
        }
        MSXML2::IXMLDOMDocument2Ptr xoEntry = xo_CleanEntry(bstrEntry, coPrepared);
        BOOL bSkipOrder = FALSE;
        if (coFlags.bSortedCustom &&
            !b_TypesetSortedEntry(coContext, coTask, coFlags, xoEntry, bSkipOrder, coPrepared)) {
            return;
        }
        if (!engine_dom::b_HasDocumentElement(xoEntry)) {
            engine_strings::v_RaiseEntryNotParsed(xoEntry);
        }
        v_PrepareOutput(coContext, bSkipOrder, xoEntry, nullptr, coPrepared);
    } catch (const _com_error& error) {
        coPrepared.v_Fail(error);
    }
}

BOOL CQ_Kernel::b_PassFilter(const CQ_EntryTask& coTask, const CQ_BatchFlags& coFlags,
                             _bstr_t& bstrEntry, CQ_PreparedEntry& coPrepared) {
    CQ_UString coEntry = engine_dom::co_FromBstr(bstrEntry);
    if (!coFlags.bSortedCustom) {
        if (!m_coFilterMatch.b_Match(coEntry)) {
            coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_OmittedByFilter;
            return FALSE;
        }
        return TRUE;
    }
    int nCount = 0;
    BOOL bFirst = TRUE;
    CQ_UString coTest =
        sco_PrepareFilterTest(m_coSourceLang, coTask.coHitTerm, coEntry, nCount, bFirst);
    if (!m_coFilterMatch.b_Match(coTest)) {
        coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_OmittedByFilter;
        return FALSE;
    }
    if (!coFlags.bEncloseSynonyms && !bFirst) {
        return FALSE;
    }
    if (static_cast<unsigned>(nCount) > 1) {
        bstrEntry = engine_dom::bstr_FromString(sco_FilterSynonyms(coEntry, m_coSourceLang, this));
    }
    return TRUE;
}

MSXML2::IXMLDOMDocument2Ptr CQ_Kernel::xo_CleanEntry(const _bstr_t& bstrEntry,
                                                     CQ_PreparedEntry& coPrepared) {
    // The entry-class step puts a name into a text, never an attribute, so the attributes
    // the fetched text can hold are those of the entry as it goes on.
    unsigned nAttributes = engine_dom::n_MayHaveAttributes(bstrEntry);
    MSXML2::IXMLDOMDocument2Ptr xoEntry = xo_ResolveEntryClass(bstrEntry, *m_pEntryClasses);

    const BOOL bOrderXsl = b_IsOrderXslLoaded();
    // An entry that refers to no media file needs no media export, nor the text of it that
    // the kernel object's interface takes.
    if (!bOrderXsl && (nAttributes & engine_dom::snc_MediaAttribute) != 0) {
        const _bstr_t bstrResolved = xoEntry->GetdocumentElement()->Getxml();
        const _bstr_t bstrExported = v_ExportMultimedia(bstrResolved, coPrepared);
        // An answer other than the text given is the entry from now on.
        if (!engine_dom::b_SameText(bstrExported, bstrResolved)) {
            xoEntry = engine_dom::xo_CreateDocument();
            xoEntry->Putasync(VARIANT_FALSE);
            xoEntry->loadXML(bstrExported);
            nAttributes = engine_dom::n_MayHaveAttributes(bstrExported);
        }
    }

    if (!b_IsRtfMode() && (nAttributes & engine_dom::snc_InternalAttributes) != 0) {
        v_RemoveInternalAttributes(xoEntry);
    }
    if (!bOrderXsl && (nAttributes & engine_dom::snc_MediaAttribute) != 0) {
        v_RemoveMultimediaAttributes(xoEntry);
    }
    return xoEntry;
}

BOOL CQ_Kernel::b_TypesetSortedEntry(CQ_EntryThreadContext& coContext, const CQ_EntryTask& coTask,
                                     const CQ_BatchFlags& coFlags,
                                     MSXML2::IXMLDOMDocument2Ptr& xoEntry, BOOL& bSkipOrder,
                                     CQ_PreparedEntry& coPrepared) {
    if (coFlags.bEncloseSynonyms) {
        bSkipOrder = b_ReExportSynonym(xoEntry, coFlags.nReExportOption, coTask.coHitTerm);
    } else if (!coFlags.bFilterSet && !b_IsFirstTerm(xoEntry, coTask.coHitTerm)) {
        return FALSE;
    }
    if (!coFlags.bEncloseHomonyms) {
        return TRUE;
    }
    if (!engine_dom::b_HasDocumentElement(xoEntry)) {
        _com_issue_error(E_POINTER);
    }
    // Grouping depends on the entries before it: the run's thread does it, and makes the
    // article of one reading itself where none was made here.
    coPrepared.xoEntry = xoEntry;
    coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_Grouped;
    try {
        MSXML2::IXMLDOMElementPtr xoRoot = xoEntry->GetdocumentElement();
        coPrepared.oGroupHead = o_GroupHeadOf(xoRoot);
        coPrepared.nEntryNumber = sn_EntryNumberOf(xoRoot);
        coPrepared.bHeadFound = true;
    } catch (const _com_error&) {
        // The run's thread looks for it, and meets the error itself.
    }
    if (!coTask.bLikelyReading) {
        coPrepared.pAlone = std::make_shared<CQ_PreparedEntry>();
        v_PrepareAlone(coContext, xoEntry, *coPrepared.pAlone);
    } else if (coTask.nLikelyNumber > 1) {
        v_PrepareReading(xoEntry, coTask, coPrepared);
    }
    return FALSE;
}

void CQ_Kernel::v_FinishEntry(const CQ_EntryTask& coTask, CQ_PreparedEntry& coPrepared) {
    using et_Outcome = CQ_PreparedEntry::et_Outcome;
    if (coPrepared.oError && b_IsCancel(*coPrepared.oError)) {
        return;  // the export stops before this entry: nothing of it is written or logged
    }
    const long nEntry = coTask.nEntry;
    if (coPrepared.eOutcome != et_Outcome::ec_Grouped) {
        if (!m_pOutputQueue || m_pOutputQueue->b_IsEmpty()) {
            v_WriteEntryResult(nEntry, coPrepared);
        } else {
            // Behind an article still in work.
            v_WriteInOrder([this, nEntry,
                            pPrepared = std::make_shared<CQ_PreparedEntry>(std::move(coPrepared))](
                               CQ_PreparedEntry*) {
                v_WriteEntryResult(nEntry, *pPrepared);
                return true;
            });
        }
        return;
    }
    try {
        if (coPrepared.bMediaLeftOut) {
            v_WriteInOrder([this](CQ_PreparedEntry*) {
                v_NoteMediaLeftOut(true);
                return true;
            });
        }
        MSXML2::IXMLDOMElementPtr xoRoot = coPrepared.xoEntry->GetdocumentElement();
        const bool bGroupOpen = engine_dom::b_HasDocumentElement(m_xoPendingEntry);
        if (!b_MergeHomonym(xoRoot, coTask.coHitTerm, coPrepared)) {
            // An article that cannot be written is dropped and logged on its own; the entry of
            // the new head term still opens the next group, unless the cancel stopped the
            // export before that article.
            if (!b_WritePendingEntry()) {
                return;
            }
            v_BeginPendingEntry(xoRoot, &coPrepared);
            m_pPendingAlone = std::move(coPrepared.pAlone);
            m_coRun.g_nHomonymNumber = 2;
        } else {
            // Merged into the group, or the group's first reading.
            m_pPendingAlone = bGroupOpen ? nullptr : std::move(coPrepared.pAlone);
            ++m_coRun.g_nHomonymNumber;
        }
    } catch (const _com_error& error) {
        if (b_EndsTheRun(error)) {
            throw;
        }
        v_WriteInOrder([this, nEntry, error](CQ_PreparedEntry*) {
            v_DropEntry(nEntry, error);
            return true;
        });
    }
}

void CQ_Kernel::v_WriteEntryResult(long nEntry, const CQ_PreparedEntry& coPrepared) {
    using et_Outcome = CQ_PreparedEntry::et_Outcome;
    try {
        v_NoteMediaLeftOut(coPrepared.bMediaLeftOut);
        switch (coPrepared.eOutcome) {
            case et_Outcome::ec_PassedOver:
            case et_Outcome::ec_Grouped:
                break;
            case et_Outcome::ec_OmittedByFilter:
                m_pLog->v_WriteLine(
                    engine_strings::co_FormatEntry(IDS_LOG_OMITTED_BY_FILTER, nEntry));
                break;
            case et_Outcome::ec_Written:
            case et_Outcome::ec_Failed:
                v_WriteOutput(coPrepared);
                break;
        }
    } catch (const _com_error& error) {
        if (b_EndsTheRun(error)) {
            throw;
        }
        v_DropEntry(nEntry, error);
    }
}

BOOL CQ_Kernel::b_IsCancel(const _com_error& error) const {
    // A transformation that the run's token stopped raises E_ABORT; the token stays cancelled
    // until the run's thread resets it.
    return error.Error() == E_ABORT && m_coRun.coTransformCancel.IsCancelled();
}

BOOL CQ_Kernel::b_EndsTheRun(const _com_error& error) const {
    return m_bExportFileFailed || error.Error() == E_OUTOFMEMORY;
}

void CQ_Kernel::v_DropEntry(long nEntry, const _com_error& error) {
    m_coDropped.v_Add(nEntry, error);
    m_pLog->v_WriteLine(engine_strings::co_FormatDroppedEntry(nEntry, error));
}

CQ_UString CQ_Kernel::co_GetDroppedSummary() const {
    CQ_UString coSummary = m_coDropped.co_GetSummary();
    if (!coSummary.b_IsEmpty() && m_pExportTarget->b_IsDiscarded() && m_coRunFailure.b_IsEmpty()) {
        // The run ended, but with no entry exported it replaced no export file.
        coSummary.v_Append(u' ');
        coSummary.v_Append(co_GetExportFileLeft());
    }
    return coSummary;
}

CQ_UString CQ_Kernel::co_GetRunReport() const {
    CQ_UString coReport;
    if (m_bRunEnded && m_coRunFailure.b_IsEmpty()) {
        coReport.v_Format(engine_strings::co_Load(m_bCutOff ? IDS_RUN_CANCELLED : IDS_RUN_WRITTEN),
                          m_nExported, m_pExportData->co_GetOutput());
    }
    return coReport;
}

CQ_UString CQ_Kernel::co_GetRunProblems() const {
    CQ_UString coProblems;
    for (const CQ_UString& coLine : {m_coRunFailure, co_GetDroppedSummary(), co_GetLogFailure()}) {
        if (coLine.b_IsEmpty()) {
            continue;
        }
        if (!coProblems.b_IsEmpty()) {
            coProblems.v_Append(u"\r\n");
        }
        coProblems.v_Append(coLine);
    }
    return coProblems;
}
