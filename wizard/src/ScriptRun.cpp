#include <wizard/CQ_ExportWizard.h>

#include <definition/CQ_ExportData.h>
#include <engine/CQ_Kernel.h>
#include <lxwizard/CQ_PageHandler.h>

void CQ_ExportWizard::v_CreatePageHandlerAndKernel(CQ_LxComEventProcessor* pProgress) {
    delete m_pKernel;
    m_pKernel = nullptr;
    delete m_pPageHandler;
    m_pPageHandler = new CQ_PageHandler();
    auto* pData = new CQ_ExportData();
    m_pPageHandler->v_SetPageData(pData);
    // The engine gets the data object itself, before it is filled from the text.
    m_pKernel = new CQ_Kernel(m_termbase, co_GetTermbaseName(), pData, &m_sourceLang,
                              &m_sourceLocale, &m_targetLang, &m_targetLocale, pProgress);
}

BOOL CQ_ExportWizard::b_RunScriptProcess() {
    v_CreatePageHandlerAndKernel(m_pEventSink);
    // The definition name stays with the wizard: a script-mode log shows an empty one.
    m_pPageHandler->v_ReadDataFromObject(m_definition);
    return m_pKernel->b_StartExport(TRUE);
}
