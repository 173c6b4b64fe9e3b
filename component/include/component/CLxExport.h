#pragma once
// CLxExport: the module's COM class (coclass LxExport). The host hands it the termbase, the
// processing option and an export definition, runs ShowWizard, and reads the edited
// definition back; script-mode runs report progress through _ICommonEvents.

#include <basis/CQ_UString.h>
#include <component/CQ_ICommonEventsProxy.h>
#include <lxcom/com.h>
#include <lxcom/connection_point.h>
#include <lxcom/dispatch.h>
#include <lxcom/object.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>

#include <span>

class CQ_Kernel;

class CLxExport : public lxcom::ObjectRoot,
                  public lxcom::DispatchImpl<CLxExport, ILxExport>,
                  public ISupportErrorInfo,
                  public lxcom::ConnectionPointContainerImpl<CLxExport, _ICommonEvents>,
                  public CQ_ICommonEventsProxy<CLxExport> {
public:
    CLxExport();
    ~CLxExport();

    static std::span<const lxcom::InterfaceEntry> interface_map();
    static std::span<const lxcom::DispatchMember<CLxExport>> dispatch_members();
    // The module's count of live objects and server locks.
    static lxcom::LockCount* lock_count();
    // Runs the registry script 103 in the given direction, %MODULE% the module's path.
    static HRESULT UpdateRegistry(BOOL bRegister);

    // ILxCommonAccess
    HRESULT STDMETHODCALLTYPE ShowWizard() override;
    HRESULT STDMETHODCALLTYPE Init(IUnknown* xo_termbase, et_Processing eo_option) override;
    HRESULT STDMETHODCALLTYPE InitObject(BSTR bstrObject) override;
    HRESULT STDMETHODCALLTYPE GetObject(BSTR* bstrObject) override;
    HRESULT STDMETHODCALLTYPE GetDefinitionName(BSTR* bstrObject) override;
    HRESULT STDMETHODCALLTYPE SetDefinitionName(BSTR bstrObject) override;
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* bstrObject) override;
    HRESULT STDMETHODCALLTYPE SetDescription(BSTR bstrObject) override;
    HRESULT STDMETHODCALLTYPE GetAdditionalInfo(BSTR* bstrObject) override;
    HRESULT STDMETHODCALLTYPE SetAdditionalInfo(BSTR bstrObject) override;
    HRESULT STDMETHODCALLTYPE InitConnection(IUnknown* xo_termbase, BSTR termbaseName,
                                             et_Processing eo_option) override;
    // ILxExport
    HRESULT STDMETHODCALLTYPE SetSourceTarget(BSTR bstrSourceLang, BSTR bstrSourceLocale,
                                              BSTR bstrTargetLang, BSTR bstrTargetLocale) override;
    // ISupportErrorInfo: S_OK for ILxExport only.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    HRESULT hr_RunWizard();
    // Error information after a run: what went wrong in it (the kernel's run problems), what
    // became of its export file, or none. bFinished: the wizard ended with Finish, which hands back
    // the definition that names the run's files.
    static void v_ReportRunProblems(const CQ_Kernel* pKernel, bool bFinished);

    ILxTermbasePtr m_termbase;
    _bstr_t m_termbaseName;
    CQ_UString m_definition;
    CQ_UString m_definitionName;
    CQ_UString m_description;
    CQ_UString m_additionalInfo;
    CQ_UString m_sourceLang;
    CQ_UString m_sourceLocale;
    CQ_UString m_targetLang;
    CQ_UString m_targetLocale;
    // Before the first InitConnection the wizard would only edit a definition.
    LONG m_processing = ec_NoPerformProcess;
};
LXCOM_DEFINE_CLSID(CLxExport, "{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}")
