#pragma once
// Moving one attribute of a field tree item's element between the element and a control of a
// page: the texts around a field in edits, its label and contents flags in check boxes.

#include <basis/CQ_UString.h>
#include <msxml/msxml.h>

class CWnd;

class CQ_UtilGUI {
public:
    enum et_GUIType { ec_CheckBox = 0, ec_Text = 1 };
    // nDirection 0: the control's value into the attribute (a check box as "1" or "0", as the
    // tree handler writes flags); 1: the attribute into the control. A flag the element lacks
    // shows as a new item's default: set, but for the contents of a language. Nothing happens
    // without an element or a control.
    static void sv_ConnectValueAndGUI(MSXML2::IXMLDOMElementPtr xoElement, int nDirection,
                                      const CQ_UString& coAttribute, CWnd* pControl,
                                      et_GUIType nType);
};
