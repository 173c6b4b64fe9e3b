// The export run: its start, the batches of entry identifiers and the end of the run.
#include <engine/CQ_Kernel.h>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>
#include <mfc/afx.h>

#include "CQ_ExportLog.h"
#include "CQ_ExportTarget.h"
#include "CQ_OutputQueue.h"
#include "DomDocuments.h"
#include "EngineStrings.h"
#include "FileAccess.h"

namespace {

constexpr long snc_EntryBatch = 100;
constexpr long snc_IndexBatch = 1000;
constexpr long snc_IndexHitMode = 2;

bool b_IsCustomType(long nType) {
    return nType == 290 || nType == 291;
}

// Loads and compiles a stylesheet of the run. One that does not parse or compile fails the
// start with the library's reason, instead of failing every entry as it comes.
void v_PrepareStylesheet(MSXML2::IXMLDOMDocument2Ptr& xoStylesheet, const CQ_String& coText,
                         UINT nUnusable) {
    try {
        engine_dom::v_LoadStylesheetOrRaise(xoStylesheet, coText);
        MSXML2::CreateXSLTemplate()->PutRefstylesheet(xoStylesheet->GetdocumentElement());
    } catch (const _com_error& error) {
        CQ_UString coDescription;
        coDescription.v_Format(engine_strings::co_Load(nUnusable),
                               engine_strings::co_ErrorReason(error));
        engine_strings::v_RaiseWithDescription(error.Error(), coDescription);
    }
}

}  // namespace

long CQ_Kernel::sn_LastEntryNumber(MSXML2::IXMLDOMDocument2Ptr& xoIdList) {
    MSXML2::IXMLDOMNodeListPtr xoCids =
        xoIdList->GetdocumentElement()->selectNodes(_bstr_t(u"cid"));
    return sn_ReadEntryNumber(xoCids->Getitem(xoCids->Getlength() - 1)->Gettext());
}

void CQ_Kernel::v_RaiseBatchDoesNotAdvance(long nAfter) {
    engine_strings::v_RaiseWithDescription(
        HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
        engine_strings::co_FormatEntry(IDS_BATCH_DOES_NOT_ADVANCE, nAfter));
}

BOOL CQ_Kernel::b_IsIndexOrder() {
    CQ_UString coLang;
    CQ_UString coLocale;
    const BOOL bSortLang = m_pExportData->b_GetSortLang(&coLang, &coLocale);
    // Kept only when it changes: articles in work on the pool read it while the run's thread
    // asks again at each batch.
    if (m_coSortLang.vi_Compare(coLang) != 0) {
        m_coSortLang.v_Set(coLang);
    }
    if (m_coSortLocale.vi_Compare(coLocale) != 0) {
        m_coSortLocale.v_Set(coLocale);
    }
    return bSortLang && !m_coSortLang.b_IsEmpty();
}

BOOL CQ_Kernel::b_IsSortedCustomRun() const {
    CQ_UString coLanguage;
    CQ_UString coLocale;
    return m_pExportData->b_GetSortLang(&coLanguage, &coLocale) &&
           b_IsCustomType(m_pExportData->i_GetCheckedButton());
}

long CQ_Kernel::sn_CidCount(MSXML2::IXMLDOMDocument2Ptr& xoIdList) {
    MSXML2::IXMLDOMElementPtr xoRoot = xoIdList->GetdocumentElement();
    if (!xoRoot) {
        return 0;
    }
    return xoRoot->selectNodes(_bstr_t(u"cid"))->Getlength();
}

BOOL CQ_Kernel::b_StartExport(BOOL bScriptMode) {
    m_bScriptMode = bScriptMode;
    v_ResetRunState();
    if (m_nCount == 0) {
        if (!m_bScriptMode) {
            AfxMessageBox(engine_strings::co_Load(IDS_TERMBASE_EMPTY).qcuz_Get(),
                          MB_ICONEXCLAMATION);
        }
        return FALSE;
    }
    const CQ_UString coStoredLang = co_ResolveSortLanguage();
    try {
        return b_StartResolvedExport(coStoredLang);
    } catch (...) {
        v_RestoreStoredSortLanguage();  // a run that does not start ends here
        throw;
    }
}

void CQ_Kernel::v_ResetRunState() {
    // The product's counts are COM LONGs: 32 bits on the original platform.
    m_nCount = static_cast<int>(m_xoTermbase->GetEntryCount(m_bstrTermbaseName));
    m_nTotal = m_nCount;
    m_nLastConceptId = 0;
    m_coRun.g_bCancel = FALSE;
    m_bCutOff = FALSE;
    m_coRun.coTransformCancel.Reset();
    m_eStartRefusal = ec_NotRefused;
}

CQ_UString CQ_Kernel::co_ResolveSortLanguage() {
    // For the run the definition takes the resolved language, so the log and every later step
    // see it; the run's end gives the definition its stored language back, so a placeholder is
    // saved as the user chose it.
    CQ_UString coStoredLang;
    CQ_UString coStoredLocale;
    m_bSortLangResolved = FALSE;
    if (m_pExportData->b_GetSortLang(&coStoredLang, &coStoredLocale)) {
        m_coStoredSortLang = coStoredLang;
        m_coStoredSortLocale = coStoredLocale;
        m_bSortLangResolved = TRUE;
        if (coStoredLang.vi_Compare(CQ_Variables::sco_Source(), 0) == 0 ||
            coStoredLang.vi_Compare(m_coSourceLang, 0) == 0) {
            m_pExportData->v_SetSortLang(TRUE, &m_coSourceLang, &m_coSourceLocale);
        }
        if (coStoredLang.vi_Compare(CQ_Variables::sco_Target(), 0) == 0 ||
            coStoredLang.vi_Compare(m_coTargetLang, 0) == 0) {
            m_pExportData->v_SetSortLang(TRUE, &m_coTargetLang, &m_coTargetLocale);
        }
    }
    return coStoredLang;
}

void CQ_Kernel::v_RestoreStoredSortLanguage() {
    if (m_bSortLangResolved) {
        m_bSortLangResolved = FALSE;
        m_pExportData->v_SetSortLang(TRUE, &m_coStoredSortLang, &m_coStoredSortLocale);
    }
}

BOOL CQ_Kernel::b_StartResolvedExport(const CQ_UString& coStoredLang) {
    if (m_bSortLangResolved) {
        v_RefuseUnresolvedSortIndex(coStoredLang);
    }
    v_RefuseFilterWithoutLanguages();

    v_RefuseUnsafeFiles();
    v_OpenExportFile();
    v_OpenLog();
    if (m_bExportFileFailed) {
        m_eStartRefusal = ec_RefusedFiles;
        // Not a quiet success: the log says so and the caller gets the error.
        v_EndUnstartedRun(co_GetExportFileError());
        v_RaiseExportFileError(m_hrExportFile);
    }

    try {
        v_LoadStylesheets();
        v_FetchFirstBatch();
    } catch (const _com_error& error) {
        // The files are open: the log records why the run did not start and that the export
        // file stays as it was, then the caller gets the error.
        v_EndUnstartedRun(engine_strings::co_FormatError(error));
        v_RaiseFailedRun(error);
    }

    if (sn_CidCount(m_xoIdList) == 0) {
        // Nothing to export after all: the run ends here, with its frame end and log trailer,
        // so neither file is left unfinished and the wizard learns that the run is over.
        try {
            v_FinishRun(m_xoTermbase);
        } catch (const _com_error& error) {
            v_AbortRun(nullptr, error);
            if (m_bScriptMode) {
                v_RaiseFailedRun(error);
            }
            return TRUE;
        }
    } else {
        m_coFilterMatch.v_Reset();
        if (m_bScriptMode) {
            v_RegisterTermbase();
            v_RunOnThisThread();
        } else {
            v_StartThread();
            return TRUE;
        }
    }
    v_RaiseIfLogFailed();
    return TRUE;
}

void CQ_Kernel::v_EndUnstartedRun(const CQ_UString& coReason) {
    m_pLog->v_WriteLine(coReason);
    v_DiscardExportFile();
    try {
        v_WriteLogTrailer(m_xoTermbase);
    } catch (const _com_error&) {
        m_pLog->v_Close();  // the first error is the one the caller needs
    }
}

void CQ_Kernel::v_RefuseUnresolvedSortIndex(const CQ_UString& coStoredLang) {
    // A run sorted by an index that names no language would go in entry order, or drop every
    // entry for want of a hit term, while it looked like a success: it does not start.
    CQ_UString coLang;
    CQ_UString coLocale;
    m_pExportData->b_GetSortLang(&coLang, &coLocale);
    auto bIsSource = [](const CQ_UString& coText) {
        return coText.vi_Compare(CQ_Variables::sco_Source(), 0) == 0;
    };
    auto bIsTarget = [](const CQ_UString& coText) {
        return coText.vi_Compare(CQ_Variables::sco_Target(), 0) == 0;
    };
    if (!coLang.b_IsEmpty() && !bIsSource(coLang) && !bIsTarget(coLang)) {
        return;
    }
    m_eStartRefusal = ec_RefusedSortIndex;
    UINT nReason = IDS_NO_SORT_INDEX;
    if (bIsSource(coStoredLang) || bIsSource(coLang)) {
        nReason = IDS_NO_SOURCE_SORT_INDEX;
    } else if (bIsTarget(coStoredLang) || bIsTarget(coLang)) {
        nReason = IDS_NO_TARGET_SORT_INDEX;
    }
    engine_strings::v_RaiseWithDescription(E_INVALIDARG, engine_strings::co_Load(nReason));
}

void CQ_Kernel::v_RefuseFilterWithoutLanguages() {
    const long nFilterId = m_pExportData->i_GetActiveFilterID();
    if (nFilterId == -1) {
        return;
    }
    CQ_UString coCondition;
    try {
        coCondition =
            engine_dom::co_FromBstr(m_xoTermbase->GetFilter(m_bstrTermbaseName, nFilterId));
    } catch (const _com_error&) {
        return;  // a filter that cannot be read fails where the run sets it up
    }
    // A placeholder left as the language stands for none, as with the sort index.
    auto bMissing = [](const CQ_UString& coLang, const CQ_UString& coPlaceholder) {
        return coLang.b_IsEmpty() || coLang.vi_Compare(coPlaceholder, 0) == 0;
    };
    UINT nReason = 0;
    if (bMissing(m_coSourceLang, CQ_Variables::sco_Source()) &&
        CQ_FilterMatch::sb_UsesVariable(coCondition.vw_Get(), u"source")) {
        nReason = IDS_FILTER_NEEDS_SOURCE;
    } else if (bMissing(m_coTargetLang, CQ_Variables::sco_Target()) &&
               CQ_FilterMatch::sb_UsesVariable(coCondition.vw_Get(), u"target")) {
        nReason = IDS_FILTER_NEEDS_TARGET;
    }
    if (nReason != 0) {
        m_eStartRefusal = ec_RefusedFilter;
        CQ_UString coText;
        coText.v_Format(engine_strings::co_Load(nReason), m_pExportData->co_GetFilterName());
        engine_strings::v_RaiseWithDescription(E_INVALIDARG, coText);
    }
}

void CQ_Kernel::v_RefuseUnsafeFiles() {
    const CQ_UString coOutput = m_pExportData->co_GetOutput();
    const CQ_UString coLog = m_pExportData->co_GetLog();
    const CQ_UString coTermbase =
        engine_dom::co_FromBstr(m_xoTermbase->GetTermbaseInfo(m_bstrTermbaseName));
    auto vRefuse = [this](const CQ_UString& coText) {
        m_eStartRefusal = ec_RefusedFiles;
        engine_strings::v_RaiseWithDescription(E_INVALIDARG, coText);
    };
    auto vRefuseFile = [&](UINT nId, const CQ_UString& coPath) {
        CQ_UString coText;
        coText.v_Format(engine_strings::co_Load(nId), coPath);
        vRefuse(coText);
    };
    if (!coTermbase.b_IsEmpty()) {
        if (!coOutput.b_IsEmpty() && CQ_Util::sb_IsSameFile(coOutput, coTermbase)) {
            vRefuseFile(IDS_EXPORT_IS_TERMBASE, coOutput);
        }
        if (!coLog.b_IsEmpty() && CQ_Util::sb_IsSameFile(coLog, coTermbase)) {
            vRefuseFile(IDS_LOG_IS_TERMBASE, coLog);
        }
    }
    if (!coOutput.b_IsEmpty() && !coLog.b_IsEmpty() && CQ_Util::sb_IsSameFile(coOutput, coLog)) {
        vRefuse(engine_strings::co_Load(IDS_SAME_EXPORT_AND_LOG));
    }
}

void CQ_Kernel::v_FetchFirstBatch() {
    if (b_IsIndexOrder()) {
        m_nTotal = static_cast<int>(
            m_xoTermbase->GetIndexTermCount(m_bstrTermbaseName, _bstr_t(m_coSortLang.qcuz_Get())));
        m_bIndexTermsCounted = TRUE;
        m_coLastTerm =
            co_GetIndexBatch(m_coSortLang, CQ_UString(), m_xoTermbase, m_bstrTermbaseName);
    } else {
        long nReturned = 0;
        m_xoIdList->loadXML(
            m_xoTermbase->GetEntryIds(m_bstrTermbaseName, 0, snc_EntryBatch, &nReturned));
    }
}

void CQ_Kernel::v_LoadStylesheets() {
    CQ_UString coOrderXslt = m_pExportData->co_GetOrderXSLT();
    CQ_UString coTextXslt = m_pExportData->co_GetTextXSLT();
    CQ_Util::sv_ReplaceSourceTarget(m_coSourceLang, m_coSourceLocale, m_coTargetLang,
                                    m_coTargetLocale, coOrderXslt);
    CQ_Util::sv_ReplaceSourceTarget(m_coSourceLang, m_coSourceLocale, m_coTargetLang,
                                    m_coTargetLocale, coTextXslt);

    const long nType = m_pExportData->i_GetCheckedButton();
    std::vector<CQ_UString> aoNames;
    std::vector<CQ_UString> aoLocales;
    if (!coOrderXslt.b_IsEmpty() && nType > 288) {
        CQ_Util::sv_GetPresentLanguages(m_pExportData->co_GetOrderObject(), aoNames);
        for (const CQ_UString& coName : aoNames) {
            aoLocales.emplace_back(
                engine_dom::co_FromBstr(m_xoKernel->GetLocale(_bstr_t(coName.qcuz_Get()))));
        }
        CQ_Util::sv_ReplaceOther(aoNames, aoLocales, coOrderXslt);
        m_eStartRefusal = ec_RefusedOrderStylesheet;
        v_PrepareStylesheet(m_xoOrderXsl, coOrderXslt, IDS_ORDER_XSL_UNUSABLE);
        m_eStartRefusal = ec_NotRefused;
        m_coOrderXslText = coOrderXslt;  // for the entry pool's own copies
    }
    if (!coTextXslt.b_IsEmpty() && b_IsCustomType(nType)) {
        CQ_Util::sv_ReplaceOther(aoNames, aoLocales, coTextXslt);
        CQ_Util::sv_ReplaceInStylesheet(u"SOURCE_INDEX", m_coSourceLang, coTextXslt);
        CQ_Util::sv_AnalyzeXSLT(coTextXslt);
        m_eStartRefusal = ec_RefusedTextStylesheet;
        v_PrepareStylesheet(m_xoTextXsl, coTextXslt, IDS_TEXT_XSL_UNUSABLE);
        m_eStartRefusal = ec_NotRefused;
        m_coTextXslText = coTextXslt;
    }
    m_bOrderXslLoaded = engine_dom::b_HasDocumentElement(m_xoOrderXsl);
    m_bTextXslLoaded = engine_dom::b_HasDocumentElement(m_xoTextXsl);
}

CQ_UString CQ_Kernel::co_GetIndexBatch(const CQ_UString& coSortIndex, const CQ_UString& coStartTerm,
                                       ILxTermbasePtr xoTermbase, const _bstr_t& bstrTermbaseName) {
    m_xoIdList->loadXML(_bstr_t(u"<root></root>"));
    m_xoHitList->loadXML(xoTermbase->GetIndexHits(bstrTermbaseName, _bstr_t(coSortIndex.qcuz_Get()),
                                                  _bstr_t(coStartTerm.qcuz_Get()), m_nLastConceptId,
                                                  snc_IndexHitMode, snc_IndexBatch));
    MSXML2::IXMLDOMNodeListPtr xoHits =
        m_xoHitList->GetdocumentElement()->selectNodes(_bstr_t(u"hits/hit"));
    const long nHits = xoHits->Getlength();
    if (nHits == 0) {
        return CQ_UString();
    }

    const long nAskedAfter = m_nLastConceptId;
    MSXML2::IXMLDOMElementPtr xoRoot = m_xoIdList->GetdocumentElement();
    const _bstr_t bstrConceptQuery(CQ_Variables::sco_Concept().qcuz_Get());
    const _bstr_t bstrTermQuery(u"term");
    _bstr_t bstrLastTerm;
    for (long i = 0; i < nHits; ++i) {
        MSXML2::IXMLDOMNodePtr xoHit = xoHits->Getitem(i);
        _bstr_t bstrConcept = xoHit->selectSingleNode(bstrConceptQuery)->Gettext();
        _bstr_t bstrTerm = xoHit->selectSingleNode(bstrTermQuery)->Gettext();
        MSXML2::IXMLDOMElementPtr xoCid = m_xoIdList->createElement(_bstr_t(u"cid"));
        xoCid->Puttext(bstrConcept);
        xoCid->setAttribute(_bstr_t(u"term"), _variant_t(bstrTerm));
        m_nLastConceptId = sn_ReadEntryNumber(bstrConcept);
        xoRoot->appendChild(xoCid);
        bstrLastTerm = bstrTerm;
    }
    // The last hit's term, as the vocabulary names the term element.
    MSXML2::IXMLDOMNodePtr xoLastHit = xoHits->Getitem(nHits - 1);
    MSXML2::IXMLDOMNodePtr xoLastTerm =
        xoLastHit->selectSingleNode(_bstr_t(CQ_Variables::sco_Term().qcuz_Get()));
    if (xoLastTerm) {
        bstrLastTerm = xoLastTerm->Gettext();
    }
    CQ_UString coLastTerm = engine_dom::co_FromBstr(bstrLastTerm);
    // Hits come after the position asked for: a batch that ends there again would be asked
    // for again and again.
    if (!coStartTerm.b_IsEmpty() && coLastTerm == coStartTerm && m_nLastConceptId == nAskedAfter) {
        v_RaiseBatchDoesNotAdvance(nAskedAfter);
    }
    return coLastTerm;
}

void CQ_Kernel::v_EndRun(ILxTermbasePtr xoTermbase, CQ_LxComEventProcessor* pEventProcessor) {
    // A batch boundary is an entry boundary: while the cancel question is open the run speaks
    // no message and starts no batch.
    v_HoldAtEntryBoundary();

    if (!m_coRun.g_bCancel && sn_CidCount(m_xoIdList) > 0) {
        if (b_IsIndexOrder()) {
            m_coLastTerm =
                co_GetIndexBatch(m_coSortLang, m_coLastTerm, xoTermbase, m_bstrTermbaseName);
        } else {
            const long nLastId = sn_LastEntryNumber(m_xoIdList);
            long nReturned = 0;
            m_xoIdList->loadXML(
                xoTermbase->GetEntryIds(m_bstrTermbaseName, nLastId, snc_EntryBatch, &nReturned));
            // The ids come after nLastId; a batch that ends at or before it would lead back to
            // the same request, and the run would never end.
            if (sn_CidCount(m_xoIdList) > 0 && sn_LastEntryNumber(m_xoIdList) <= nLastId) {
                v_RaiseBatchDoesNotAdvance(nLastId);
            }
        }
        if (sn_CidCount(m_xoIdList) > 0) {
            if (m_bScriptMode) {
                v_RegisterTermbase();
                m_bNextBatchHere = TRUE;  // run by the loop of v_RunOnThisThread, not nested
            } else {
                v_StartThread();
            }
            return;
        }
    }
    (void)pEventProcessor;
    v_FinishRun(xoTermbase);
}

void CQ_Kernel::v_FinishRun(ILxTermbase* pTermbase) {
    // What still waits for articles in work, while a cancel still cuts them.
    v_WriteQueuedOutput(TRUE);
    if (b_IsSortedCustomRun() && m_pExportData->b_GetEncloseHomonyms()) {
        // Written however the loop ended: a cancel stopped the entry it reached, not this one
        // (a pending entry the cancel cut is gone already).
        m_coRun.coTransformCancel.Reset();
        b_WritePendingEntry();
        v_WriteQueuedOutput(TRUE);
    }
    v_StopEntryPool();
    m_coFilterMatch.v_Release();
    m_bFinishedSpoken = TRUE;
    vv_Speak(nullptr, ec_MsgFinished);
    if (m_pEventProcessor != nullptr) {
        b_CallProgress(100);
    }
    // A cancel that came with the last entry cut nothing off.
    m_bCutOff = m_coRun.g_bCancel && (m_nProcessed < m_nTotal || rco_GetOutputQueue().b_IsCut());
    m_nProcessed = 0;
    v_WriteFrameEnd();
    if (m_nExported == 0 && m_coDropped.n_GetCount() > 0 && !m_coRun.g_bCancel &&
        !m_pExportTarget->b_WritesInPlace()) {
        // Every entry failed: a file without entries replaces no earlier export. (A cancel
        // ends a run as the user asked, with what it exported.)
        v_DiscardExportFile();
    } else {
        // In place before the trailer: a log that ends with its totals had its export file kept.
        v_CommitExportFile();
    }
    v_WriteLogTrailer(pTermbase);
    v_RestoreStoredSortLanguage();
    m_bRunEnded = TRUE;
    if (b_ReleaseWorkerIdentity()) {
        vv_Speak(nullptr, ec_MsgClose);
    }
}

BOOL CQ_Kernel::b_ReleaseWorkerIdentity() {
    // A cancel question that is still open decides whether this run ends as cancelled: the
    // worker waits for its answer before it stops counting as running, so a Yes always ends
    // the run with message 2.
    std::unique_lock lock(m_mtxHold);
    m_cvHold.wait(lock, [this] { return !m_bHold; });
    m_coRun.g_nThreadId = 0;
    m_coRun.g_pThread = nullptr;
    return m_coRun.g_bCancel.load();
}

void CQ_Kernel::v_AbortRun(ILxTermbase* pTermbase, const _com_error& error) {
    // Everything here is best effort: the run is already lost, but the log must say why, the
    // listener must learn that the run is over, and nothing may escape the worker thread.
    v_StopEntryPool();
    try {
        m_pLog->v_WriteLine(engine_strings::co_FormatError(error));
    } catch (...) {
    }
    try {
        m_coFilterMatch.v_Release();
    } catch (...) {
    }
    try {
        if (m_pExportTarget->b_WritesInPlace()) {
            if (!m_bExportFileFailed) {
                v_WriteFrameEnd();  // a device or pipe keeps what it got: give it its end
            }
        } else {
            v_DiscardExportFile();
        }
    } catch (...) {
    }
    try {
        v_WriteLogTrailer(pTermbase);
    } catch (...) {
        try {
            m_pLog->v_Close();
        } catch (...) {
        }
    }
    try {
        m_coRunFailure = co_DescribeFailedRun(error);
    } catch (...) {
    }
    m_nProcessed = 0;
    v_RestoreStoredSortLanguage();
    m_bRunEnded = TRUE;
    b_ReleaseWorkerIdentity();
    if (!m_bScriptMode) {
        if (!m_bFinishedSpoken) {
            vv_Speak(nullptr, ec_MsgFinished);
        }
        vv_Speak(nullptr, ec_MsgClose);
    }
}

void CQ_Kernel::v_RegisterTermbase() {
    if (m_nTermbaseCookie != 0) {
        return;
    }
    HRESULT hr = m_xoGlobalInterfaceTable->RegisterInterfaceInGlobal(
        m_xoTermbase.GetInterfacePtr(), lxcom::uuidof<ILxTermbase>(), &m_nTermbaseCookie);
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }
}
