#pragma once
// The export settings page: the export and log files, the sort order (entry numbers or one
// index of the termbase) and the filter. Next completes both file names (default extension,
// and the current folder for a name without one), refuses a folder, the termbase's file and
// one file for both (by file identity, as the engine does), asks before an existing file is
// overwritten, refuses names that cannot be created (with the system's reason), stores the
// settings and switches the advanced options page by the sort order.

#include <mfc/button.h>
#include <mfc/combobox.h>
#include <wizard/CQ_Page.h>

#include <vector>

class CQ_WizardOutput : public CQ_Page {
public:
    CQ_WizardOutput(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardOutput() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnCancel() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

    // Completes a file name in place: the default extension when it has none, and the current
    // folder (where the file dialogs open and relative names lead) when it has no folder part;
    // a relative folder stays relative.
    static void v_CompleteFileName(CQ_UString& coName, const CQ_String& coDefaultExt);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnChangeFileName();
    afx_msg void OnSaveAs();
    afx_msg void OnSaveAsLog();
    afx_msg void OnApplyFilter();
    afx_msg void OnSortOption();
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    // The placeholders of the source and target languages, then the termbase's indexes.
    void v_FillIndexList();
    // An index into the list, shown with the language it stands for when there is one.
    void v_AddIndex(const CQ_UString& coName, const CQ_UString& coLanguage);
    // The name of the index selected in the list.
    CQ_UString co_SelectedIndex() const;
    // The termbase's filters, each with its id as item data; the first one selected.
    void v_FillFilterList();
    // Shows the definition's sort order and filter.
    void v_ShowSortAndFilter(CQ_ExportData& data);
    // The sort order and filter chosen, into the definition.
    void v_StoreSortAndFilter(CQ_ExportData& data);
    // FALSE, after telling the user, when the completed names must not be written: a folder,
    // the termbase's own file, or one file for export and log.
    BOOL b_AcceptFileIdentities(const CQ_UString& coTypedOutput, const CQ_UString& coTypedLog,
                                const CQ_UString& coLog);
    // FALSE, after telling why (message nMessage with the name and the system's reason) and
    // focusing the edit nEditId, when the file cannot be created.
    BOOL b_AcceptCreation(const CQ_UString& coPath, UINT nMessage, int nEditId);

    CButton m_btnSortByEntryNumber;
    CButton m_btnSortByIndex;
    CComboBox m_cbIndex;
    CButton m_btnFilter;
    CComboBox m_cbFilter;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
    // The export file's name as Next read it, completed there.
    CQ_UString m_strOutput;
    // The name of each index of the list, in the list's order.
    std::vector<CQ_UString> m_vcoIndexNames;
};
