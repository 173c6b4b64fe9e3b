#pragma once

#include <basis/CQ_String.h>
#include <basis/CQ_UString.h>
#include <basis/CQ_WinFile.h>
#include <lxcom/com.h>

// The log file of one run: UTF-16 with byte-order mark, CR LF after every line, unbuffered, so
// the log of a run that is killed holds what happened up to then. The first write or close
// that fails gives the log up; the run goes on and the failure is kept for its end.
class CQ_ExportLog {
public:
    // coFile is the run's log file object, which outlives this.
    explicit CQ_ExportLog(CQ_WinFile& coFile) : m_coFile(coFile) {}
    CQ_ExportLog(const CQ_ExportLog&) = delete;
    CQ_ExportLog& operator=(const CQ_ExportLog&) = delete;

    // Creates the log at coPath with its byte-order mark. False when the run has no log: it
    // could not be created (which the run does not show), or the mark could not be written
    // (a failure, kept).
    bool b_Open(const CQ_UString& coPath);
    bool b_IsOpen() const { return m_coFile.b_IsOpen(); }
    // Nothing while the log is not open.
    void v_WriteLine(const CQ_String& coLine);
    void v_WriteBlankLine();
    // A label and its value, with a space between.
    void v_WriteLabelValue(unsigned nLabelId, const CQ_String& coValue);
    // Two lines whose "%s" take the text before and the text after.
    void v_WriteEnclosure(unsigned nBeforeId, const CQ_String& coBefore, unsigned nAfterId,
                          const CQ_String& coAfter);
    void v_Close();

    // Why the log could not be written; S_OK while it could.
    HRESULT hr_GetFailure() const { return m_hrFailure; }
    // "PATH: REASON" of that failure.
    const CQ_UString& rco_GetFailure() const { return m_coFailure; }

private:
    // The log is given up and the first failure kept.
    void v_NoteFailure(HRESULT hr, int nErrno);

    CQ_WinFile& m_coFile;
    CQ_UString m_coPath;
    HRESULT m_hrFailure = S_OK;
    CQ_UString m_coFailure;
};
