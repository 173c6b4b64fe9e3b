#pragma once
// The export wizard's page base: a wizard-library page linked to the export wizard, to its
// page handler (and through it to the definition data), to a tree handler of its own when the
// page made one, and, on the process page, to the engine.

#include <basis/CQ_UString.h>
#include <lxwizard/CQ_PageBase.h>

class CQ_ExportWizard;
class CQ_Kernel;
class CQ_PageHandler;
class CQ_TreeHandler;
class CQ_ExportData;

class CQ_Page : public CQ_PageBase {
public:
    CQ_Page(UINT nIDTemplate, CWnd* pParent);
    // Deletes the page's own tree handler.
    ~CQ_Page() override;

    void v_SetWizard(CQ_ExportWizard* pWizard) { m_pWizard = pWizard; }
    void v_SetPageHandler(CQ_PageHandler* pPageHandler) { m_pPageHandler = pPageHandler; }
    // The page owns the tree handler from now on.
    void v_SetTreeHandler(CQ_TreeHandler* pTreeHandler);
    void v_SetKernel(CQ_Kernel* pKernel) { m_pKernel = pKernel; }

    CQ_TreeHandler* p_GetTreeHandler() const { return m_pTreeHandler; }
    CQ_Kernel* p_GetKernel() const { return m_pKernel; }

protected:
    // The definition data the page handler holds; null before it holds any.
    CQ_ExportData* p_GetExportData() const;
    // Whether the definition is sorted by an index (the sort flag is 1).
    static BOOL b_SortedByIndex(const CQ_ExportData& data);
    // Controls by id that a template may lack (the module's own copy lacks some): a missing
    // control is neither enabled nor holds text.
    void v_EnableControl(int nID, BOOL bEnable);
    BOOL b_ControlHasText(int nID) const;
    // Control nID shows string nStringID of the current resource module.
    void v_SetTextFromResource(int nID, UINT nStringID);
    // The font pages draw their controls and make their title fonts from.
    static HFONT sh_GetSystemFont();

    CQ_ExportWizard* m_pWizard = nullptr;
    CQ_PageHandler* m_pPageHandler = nullptr;
    CQ_TreeHandler* m_pTreeHandler = nullptr;
    CQ_Kernel* m_pKernel = nullptr;

    DECLARE_MESSAGE_MAP()
};
