/*
 * Keeps the last error per thread: spco_Get hands each thread its own manager, and v_SetError
 * overwrites the error before.
 */
#include <basis/CQ_ErrorManager.h>

CQ_ErrorManager* CQ_ErrorManager::spco_Get() {
    thread_local CQ_ErrorManager manager;
    return &manager;
}

void CQ_ErrorManager::v_SetError(long nCode, const CQ_String& text) {
    m_coText = text;
    m_nCode = nCode;
    m_bSet = true;
}

void CQ_ErrorManager::v_ClearError() noexcept {
    m_bSet = false;
    m_nCode = 0;
    m_coText.v_Empty();
}
