/*
 * Moves one attribute's value between an XML element and a dialog control, in the direction the
 * caller gives: 0 stores the control's state in the element, any other value shows the attribute
 * in the control.
 */
#include <lxutil/CQ_Util.h>
#include <mfc/button.h>
#include <wizard/CQ_UtilGUI.h>

void CQ_UtilGUI::sv_ConnectValueAndGUI(MSXML2::IXMLDOMElementPtr xoElement, int nDirection,
                                       const CQ_UString& coAttribute, CWnd* pControl,
                                       et_GUIType nType) {
    if (!xoElement || !pControl) {
        return;
    }
    auto* pButton = dynamic_cast<CButton*>(pControl);
    // A check box type on a control that is not a button falls through to the text handling below.
    if (nType == ec_CheckBox && pButton) {
        if (nDirection == 0) {
            CQ_Util::sxo_AddDataValue(xoElement, coAttribute,
                                      _variant_t(pButton->GetCheck() == BST_CHECKED), TRUE);
        } else {
            const CQ_Util::et_NodeType nNode = CQ_Util::sn_GetNodeType(xoElement);
            const bool bLanguage = nNode == CQ_Util::ec_Language || nNode == CQ_Util::ec_AnyIndex;
            // The default passed is TRUE, except for FieldContents on a language or any-index
            // node.
            const BOOL bDefault = coAttribute == u"FieldContents" && bLanguage ? FALSE : TRUE;
            pButton->SetCheck(CQ_Util::sb_GetDataFlag(xoElement, coAttribute, bDefault)
                                  ? BST_CHECKED
                                  : BST_UNCHECKED);
        }
        return;
    }
    if (nDirection == 0) {
        std::u16string coText;
        pControl->GetWindowText(coText);
        CQ_Util::sxo_AddDataValue(xoElement, coAttribute, _variant_t(coText.c_str()), TRUE);
    } else {
        // A missing attribute comes back as a null variant, not as a string, and is shown as empty
        // text.
        const _variant_t varValue = xoElement->getAttribute(_bstr_t(coAttribute.qcuz_Get()));
        pControl->SetWindowText(
            varValue.vt == VT_BSTR ? static_cast<const char16_t*>(varValue.bstrVal) : u"");
    }
}
