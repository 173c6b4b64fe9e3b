/*
 * Reads and writes typed values as attributes on the elements of a field tree. Reading goes
 * through b_GetAttribute, which tells a missing attribute from an empty one, and numbers then pass
 * the strict b_ReadNumber. The public readers do not raise for missing or malformed text but
 * answer a default, FALSE, an empty name or ec_NoNodeType.
 */
#include <charconv>
#include <string>

#include <lxutil/CQ_Util.h>

// The attributes of a field tree's items, as the tree handler and the custom pages read and
// write them on each item's element.

namespace {

// The attribute's text; false when the element has no such attribute.
bool b_GetAttribute(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                    std::u16string& coValue) {
    // A missing attribute arrives as VT_NULL; coValue then keeps what it held.
    const _variant_t varValue = xoElement->getAttribute(_bstr_t(coName.qcuz_Get()));
    if (varValue.vt != VT_BSTR) {
        return false;
    }
    coValue.assign(varValue.bstrVal, SysStringLen(varValue.bstrVal));
    return true;
}

bool b_ReadNumber(std::u16string_view coText, long& nValue) {
    std::string coDigits;
    for (const char16_t u : coText) {
        // Without this test the cast could turn a foreign character into a digit: U+0131 cut to
        // its low byte is 0x31, the digit 1.
        if (u > 0x7F) {
            return false;
        }
        coDigits += static_cast<char>(u);
    }
    const char* pcEnd = coDigits.data() + coDigits.size();
    const auto [pcStop, error] = std::from_chars(coDigits.data(), pcEnd, nValue);
    // The whole text must be a number in range: 12a stops early, and a leading blank or plus sign
    // is refused. nValue may have been written even so, as with 12a, and counts only when the
    // answer is true.
    return error == std::errc() && pcStop == pcEnd && !coDigits.empty();
}

bool b_ReadNumberAttribute(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                           long& nValue) {
    std::u16string coText;
    return b_GetAttribute(xoElement, coName, coText) && b_ReadNumber(coText, nValue);
}

}  // namespace

MSXML2::IXMLDOMElementPtr CQ_Util::sxo_AddDataValue(MSXML2::IXMLDOMElementPtr xoElement,
                                                    const CQ_UString& coName,
                                                    const _variant_t& varValue, BOOL bReplace) {
    std::u16string coOld;
    // An existing attribute is kept even when its text is empty; presence alone decides.
    if (!bReplace && b_GetAttribute(xoElement, coName, coOld)) {
        return xoElement;
    }
    if (varValue.vt == VT_BOOL) {
        // Written as the texts 1 and 0, which sb_GetDataFlag understands, so the stored form does
        // not depend on how the DOM would convert a VT_BOOL.
        xoElement->setAttribute(_bstr_t(coName.qcuz_Get()),
                                _variant_t(varValue.boolVal ? u"1" : u"0"));
    } else {
        xoElement->setAttribute(_bstr_t(coName.qcuz_Get()), varValue);
    }
    return xoElement;
}

BOOL CQ_Util::sb_GetDataFlag(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                             BOOL bDefault) {
    std::u16string coText;
    // The default covers a missing attribute alone. One that is present but not recognised, such
    // as an empty text or "yes", reads as FALSE even when bDefault is TRUE.
    if (!b_GetAttribute(xoElement, coName, coText)) {
        return bDefault;
    }
    if (coText == u"1" || coText == u"-1") {
        return TRUE;
    }
    CQ_UString coLower(coText);
    coLower.vv_ToLower();
    return coLower == CQ_UString(u"true") ? TRUE : FALSE;
}

CQ_Util::et_NodeType CQ_Util::sn_GetNodeType(MSXML2::IXMLDOMElementPtr xoElement) {
    long nType = 0;
    // Missing, non-numeric and negative types fall together here. Other numbers are cast
    // unchecked, so the result may be a value that the enumeration does not name.
    if (!b_ReadNumberAttribute(xoElement, CQ_UString(u"NodeType"), nType) || nType < 0) {
        return ec_NoNodeType;
    }
    return static_cast<et_NodeType>(nType);
}

CQ_UString CQ_Util::sco_GetNodeName(MSXML2::IXMLDOMElementPtr xoElement) {
    std::u16string coName;
    // The answer is ignored because coName starts empty: a missing name and an empty one look the
    // same to the caller.
    b_GetAttribute(xoElement, CQ_UString(u"Name"), coName);
    return CQ_UString(std::u16string_view(coName));
}

BOOL CQ_Util::sb_ConditionIn(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                             const int* pnValues, std::size_t nCount) {
    long nValue = 0;
    if (!b_ReadNumberAttribute(xoElement, coName, nValue)) {
        return FALSE;
    }
    // The list ends at nCount or at the first -1, whichever comes first. With {2, 10, -1, 5} and a
    // count of 4, the value 10 is found but 5 is not, and an attribute of -1 cannot match.
    for (std::size_t i = 0; i < nCount && pnValues[i] != -1; ++i) {
        if (pnValues[i] == nValue) {
            return TRUE;
        }
    }
    return FALSE;
}
