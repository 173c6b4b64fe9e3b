#pragma once
// Edits, single-line and multi-line (ES_MULTILINE). Every change of the text notifies the
// parent with EN_CHANGE, also text set by code in a single-line edit; a multi-line edit does
// not notify for text set by code (as on Windows). The text limit bounds what the user can
// type or paste; code may set longer texts. A multi-line edit's text has "\r\n" line breaks.

#include <mfc/window.h>

class CEdit : public CWnd {
public:
    // 0 gives the largest limit.
    void SetLimitText(UINT nMax);
    void LimitText(int nChars = 0) { SetLimitText(static_cast<UINT>(nChars)); }
};
