#pragma once
// The preview of a custom format: the sample entry as the format writes it, in a read-only
// edit of dialog 1266.

#include <basis/CQ_UString.h>
#include <mfc/dialog.h>

class CQ_Preview : public CDialog {
public:
    explicit CQ_Preview(CWnd* pParent);
    ~CQ_Preview() override;

    void v_SetText(const CQ_String& coText) { m_text = coText; }
    const CQ_UString& rco_GetText() const { return m_text; }

protected:
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    CQ_UString m_text;
};
