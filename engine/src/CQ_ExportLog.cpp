/*
 * Writes the run's log line by line and keeps the first failure for the caller to ask for later.
 * The line-writing methods all end in v_WriteLine, which does nothing while the file is closed, so
 * they may still be called after b_Open has returned false. A failed write goes through
 * v_NoteFailure, which records it and closes the file.
 */
#include "CQ_ExportLog.h"

#include <string>

#include <basis/CQ_ErrorManager.h>

#include "EngineStrings.h"
#include "FileAccess.h"

bool CQ_ExportLog::b_Open(const CQ_UString& coPath) {
    m_coPath = coPath;
    m_coFile.vv_Set(coPath, engine_files::snc_FileFlags);
    const HRESULT hr = engine_files::hr_OpenForWriting(m_coFile, false);
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    if (FAILED(hr) || pErrors->b_IsSetError()) {
        // No log for this run; the export goes on without one and shows nothing.
        pErrors->v_ClearError();
        // The error is cleared before this call; v_Close would otherwise find it set and keep it
        // as a write failure.
        if (m_coFile.b_IsOpen()) {
            v_Close();
        }
        return false;
    }
    static constexpr unsigned char sac_ByteOrderMark[] = {0xFF, 0xFE};
    int nErrno = 0;
    const HRESULT hrMark =
        engine_files::hr_Write(m_coFile, sac_ByteOrderMark, sizeof sac_ByteOrderMark, &nErrno);
    if (FAILED(hrMark)) {
        v_NoteFailure(hrMark, nErrno);
        return false;
    }
    return true;
}

void CQ_ExportLog::v_WriteLine(const CQ_String& coLine) {
    if (!m_coFile.b_IsOpen()) {
        return;
    }
    // One write per line keeps a line whole in the file even when a later write fails.
    std::u16string coText(coLine.vw_Get());
    coText.append(u"\r\n");
    int nErrno = 0;
    // The size is in bytes: "ab" with CR LF is 4 units, so 8 bytes.
    const HRESULT hr = engine_files::hr_Write(m_coFile, coText.data(), coText.size() * 2, &nErrno);
    if (FAILED(hr)) {
        v_NoteFailure(hr, nErrno);  // the export goes on; the caller learns it at the end
    }
}

void CQ_ExportLog::v_WriteBlankLine() {
    v_WriteLine(CQ_UString());
}

void CQ_ExportLog::v_WriteLabelValue(unsigned nLabelId, const CQ_String& coValue) {
    CQ_UString coLine;
    coLine.v_Format(u"%s %s", engine_strings::co_Load(nLabelId), coValue);
    v_WriteLine(coLine);
}

void CQ_ExportLog::v_WriteEnclosure(unsigned nBeforeId, const CQ_String& coBefore,
                                    unsigned nAfterId, const CQ_String& coAfter) {
    CQ_UString coLine;
    coLine.v_Format(engine_strings::co_Load(nBeforeId), coBefore);
    v_WriteLine(coLine);
    coLine.v_Format(engine_strings::co_Load(nAfterId), coAfter);
    v_WriteLine(coLine);
}

void CQ_ExportLog::v_NoteFailure(HRESULT hr, int nErrno) {
    if (SUCCEEDED(m_hrFailure)) {
        m_hrFailure = hr;
        m_coFailure = engine_files::co_PathAndReason(m_coPath, nErrno);
    }
    // Closed after recording, so that an error from closing cannot replace the failure that led
    // here.
    v_Close();
}

void CQ_ExportLog::v_Close() {
    // Read before closing, because an error found set counts as a log failure only if there was an
    // open file to close.
    const bool bWasOpen = m_coFile.b_IsOpen();
    engine_files::v_Close(m_coFile);
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    if (pErrors->b_IsSetError()) {
        const int nErrno = static_cast<int>(pErrors->n_GetErrorCode());
        pErrors->v_ClearError();
        if (bWasOpen && SUCCEEDED(m_hrFailure)) {
            m_hrFailure = engine_files::hr_FromErrno(nErrno, engine_files::snc_ErrorWriteFault);
            m_coFailure = engine_files::co_PathAndReason(m_coPath, nErrno);
        }
    }
}
