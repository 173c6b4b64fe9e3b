#pragma once
// The export wizard: carries one export definition through the wizard's pages and runs the
// export, or, in script mode, runs the export at once without any window. ShowWizard builds one
// per call, hands it the host's data, lets it check the source and target languages and then
// shows it or runs it.

#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>
#include <lxwizard/CQ_BaseWizard.h>
#include <mfc/types.h>
#include <mfc/window.h>

class CQ_ExportData;
class CQ_Kernel;
class CQ_PageHandler;
class CQ_LxComEventProcessor;
class CQ_UILanguageSwitch;

class CQ_ExportWizard : public CQ_BaseWizard {
public:
    // Dialog template of the wizard.
    static constexpr UINT snc_DialogId = 106;
    // No thread of the kernel object to wait for.
    static constexpr LONG snc_NoThread = -1;

    CQ_ExportWizard();
    CQ_ExportWizard(UINT nIDTemplate, CWnd* pParent);
    // Deletes the engine object (which waits for its last worker) and then the page handler
    // with the definition data the engine reads.
    ~CQ_ExportWizard() override;
    CQ_ExportWizard(const CQ_ExportWizard&) = delete;
    CQ_ExportWizard& operator=(const CQ_ExportWizard&) = delete;

    // Keeps a reference to the termbase and copies of the name and the definition text.
    void v_SetObject(ILxTermbase* pTermbase, _bstr_t bstrTermbaseName,
                     const CQ_String& coDefinition, LONG nProcessing);
    void v_SetNameDescription(const CQ_String& coName, const CQ_String& coDescription);

    // FALSE when the definition needs a source or target language that is not given (it is
    // sorted by a placeholder index, or its field tree names a placeholder). On TRUE the four
    // strings become the wizard's languages. A definition that has to be examined but is not
    // well-formed, or lacks "SortLang" (or "SortLanguage" when sorted by index), raises
    // _com_error(E_POINTER).
    BOOL b_CheckSourceTarget(const CQ_String& coSourceLang, const CQ_String& coSourceLocale,
                             const CQ_String& coTargetLang, const CQ_String& coTargetLocale);

    void v_SetEventSink(CQ_LxComEventProcessor* pEventSink) { m_pEventSink = pEventSink; }

    // Script mode: runs the whole export on the calling thread, progress to the event sink;
    // the engine's answer (FALSE for an empty termbase). COM errors reach the caller.
    BOOL b_RunScriptProcess();

    // Shows the wizard modally with the dialogs and strings of the current resource module
    // (the active UI language's) and answers the dialog result. Where this process cannot show
    // windows, raises _com_error(snc_NoWindowError) with error information that says so.
    INT_PTR DoModal() override;
    static constexpr HRESULT snc_NoWindowError = static_cast<HRESULT>(0x80070032u);

    // Makes the page handler with the definition data, the engine and the ten pages, and
    // switches pages off by the processing option.
    BOOL OnInitDialog() override;
    // Waits (with the wait cursor) until the export run has ended, if one was started.
    void v_WaitForExportRun();
    // Ends the wizard with IDCANCEL at once, without asking the page shown.
    void v_CancelDialog();
    // A fresh engine object in place of one whose run was refused at its start (no worker of
    // it ran), on the same definition data, for the pages that hold the engine: the next start
    // begins from nothing the refused one left.
    void v_RenewKernel();
    // Waits (with the wait cursor) for the kernel object's background thread the field
    // selection page handed over, if any, and forgets its handle.
    void v_WaitForKernelThread();

    void v_GetDefinition(CQ_UString& coDefinition, CQ_UString& coName,
                         CQ_UString& coDescription) const;
    void v_SetDefinition(const CQ_String& coDefinition) { m_definition = coDefinition; }

    ILxTermbasePtr xo_GetTermbase() const { return m_termbase; }
    _bstr_t co_GetTermbaseName() const;
    LONG n_GetProcessing() const { return m_processing; }
    void v_SetThreadHandle(LONG hThread) { m_hThread = hThread; }
    LONG h_GetThreadHandle() const { return m_hThread; }
    BOOL b_GetSaveDefinition() const { return m_bSaveDefinition; }
    void v_SetSaveDefinition(BOOL bSave) { m_bSaveDefinition = bSave; }

    // The engine object and the page handler of the run (null before one started).
    CQ_Kernel* p_GetKernel() const { return m_pKernel; }
    CQ_PageHandler* p_GetPageHandler() const { return m_pPageHandler; }

    // The definition's name as the name page left it.
    const CQ_UString& rco_GetDefinitionName() const { return m_definitionName; }

    // The language switch whose module supplies the wizard's dialogs and strings; without one
    // the current resource module stays as it is.
    static void sv_SetLanguageSwitch(const CQ_UILanguageSwitch* pSwitch);

    // The languages given to the engine.
    const CQ_UString& rco_GetSourceLang() const { return m_sourceLang; }
    const CQ_UString& rco_GetSourceLocale() const { return m_sourceLocale; }
    const CQ_UString& rco_GetTargetLang() const { return m_targetLang; }
    const CQ_UString& rco_GetTargetLocale() const { return m_targetLocale; }

protected:
    // Help tells what the page shown asks for and how to go on, in a message box; a language
    // module without that text falls back to naming the topic.
    void vv_ShowHelp(const CQ_UString& coTopic) override;

private:
    // The page handler with fresh definition data and the engine object on it, before the data
    // is filled from the definition text; answers the data.
    CQ_ExportData* p_CreatePageHandlerAndKernel(CQ_LxComEventProcessor* pProgress);

    CQ_UString m_definitionName;
    CQ_UString m_description;
    CQ_UString m_sourceLang;
    CQ_UString m_sourceLocale;
    CQ_UString m_targetLang;
    CQ_UString m_targetLocale;
    ILxTermbasePtr m_termbase;
    _bstr_t m_termbaseName;
    CQ_UString m_definition;
    LONG m_processing = 0;
    CQ_Kernel* m_pKernel = nullptr;
    CQ_PageHandler* m_pPageHandler = nullptr;
    LONG m_hThread = snc_NoThread;
    CQ_LxComEventProcessor* m_pEventSink = nullptr;
    BOOL m_bSaveDefinition = TRUE;
};
