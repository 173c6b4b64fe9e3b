#include <wizard/CQ_ExportWizard.h>

#include <definition/CQ_ExportData.h>
#include <engine/CQ_Kernel.h>
#include <lxwizard/CQ_PageHandler.h>
#include <wizard/CQ_Page.h>

CQ_ExportData* CQ_ExportWizard::p_CreatePageHandlerAndKernel(CQ_LxComEventProcessor* pProgress) {
    delete m_pKernel;
    m_pKernel = nullptr;
    delete m_pPageHandler;
    m_pPageHandler = new CQ_PageHandler();
    auto* pData = new CQ_ExportData();
    m_pPageHandler->v_SetPageData(pData);
    // The engine gets the data object itself, before it is filled from the text.
    m_pKernel = new CQ_Kernel(m_termbase, co_GetTermbaseName(), pData, &m_sourceLang,
                              &m_sourceLocale, &m_targetLang, &m_targetLocale, pProgress);
    return pData;
}

void CQ_ExportWizard::v_RenewKernel() {
    delete m_pKernel;
    // The wizard hands the page handler a CQ_ExportData, and only that.
    auto* pData = const_cast<CQ_ExportData*>(
        static_cast<const CQ_ExportData*>(m_pPageHandler->pco_GetPageData()));
    m_pKernel = new CQ_Kernel(m_termbase, co_GetTermbaseName(), pData, &m_sourceLang,
                              &m_sourceLocale, &m_targetLang, &m_targetLocale, nullptr);
    for (int nPage = 0; nPage < n_GetPageCount(); ++nPage) {
        if (auto* pPage = dynamic_cast<CQ_Page*>(p_GetPage(nPage)); pPage && pPage->p_GetKernel()) {
            pPage->v_SetKernel(m_pKernel);
        }
    }
}

BOOL CQ_ExportWizard::b_RunScriptProcess() {
    CQ_ExportData* pData = p_CreatePageHandlerAndKernel(m_pEventSink);
    m_pPageHandler->v_ReadDataFromObject(m_definition);
    // The log names the definition, as after a run from the wizard's pages.
    pData->v_SetDefinitionName(&m_definitionName);
    return m_pKernel->b_StartExport(TRUE);
}
