#pragma once
// Buttons: push buttons, check boxes (two or three states), radio buttons and group boxes.
// Auto check boxes and auto radio buttons change their own state when clicked; an auto radio
// button clears the others of its group (from the control with WS_GROUP to the next one).
// A click notifies the parent with BN_CLICKED; setting the state by code does not.

#include <mfc/window.h>

class CButton : public CWnd {
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int nCheck);
};
