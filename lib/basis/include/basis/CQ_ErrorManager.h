#pragma once

#include <basis/CQ_UString.h>

// The error manager: the error state of the calling thread. Library operations that fail
// without throwing (opening and closing files, for instance) record their error here; the
// caller tests it with b_IsSetError and clears it when handled. Each thread has its own
// state, so an error on a worker thread never shows up on another thread.
class CQ_ErrorManager {
public:
    // The calling thread's error manager; it lives as long as the thread.
    static CQ_ErrorManager* spco_Get();

    bool b_IsSetError() const noexcept { return m_bSet; }
    // Records an error, replacing one already recorded. The code is the system's error number
    // (errno) for system failures, or a code of the caller's choice.
    void v_SetError(long nCode, const CQ_String& text);
    void v_ClearError() noexcept;

    // The recorded error; 0 and the empty text while none is set.
    long n_GetErrorCode() const noexcept { return m_nCode; }
    const CQ_UString& rco_GetErrorText() const noexcept { return m_coText; }
    const char16_t* qcuz_GetErrorText() const noexcept { return m_coText.qcuz_Get(); }

private:
    CQ_ErrorManager() = default;

    bool m_bSet = false;
    long m_nCode = 0;
    CQ_UString m_coText;
};
