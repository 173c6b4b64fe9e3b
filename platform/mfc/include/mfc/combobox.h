#pragma once
// Combo boxes: drop-down lists (CBS_DROPDOWNLIST) and editable combo boxes, each item with a
// pointer-sized item data. A selection by the user notifies the parent with CBN_SELCHANGE;
// a selection by code does not.

#include <mfc/window.h>

#include <string>

inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
public:
    // Both answer the index of the new item (CBS_SORT boxes insert in order).
    int AddString(const char16_t* text);
    int InsertString(int nIndex, const char16_t* text);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // -1 clears the selection; answers CB_ERR for an index out of range.
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, std::u16string& text) const;
    int SetItemData(int nIndex, DWORD_PTR data);
    DWORD_PTR GetItemData(int nIndex) const;
    // The first item after nStartAfter (-1: from the start; the search wraps round) whose
    // text begins with `prefix`, ignoring letter case; CB_ERR when none does.
    int FindString(int nStartAfter, const char16_t* prefix) const;
    // Likewise for the whole text.
    int FindStringExact(int nIndexStart, const char16_t* text) const;
    // Selects what FindString finds; answers its index or CB_ERR (the selection then stays).
    int SelectString(int nStartAfter, const char16_t* prefix);
};
