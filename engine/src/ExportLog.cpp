// The export log: a header with the run's settings, a line per entry left out, and a trailer
// with the times and totals. UTF-16 with byte-order mark, CR LF after every line.
#include <engine/CQ_Kernel.h>

#include <basis/CQ_ErrorManager.h>
#include <definition/CQ_ExportData.h>

#include "CQ_ExportTarget.h"
#include "DomDocuments.h"
#include "EngineStrings.h"
#include "FileAccess.h"

using engine_strings::co_FormatLogTime;
using engine_strings::co_Load;

void CQ_Kernel::v_OpenLog() {
    const CQ_UString coPath = m_pExportData->co_GetLog();
    m_coLogFile.vv_Set(coPath, engine_files::snc_FileFlags);
    // Unbuffered: every line is in the file once it is written, so the log of a run that is
    // killed holds what happened up to then, and it has no trailer, which only a run that
    // ended writes.
    const HRESULT hr = engine_files::hr_OpenForWriting(m_coLogFile, false);
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    if (FAILED(hr) || pErrors->b_IsSetError()) {
        // No log for this run; the export goes on without one and shows nothing.
        pErrors->v_ClearError();
        if (m_coLogFile.b_IsOpen()) {
            v_CloseLog();
        }
        return;
    }
    static constexpr unsigned char sac_ByteOrderMark[] = {0xFF, 0xFE};
    int nErrno = 0;
    const HRESULT hrMark =
        engine_files::hr_Write(m_coLogFile, sac_ByteOrderMark, sizeof sac_ByteOrderMark, &nErrno);
    if (FAILED(hrMark)) {
        v_NoteLogFailure(hrMark, nErrno);
        return;
    }
    v_WriteLogHeader();
}

void CQ_Kernel::v_WriteLogLabelValue(unsigned nLabelId, const CQ_String& coValue) {
    CQ_UString coLine;
    coLine.v_Format(u"%s %s", co_Load(nLabelId), coValue);
    v_WriteLogLine(coLine);
}

void CQ_Kernel::v_WriteLogEnclosure(unsigned nBeforeId, const CQ_String& coBefore,
                                    unsigned nAfterId, const CQ_String& coAfter) {
    CQ_UString coLine;
    coLine.v_Format(co_Load(nBeforeId), coBefore);
    v_WriteLogLine(coLine);
    coLine.v_Format(co_Load(nAfterId), coAfter);
    v_WriteLogLine(coLine);
}

void CQ_Kernel::v_WriteLogHeader() {
    v_WriteLogLine(co_Load(IDS_LOG_TITLE));
    v_WriteLogBlankLine();
    v_WriteLogLine(co_Load(IDS_LOG_GENERAL_INFO));
    v_WriteLogLabelValue(IDS_LOG_DEFINITION, m_pExportData->co_GetDefinitionName());
    v_WriteLogLabelValue(
        IDS_LOG_TERMBASE_NAME,
        engine_dom::co_FromBstr(m_xoTermbase->GetTermbaseName(m_bstrTermbaseName)));
    v_WriteLogLabelValue(IDS_LOG_EXPORT_FILE, m_pExportData->co_GetOutput());
    v_WriteLogLabelValue(IDS_LOG_LOG_FILE, m_pExportData->co_GetLog());
    m_dtStart = std::time(nullptr);

    v_WriteLogSortOrder();
    if (m_pExportData->i_GetActiveFilterID() != -1) {
        v_WriteLogLabelValue(IDS_LOG_FILTER, m_pExportData->co_GetFilterName());
    }
    v_WriteLogExportType();
    v_WriteLogBlankLine();
}

void CQ_Kernel::v_WriteLogSortOrder() {
    CQ_UString coOrder = co_Load(IDS_LOG_SORTED_BY);
    coOrder.v_Append(u' ');
    CQ_UString coSortLang;
    CQ_UString coSortLocale;
    if (m_pExportData->b_GetSortLang(&coSortLang, &coSortLocale)) {
        coOrder.v_Append(co_Load(IDS_LOG_INDEX));  // takes the sort language
        CQ_UString coLine;
        coLine.v_Format(coOrder, coSortLang);
        v_WriteLogLine(coLine);
    } else {
        coOrder.v_Append(co_Load(IDS_LOG_ENTRY_NUMBER));
        v_WriteLogLine(coOrder);
    }
}

void CQ_Kernel::v_WriteLogExportType() {
    const long nType = m_pExportData->i_GetCheckedButton();
    unsigned nTypeName = 0;
    switch (nType) {
        case 288:
            nTypeName = IDS_LOG_TYPE_COMPLETE;
            break;
        case 289:
            nTypeName = IDS_LOG_TYPE_PARTIAL;
            break;
        case 290:
        case 291:
            nTypeName = IDS_LOG_TYPE_CUSTOM;
            break;
        default:
            break;
    }
    if (nTypeName != 0) {
        v_WriteLogLabelValue(IDS_LOG_EXPORT_TYPE, co_Load(nTypeName));
    }
    if (nType == 290 || nType == 291) {
        v_WriteLogBlankLine();
        v_WriteLogCustomSettings();
    }
}

void CQ_Kernel::v_WriteLogCustomSettings() {
    // The enclosing texts as the definition holds them, without analysis.
    if (m_pExportData->b_GetInitial()) {
        v_WriteLogEnclosure(IDS_LOG_BEFORE_INITIALS, m_pExportData->co_GetBeforeInitial(),
                            IDS_LOG_AFTER_INITIALS, m_pExportData->co_GetAfterInitial());
    }
    if (m_pExportData->b_GetHomonyms()) {
        v_WriteLogEnclosure(IDS_LOG_BEFORE_HOMONYMS, m_pExportData->co_GetBeforeHomonyms(),
                            IDS_LOG_AFTER_HOMONYMS, m_pExportData->co_GetAfterHomonyms());
    }
    if (m_pExportData->b_GetEncloseSynonyms()) {
        v_WriteLogEnclosure(IDS_LOG_BEFORE_SYNONYMS, m_pExportData->co_GetBeforeEncloseSynonyms(),
                            IDS_LOG_AFTER_SYNONYMS, m_pExportData->co_GetAfterEncloseSynonyms());
    }
    if (m_pExportData->b_GetEncloseCrossRef()) {
        v_WriteLogEnclosure(IDS_LOG_BEFORE_CROSSREF, m_pExportData->co_GetBeforeEncloseCrossRef(),
                            IDS_LOG_AFTER_CROSSREF, m_pExportData->co_GetAfterEncloseCrossRef());
    }
    v_WriteLogLabelValue(
        IDS_LOG_FILE_HEADER,
        CQ_UString(m_pExportData->co_GetHeaderText().b_IsEmpty() ? u"false" : u"true"));
    v_WriteLogLabelValue(
        IDS_LOG_FILE_FOOTER,
        CQ_UString(m_pExportData->co_GetFooterText().b_IsEmpty() ? u"false" : u"true"));
}

void CQ_Kernel::v_WriteLogLine(const CQ_String& coLine) {
    if (!m_coLogFile.b_IsOpen()) {
        return;
    }
    // One write per line keeps a line whole in the file even when a later write fails.
    std::u16string coText(coLine.vw_Get());
    coText.append(u"\r\n");
    int nErrno = 0;
    const HRESULT hr =
        engine_files::hr_Write(m_coLogFile, coText.data(), coText.size() * 2, &nErrno);
    if (FAILED(hr)) {
        v_NoteLogFailure(hr, nErrno);  // the export goes on; the caller learns it at the end
    }
}

void CQ_Kernel::v_NoteLogFailure(HRESULT hr, int nErrno) {
    if (SUCCEEDED(m_hrLog)) {
        m_hrLog = hr;
        m_coLogFailure = engine_files::co_PathAndReason(m_pExportData->co_GetLog(), nErrno);
    }
    v_CloseLog();
}

CQ_UString CQ_Kernel::co_GetLogFailure() const {
    CQ_UString coText;
    if (FAILED(m_hrLog)) {
        // Whether the export file was written is the first thing its user needs to know.
        const BOOL bExportWritten = !m_bExportFileFailed && !m_pExportTarget->b_IsDiscarded();
        coText.v_Format(co_Load(bExportWritten ? IDS_LOG_NOT_WRITTEN : IDS_LOG_ALSO_NOT_WRITTEN),
                        m_coLogFailure);
    }
    return coText;
}

void CQ_Kernel::v_RaiseIfLogFailed() {
    if (FAILED(m_hrLog)) {
        // With whatever else the caller must learn: a log that fails hides no dropped entry.
        engine_strings::v_RaiseWithDescription(m_hrLog, co_GetRunProblems());
    }
}

void CQ_Kernel::v_WriteLogBlankLine() {
    v_WriteLogLine(CQ_UString());
}

void CQ_Kernel::v_WriteLogTrailer(ILxTermbase* pTermbase) {
    if (!m_coLogFile.b_IsOpen()) {
        return;
    }
    (void)pTermbase;  // the entries were counted when the run started
    v_WriteLogBlankLine();
    v_WriteLogLabelValue(IDS_LOG_STARTED, co_FormatLogTime(m_dtStart));
    v_WriteLogLabelValue(IDS_LOG_ENDED, co_FormatLogTime(std::time(nullptr)));
    v_WriteLogBlankLine();
    CQ_UString coLine;
    coLine.v_Format(co_Load(IDS_LOG_TOTAL_ENTRIES), m_nCount);
    v_WriteLogLine(coLine);
    CQ_UString coSortLang;
    CQ_UString coSortLocale;
    // Only what exists is counted: the terms of an index the run could count, and no entry
    // of an export file that the failed run removed again.
    if (m_pExportData->b_GetSortLang(&coSortLang, &coSortLocale) && m_bIndexTermsCounted) {
        coLine.v_Format(co_Load(IDS_LOG_TOTAL_INDEX_TERMS), m_nTotal);
        v_WriteLogLine(coLine);
    }
    // Entries written into a file that failed (a full disk, /dev/full) were not exported.
    coLine.v_Format(co_Load(IDS_LOG_TOTAL_EXPORTED),
                    m_pExportTarget->b_IsDiscarded() || m_bExportFileFailed ? 0 : m_nExported);
    v_WriteLogLine(coLine);
    v_CloseLog();
}

void CQ_Kernel::v_CloseLog() {
    const bool bWasOpen = m_coLogFile.b_IsOpen();
    engine_files::v_Close(m_coLogFile);
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    if (pErrors->b_IsSetError()) {
        const int nErrno = static_cast<int>(pErrors->n_GetErrorCode());
        pErrors->v_ClearError();
        if (bWasOpen && SUCCEEDED(m_hrLog)) {
            m_hrLog = engine_files::hr_FromErrno(nErrno, engine_files::snc_ErrorWriteFault);
            m_coLogFailure = engine_files::co_PathAndReason(m_pExportData->co_GetLog(), nErrno);
        }
    }
}
