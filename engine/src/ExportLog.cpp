// The export log: a header with the run's settings, a line per entry left out, and a trailer
// with the times and totals. UTF-16 with byte-order mark, CR LF after every line.
#include <engine/CQ_Kernel.h>

#include <definition/CQ_ExportData.h>

#include "CQ_ExportLog.h"
#include "CQ_ExportTarget.h"
#include "DomDocuments.h"
#include "EngineStrings.h"

using engine_strings::co_FormatLogTime;
using engine_strings::co_Load;

void CQ_Kernel::v_OpenLog() {
    if (m_pLog->b_Open(m_pExportData->co_GetLog())) {
        v_WriteLogHeader();
    }
}

void CQ_Kernel::v_WriteLogHeader() {
    m_pLog->v_WriteLine(co_Load(IDS_LOG_TITLE));
    m_pLog->v_WriteBlankLine();
    m_pLog->v_WriteLine(co_Load(IDS_LOG_GENERAL_INFO));
    m_pLog->v_WriteLabelValue(IDS_LOG_DEFINITION, m_pExportData->co_GetDefinitionName());
    m_pLog->v_WriteLabelValue(
        IDS_LOG_TERMBASE_NAME,
        engine_dom::co_FromBstr(m_xoTermbase->GetTermbaseName(m_bstrTermbaseName)));
    m_pLog->v_WriteLabelValue(IDS_LOG_EXPORT_FILE, m_pExportData->co_GetOutput());
    m_pLog->v_WriteLabelValue(IDS_LOG_LOG_FILE, m_pExportData->co_GetLog());
    m_dtStart = std::time(nullptr);

    v_WriteLogSortOrder();
    if (m_pExportData->i_GetActiveFilterID() != -1) {
        m_pLog->v_WriteLabelValue(IDS_LOG_FILTER, m_pExportData->co_GetFilterName());
    }
    v_WriteLogExportType();
    m_pLog->v_WriteBlankLine();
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
        m_pLog->v_WriteLine(coLine);
    } else {
        coOrder.v_Append(co_Load(IDS_LOG_ENTRY_NUMBER));
        m_pLog->v_WriteLine(coOrder);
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
        m_pLog->v_WriteLabelValue(IDS_LOG_EXPORT_TYPE, co_Load(nTypeName));
    }
    if (nType == 290 || nType == 291) {
        m_pLog->v_WriteBlankLine();
        v_WriteLogCustomSettings();
    }
}

void CQ_Kernel::v_WriteLogCustomSettings() {
    // The enclosing texts as the definition holds them, without analysis.
    if (m_pExportData->b_GetInitial()) {
        m_pLog->v_WriteEnclosure(IDS_LOG_BEFORE_INITIALS, m_pExportData->co_GetBeforeInitial(),
                                 IDS_LOG_AFTER_INITIALS, m_pExportData->co_GetAfterInitial());
    }
    if (m_pExportData->b_GetHomonyms()) {
        m_pLog->v_WriteEnclosure(IDS_LOG_BEFORE_HOMONYMS, m_pExportData->co_GetBeforeHomonyms(),
                                 IDS_LOG_AFTER_HOMONYMS, m_pExportData->co_GetAfterHomonyms());
    }
    if (m_pExportData->b_GetEncloseSynonyms()) {
        m_pLog->v_WriteEnclosure(
            IDS_LOG_BEFORE_SYNONYMS, m_pExportData->co_GetBeforeEncloseSynonyms(),
            IDS_LOG_AFTER_SYNONYMS, m_pExportData->co_GetAfterEncloseSynonyms());
    }
    if (m_pExportData->b_GetEncloseCrossRef()) {
        m_pLog->v_WriteEnclosure(
            IDS_LOG_BEFORE_CROSSREF, m_pExportData->co_GetBeforeEncloseCrossRef(),
            IDS_LOG_AFTER_CROSSREF, m_pExportData->co_GetAfterEncloseCrossRef());
    }
    m_pLog->v_WriteLabelValue(
        IDS_LOG_FILE_HEADER,
        CQ_UString(m_pExportData->co_GetHeaderText().b_IsEmpty() ? u"false" : u"true"));
    m_pLog->v_WriteLabelValue(
        IDS_LOG_FILE_FOOTER,
        CQ_UString(m_pExportData->co_GetFooterText().b_IsEmpty() ? u"false" : u"true"));
}

CQ_UString CQ_Kernel::co_GetLogFailure() const {
    CQ_UString coText;
    if (FAILED(m_pLog->hr_GetFailure())) {
        // Whether the export file was written is the first thing its user needs to know.
        const BOOL bExportWritten = !m_bExportFileFailed && !m_pExportTarget->b_IsDiscarded();
        coText.v_Format(co_Load(bExportWritten ? IDS_LOG_NOT_WRITTEN : IDS_LOG_ALSO_NOT_WRITTEN),
                        m_pLog->rco_GetFailure());
    }
    return coText;
}

void CQ_Kernel::v_RaiseIfLogFailed() {
    if (FAILED(m_pLog->hr_GetFailure())) {
        // With whatever else the caller must learn: a log that fails hides no dropped entry.
        engine_strings::v_RaiseWithDescription(m_pLog->hr_GetFailure(), co_GetRunProblems());
    }
}

void CQ_Kernel::v_WriteLogTrailer(ILxTermbase* pTermbase) {
    if (!m_pLog->b_IsOpen()) {
        return;
    }
    (void)pTermbase;  // the entries were counted when the run started
    m_pLog->v_WriteBlankLine();
    m_pLog->v_WriteLabelValue(IDS_LOG_STARTED, co_FormatLogTime(m_dtStart));
    m_pLog->v_WriteLabelValue(IDS_LOG_ENDED, co_FormatLogTime(std::time(nullptr)));
    m_pLog->v_WriteBlankLine();
    CQ_UString coLine;
    coLine.v_Format(co_Load(IDS_LOG_TOTAL_ENTRIES), m_nCount);
    m_pLog->v_WriteLine(coLine);
    CQ_UString coSortLang;
    CQ_UString coSortLocale;
    // Only what exists is counted: the terms of an index the run could count, and no entry
    // of an export file that the failed run removed again.
    if (m_pExportData->b_GetSortLang(&coSortLang, &coSortLocale) && m_bIndexTermsCounted) {
        coLine.v_Format(co_Load(IDS_LOG_TOTAL_INDEX_TERMS), m_nTotal);
        m_pLog->v_WriteLine(coLine);
    }
    // Entries written into a file that failed (a full disk, /dev/full) were not exported.
    coLine.v_Format(co_Load(IDS_LOG_TOTAL_EXPORTED),
                    m_pExportTarget->b_IsDiscarded() || m_bExportFileFailed ? 0 : m_nExported);
    m_pLog->v_WriteLine(coLine);
    m_pLog->v_Close();
}
