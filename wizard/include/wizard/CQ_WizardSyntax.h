#pragma once
// The custom export's advanced options page: the dictionary typesetting options of a run
// sorted by an index. Initial-letter headings, synonyms (with the way they are exported
// again), homonyms (merged entries, optionally with reading numbers) and cross-references
// (with the way they are written), each with the texts before and after it. Back and Next
// store the controls in the definition; Next also works the synonym, cross-reference and
// number texts into the custom-format stylesheet. The page leaves the wizard's buttons as
// they are.

#include <lxcom/com.h>
#include <mfc/button.h>
#include <msxml/msxml.h>
#include <wizard/CQ_Page.h>

class CQ_WizardSyntax : public CQ_Page {
public:
    CQ_WizardSyntax(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardSyntax() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnBack() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

    // The stylesheet's typesetting templates, filled in place; xoStylesheet is its document
    // element. The cross-reference template takes its texts and options from the definition.
    void v_PatchSynonymTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet, const CQ_UString& coBefore,
                                 const CQ_UString& coAfter);
    void v_PatchCrossReferenceTemplate(MSXML2::IXMLDOMNodePtr xoStylesheet);
    void v_PatchNumberTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet, const CQ_UString& coBefore,
                                const CQ_UString& coAfter);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCrossReference();
    afx_msg void OnEntryNumbers();
    afx_msg void OnInitialLetters();
    afx_msg void OnHomonyms();
    afx_msg void OnSynonyms();
    afx_msg void OnAddIndex();
    afx_msg void OnSelChangeCrossOption();
    DECLARE_MESSAGE_MAP()

private:
    // The entry of the cross-reference list that writes the target term, the only one that
    // takes the target's index (587, 590).
    static constexpr int snc_CrossOptionTargetTerm = 2;

    void v_ApplyTitleFont();
    void v_ReadControls();
    void v_WriteControls();
    void v_FillReExportList();
    void v_FillCrossOptionList();
    // Every control enabled as the check boxes and the cross-reference list say; check
    // states and texts stay as they are.
    void v_UpdateEnabling();

    CButton m_btnCrossReference;
    CButton m_btnSynonyms;
    CButton m_btnHomonyms;
    CButton m_btnInitialLetters;
    CButton m_btnEntryNumbers;
    CButton m_btnAddIndex;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
