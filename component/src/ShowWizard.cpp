#include <component/CLxExport.h>
#include <engine/CQ_Kernel.h>
#include <errorslib/CQ_LxErrorsLib.h>
#include <mfc/messagebox.h>
#include <mfc/window.h>
#include <wizard/CQ_ExportWizard.h>

#include <new>
#include <system_error>

HRESULT CLxExport::ShowWizard() {
    try {
        return hr_RunWizard();
    } catch (const _com_error& error) {
        return CQ_LxErrorsLib::shr_ReturnComError(error);
    } catch (const std::bad_alloc&) {
        CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, u"Out of memory", GUID_NULL);
        return E_OUTOFMEMORY;
    } catch (const std::system_error& error) {
        // A thread the run needed could not be started: no room for it, or no more threads.
        const CQ_UString coText(u"Not enough memory to start a thread of the export: " +
                                lxcom::to_utf16(error.what()));
        CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, coText.qcuz_Get(), GUID_NULL);
        return E_OUTOFMEMORY;
    } catch (...) {
        CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, u"Unexpected error in the export module",
                                        GUID_NULL);
        return E_UNEXPECTED;
    }
}

void CLxExport::v_ReportRunProblems(const CQ_Kernel* pKernel, bool bFinished) {
    // The answer stays what the run mode gives. What went wrong in a run that still ended (for
    // a script-mode run, the entries that errors kept out of the export file; in the wizard also
    // a run that an error ended, or a log that could not be written) is told through the error
    // information, so that a host never takes a partial export for a complete one. A wizard
    // closed without Finish after its run hands back no definition naming the export file, so
    // what became of that file (cut off by a cancel, or written whole) is told there too, as a
    // report rather than a failure when nothing went wrong. Otherwise none is left.
    if (pKernel == nullptr) {
        SetErrorInfo(0, nullptr);
        return;
    }
    CQ_UString coText = bFinished ? CQ_UString() : pKernel->co_GetRunReport();
    const CQ_UString coProblems = pKernel->co_GetRunProblems();
    if (!coProblems.b_IsEmpty()) {
        if (!coText.b_IsEmpty()) {
            coText.v_Append(u"\r\n");
        }
        coText.v_Append(coProblems);
        CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, coText.qcuz_Get(), lxcom::uuidof<ILxExport>());
    } else if (!coText.b_IsEmpty()) {
        CQ_LxErrorsLib::sv_SetErrorInfo(kLxExportRunReportSource, coText.qcuz_Get(),
                                        lxcom::uuidof<ILxExport>());
    } else {
        SetErrorInfo(0, nullptr);
    }
}

HRESULT CLxExport::hr_RunWizard() {
    CQ_ExportWizard wizard(CQ_ExportWizard::snc_DialogId, AfxGetMainWnd());
    wizard.v_SetObject(m_termbase, m_termbaseName, m_definition, m_processing);
    wizard.v_SetNameDescription(m_definitionName, m_description);
    if (!wizard.b_CheckSourceTarget(m_sourceLang, m_sourceLocale, m_targetLang, m_targetLocale)) {
        CQ_LxErrorsLib::sv_SetErrorInfo(nullptr, u"", GUID_NULL);
        return LXEXPORT_E_SOURCETARGET;
    }
    if (m_processing == ec_ScriptProcess) {
        if (!m_termbase) {
            CQ_LxErrorsLib::sv_SetErrorInfo(
                nullptr, u"No termbase to export: InitConnection was given no termbase object",
                lxcom::uuidof<ILxExport>());
            return E_POINTER;
        }
        wizard.v_SetEventSink(static_cast<CQ_LxComEventProcessor*>(this));
        wizard.b_RunScriptProcess();
        v_ReportRunProblems(wizard.p_GetKernel(), true);  // the host named the files
        return S_FALSE;
    }
    const INT_PTR nResult = wizard.DoModal();
    wizard.v_WaitForExportRun();  // a run's last worker may still be writing its log
    v_ReportRunProblems(wizard.p_GetKernel(), nResult == IDOK);
    if (nResult != IDOK) {
        return S_FALSE;
    }
    wizard.v_GetDefinition(m_definition, m_definitionName, m_description);
    return wizard.b_GetSaveDefinition() ? S_OK : S_FALSE;
}
