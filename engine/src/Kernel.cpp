// Construction and destruction of the engine object.
#include <engine/CQ_Kernel.h>

#include "CQ_EntryClasses.h"
#include "CQ_EntryPool.h"
#include "CQ_ExportLog.h"
#include "CQ_ExportTarget.h"
#include "CQ_ExportWorker.h"
#include "CQ_OutputQueue.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"

namespace {

// Sets up the engine object and takes it down again. The constructor creates the working
// documents, the global interface table and a kernel object bound to the termbase, raising a COM
// error when either object cannot be created. The destructor first ends the threads that may still
// use the members, then closes the export file and revokes the registered interface.
constexpr GUID sc_clsidGlobalInterfaceTable = lxcom::guid("{00000323-0000-0000-C000-000000000046}");

}  // namespace

// A null language or locale pointer leaves the matching member as default constructed. If the body
// throws, the destructor does not run; only the members' own destructors do.
CQ_Kernel::CQ_Kernel(ILxTermbasePtr xoTermbase, _bstr_t bstrTermbaseName,
                     CQ_ExportData* pExportData, const CQ_String* pcoSourceLang,
                     const CQ_String* pcoSourceLocale, const CQ_String* pcoTargetLang,
                     const CQ_String* pcoTargetLocale, CQ_LxComEventProcessor* pEventProcessor)
    : m_xoTermbase(std::move(xoTermbase)),
      m_bstrTermbaseName(std::move(bstrTermbaseName)),
      m_pExportData(pExportData),
      m_pEventProcessor(nullptr),
      m_pExportTarget(std::make_unique<CQ_ExportTarget>()),
      m_pEntryClasses(std::make_unique<CQ_EntryClasses>()),
      m_pLog(std::make_unique<CQ_ExportLog>(m_coLogFile)) {
    HRESULT hr = m_xoGlobalInterfaceTable.CreateInstance(sc_clsidGlobalInterfaceTable, nullptr,
                                                         CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }

    m_xoOrderXsl = engine_dom::xo_CreateDocument();
    m_xoTextXsl = engine_dom::xo_CreateDocument();
    m_xoHitList = engine_dom::xo_CreateDocument();
    m_xoPendingEntry = engine_dom::xo_CreateDocument();
    // With async off, a load returns only once the document is parsed, so its result can be used
    // at once.
    m_xoOrderXsl->Putasync(VARIANT_FALSE);
    m_xoTextXsl->Putasync(VARIANT_FALSE);
    m_xoHitList->Putasync(VARIANT_FALSE);
    m_pRunContext = std::make_unique<CQ_EntryThreadContext>();
    // The run context points at the same two documents, so a stylesheet loaded into them later is
    // visible through it too.
    m_pRunContext->xoOrderXsl = m_xoOrderXsl;
    m_pRunContext->xoTextXsl = m_xoTextXsl;

    hr = m_xoKernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>(), nullptr, CLSCTX_ALL);
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }
    m_xoKernel->SetTermbase(m_xoTermbase->GetTermbaseInfo(m_bstrTermbaseName));

    m_xoIdList = engine_dom::xo_CreateDocument();

    if (pcoSourceLang != nullptr) {
        m_coSourceLang.v_Set(*pcoSourceLang);
    }
    if (pcoSourceLocale != nullptr) {
        m_coSourceLocale.v_Set(*pcoSourceLocale);
    }
    if (pcoTargetLang != nullptr) {
        m_coTargetLang.v_Set(*pcoTargetLang);
    }
    if (pcoTargetLocale != nullptr) {
        m_coTargetLocale.v_Set(*pcoTargetLocale);
    }
    m_pEventProcessor = pEventProcessor;
}

CQ_Kernel::~CQ_Kernel() {
    // The owner may reach its end while the last worker still writes the footer and the log
    // trailer (message 1 comes first): wait for it before anything it uses goes away.
    v_WaitForLastWorker();
    v_StopEntryPool();

    if (m_coExportFile.b_IsOpen()) {
        m_coExportFile.vv_Close();
    }
    // The table holds its own reference until the cookie is revoked; 0 means nothing is
    // registered.
    if (m_nTermbaseCookie != 0 && m_xoGlobalInterfaceTable) {
        m_xoGlobalInterfaceTable->RevokeInterfaceFromGlobal(m_nTermbaseCookie);
        m_nTermbaseCookie = 0;
    }
}
