/*
 * Moves values between a dialog's controls and its variables, one control per call. In the value
 * functions m_bSaveAndValidate gives the direction: when set, the control is read into the
 * variable, otherwise the variable is written to the control. They find their control through
 * PrepareCtrl, while DDX_Control binds a window object to the control instead. A missing control
 * or unreadable number ends in Fail().
 */
#include <mfc/combobox.h>
#include <mfc/ddx.h>
#include <mfc/styles.h>

#include <string>

#include "controls.h"
#include "window_impl.h"

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND__* control = m_pDlgWnd && m_pDlgWnd->m_hWnd ? m_pDlgWnd->m_hWnd->FindChild(nIDC) : nullptr;
    if (!control) {
        // Callers use the result without a null check, so they rely on Fail() leaving by an
        // exception.
        Fail();
    }
    return control;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Exchange runs repeatedly over a dialog's life; a control bound to a live window stays as it
    // is.
    if (rControl.m_hWnd && rControl.m_hWnd->IsAlive()) {
        return;
    }
    pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd)) {
        pDX->Fail();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value) {
    CWnd* control = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        control->GetWindowText(value);
    } else {
        control->SetWindowText(value.c_str());
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* control = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        std::u16string text;
        control->GetWindowText(text);
        std::string digits;
        for (char16_t c : text) {
            if (c > 0x7F) {
                pDX->Fail();
            }
            digits += static_cast<char>(c);
        }
        try {
            std::size_t used = 0;
            value = std::stoi(digits, &used);
            // Blanks may follow the number: "12 " stops at 2 and passes, while "12a" fails on the
            // "a".
            if (digits.find_first_not_of(" \t", used) != std::string::npos) {
                pDX->Fail();
            }
        } catch (const std::logic_error&) {
            // std::stoi throws invalid_argument for text without a number and out_of_range for one
            // too large for int; both are logic_errors.
            pDX->Fail();
        }
    } else {
        const std::string digits = std::to_string(value);
        control->SetWindowText(std::u16string(digits.begin(), digits.end()).c_str());
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = lxmfc::ButtonCheck(*control);
    } else {
        lxmfc::SetButtonCheck(*control, value);
    }
}

// The value is the zero-based place of the checked button among the radio buttons of its group, or
// -1 if none is checked. With the second of three checked it is 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    const auto& controls = first->parent->children;
    std::size_t start = 0;
    while (controls[start].get() != first) {
        ++start;
    }
    if (pDX->m_bSaveAndValidate) {
        value = -1;
    }
    int index = 0;
    for (std::size_t i = start; i < controls.size(); ++i) {
        HWND__& control = *controls[i];
        // The first control normally carries WS_GROUP itself, so only a later one ends the group.
        if (i > start && (control.style & WS_GROUP)) {
            break;
        }
        const DWORD type = control.style & BS_TYPEMASK;
        if (control.className != u"Button" ||
            (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)) {
            // Other controls between the buttons take no index.
            continue;
        }
        if (pDX->m_bSaveAndValidate) {
            if (lxmfc::ButtonCheck(control) == BST_CHECKED) {
                value = index;
            }
        } else {
            lxmfc::SetButtonCheck(control, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    auto* combo = static_cast<CComboBox*>(CWnd::FromHandle(pDX->PrepareCtrl(nIDC)));
    if (pDX->m_bSaveAndValidate) {
        index = combo->GetCurSel();
    } else {
        combo->SetCurSel(index);
    }
}
