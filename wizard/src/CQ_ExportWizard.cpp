/*
 * Holds what the export wizard's pages share: the termbase and its name, the definition with its
 * name and description, and the source and target languages. The caller puts the values in with
 * v_SetObject and v_SetNameDescription and reads the definition back with v_GetDefinition. The
 * wizard also owns the engine and the page handler and deletes both.
 */
#include <wizard/CQ_ExportWizard.h>

#include <engine/CQ_Kernel.h>
#include <lxutil/CQ_Variables.h>
#include <lxwizard/CQ_PageHandler.h>

CQ_ExportWizard::CQ_ExportWizard() : CQ_ExportWizard(snc_DialogId, nullptr) {}

CQ_ExportWizard::CQ_ExportWizard(UINT nIDTemplate, CWnd* pParent)
    : CQ_BaseWizard(nIDTemplate, pParent),
      m_sourceLang(u"Source"),
      m_sourceLocale(u"Source"),
      m_targetLang(u"Target"),
      m_targetLocale(u"Target") {
    CQ_Variables::sv_LoadFromResource();
}

CQ_ExportWizard::~CQ_ExportWizard() {
    // The engine first: its destructor waits for a worker that may still read the definition
    // data, which the page handler owns.
    delete m_pKernel;
    m_pKernel = nullptr;
    delete m_pPageHandler;
    m_pPageHandler = nullptr;
}

void CQ_ExportWizard::v_SetObject(ILxTermbase* pTermbase, _bstr_t bstrTermbaseName,
                                  const CQ_String& coDefinition, LONG nProcessing) {
    m_termbase = pTermbase;
    // Built from the characters, the name becomes a separate string; copying the _bstr_t itself
    // would share its reference-counted buffer with the caller. co_GetTermbaseName does the same
    // on the way out.
    m_termbaseName = _bstr_t(static_cast<const OLECHAR*>(bstrTermbaseName));
    m_definition = coDefinition;
    m_processing = nProcessing;
}

void CQ_ExportWizard::v_SetNameDescription(const CQ_String& coName,
                                           const CQ_String& coDescription) {
    m_definitionName = coName;
    m_description = coDescription;
}

void CQ_ExportWizard::v_GetDefinition(CQ_UString& coDefinition, CQ_UString& coName,
                                      CQ_UString& coDescription) const {
    coDefinition = m_definition;
    coName = m_definitionName;
    coDescription = m_description;
}

_bstr_t CQ_ExportWizard::co_GetTermbaseName() const {
    return _bstr_t(static_cast<const OLECHAR*>(m_termbaseName));
}
