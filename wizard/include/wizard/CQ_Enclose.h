#pragma once
// The header and footer page: the texts written before the first and after the last entry of
// a custom export. The user types them or loads them from text files (an earlier export file
// of this module, UTF-16 with a byte-order mark, or any UTF-8 or UTF-16 text file); Next
// stores both in the definition exactly as the edits hold them.

#include <mfc/edit.h>
#include <wizard/CQ_Page.h>

class CQ_Enclose : public CQ_Page {
public:
    CQ_Enclose(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_Enclose() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

    // The text of a text file as the page shows it: every line followed by CR LF. FALSE, with
    // the reason (which names the file), when the file cannot be opened or read, is not a
    // regular file (it is opened without waiting, so a FIFO does not hold the window), is
    // larger than 16 MB, or holds a character the definition's XML cannot carry.
    static BOOL sb_ReadTextFile(const CQ_String& coPath, CQ_UString& coText, CQ_UString& coReason);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowseHeader();
    afx_msg void OnBrowseFooter();
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    // The definition's header and footer into the edits.
    void v_LoadTexts();
    // Lets the user choose a text file and shows its text in the edit, replacing what it
    // held; a file that cannot be read is named in a message box and the edit stays as it was.
    void v_LoadTextFile(CEdit& editControl);

    CEdit m_editHeader;
    CEdit m_editFooter;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
