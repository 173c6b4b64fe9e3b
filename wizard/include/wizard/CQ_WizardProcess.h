#pragma once
// The process page: runs the export with the wizard's engine and shows its progress. The first
// time it shows, it registers as the engine's only listener and starts the run; an animation
// plays and the bar follows the percent until the run has finished, then Next leads on. Cancel
// during the run asks the engine's cancel question; a cancelled run closes the wizard once the
// engine has ended it. A run the engine refuses at its start (the export file is the
// termbase's, the sort index names no language, a stylesheet does not compile) is told, and
// the wizard goes back to the page where that is set, with everything made on the pages kept.
//
// The engine speaks on its worker threads. The page hands every message to its own window,
// which acts on it on the wizard's thread, in the order spoken.

#include <basis/CQ_Forum.h>
#include <engine/CQ_Kernel.h>
#include <lxcom/com.h>
#include <lxinterface/CQ_ProgressIndicator.h>
#include <mfc/animate.h>
#include <wizard/CQ_Page.h>

class CQ_WizardProcess : public CQ_Page, public CQ_Forum {
public:
    // The message that carries an engine message to the page's window: the engine's message
    // code in wParam, its percent (progress only) in lParam.
    static constexpr UINT snc_EngineMessage = WM_USER + 1;
    // Posted to itself when the engine refused the run at its start.
    static constexpr UINT snc_StartRefusedMessage = WM_USER + 2;
    // The animation clip.
    static constexpr UINT snc_AnimationId = 112;

    CQ_WizardProcess(CQ_Kernel* pKernel, CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardProcess() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnCancel() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

    // The engine's messages, on the speaker's thread.
    void vv_Listen(CQ_Forum* pSender, unsigned int uMessage, va_list args) override;

    // Where the page stands, for tests.
    unsigned int n_GetPercent() const { return m_ctlProgress.n_GetPercent(); }
    const CAnimateCtrl& ro_GetAnimation() const { return m_ctlAnimation; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnEngineMessage(WPARAM wParam, LPARAM lParam);
    // Tells why the run was refused and shows the page where the user can mend it.
    afx_msg LRESULT OnStartRefused(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    // The wizard window takes the focus, and Next.
    void v_FocusNext();
    void v_StartRun();
    // The engine refused the run at its start: the page forgets the start, the wizard takes a
    // fresh engine, and the user is told and led back (OnStartRefused).
    void v_OnStartRefused(const _com_error& error);
    // The page where the user sets what refused the run; the settings page when that one is
    // switched off.
    int n_PageToMend(CQ_Kernel::et_StartRefusal eRefusal) const;
    void v_OnRunFinished();
    // Message 2: a cancelled run closes the wizard; a run that an error ended is told.
    void v_OnRunEnded();

    CAnimateCtrl m_ctlAnimation;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
    BOOL m_bStarted = FALSE;
    CQ_ProgressIndicator m_ctlProgress;
    CQ_UString m_coStartRefusal;  // why the engine refused the run, until it is told
    int m_nMendPage = 0;
};
