/*
 * Carries one setting of an object into or out of an XML element, the direction chosen by nMode.
 * In write mode a value is checked or converted first and then appended as a child through
 * xo_AppendKey; in read mode xo_FindKey looks the child up and the value is taken from it.
 * sv_SerializeObject builds on the text form of sv_SerializeItem and adds nested XML. Failures
 * leave through sv_RaiseError, and the control flow here counts on that call not returning.
 */
#include <string>

#include <lxutil/CQ_Util.h>

// The element-level form of a settings object: one child element per key, named by the key.
// Flags and numbers carry their type in the attribute dt:dt of the MSXML data-type namespace
// ("boolean" written 1 or 0, "i4" in decimal), so their typed values read back; texts are the
// element's text; an XML sub-document stands as the element's child element.

namespace {

// Runs ahead of the work on the element, so a wrong direction raises with nothing written.
void v_CheckMode(int nMode) {
    if (nMode != CQ_Util::snc_SerializeRead && nMode != CQ_Util::snc_SerializeWrite) {
        CQ_Util::sv_RaiseError(E_INVALIDARG, u"Unknown direction of a settings exchange.");
    }
}

// The first child element named coKey; raises when there is none.
MSXML2::IXMLDOMNodePtr xo_FindKey(const MSXML2::IXMLDOMElementPtr& xoElement,
                                  const CQ_UString& coKey) {
    MSXML2::IXMLDOMNodeListPtr xoChildren = xoElement->GetchildNodes();
    const long nCount = xoChildren->Getlength();
    for (long i = 0; i < nCount; ++i) {
        MSXML2::IXMLDOMNodePtr xoChild = xoChildren->Getitem(i);
        // The type test passes over text and comment nodes between the settings. With two children
        // of the same name the earlier one wins.
        if (xoChild->GetnodeType() == MSXML2::NODE_ELEMENT &&
            coKey == static_cast<const OLECHAR*>(xoChild->GetnodeName())) {
            return xoChild;
        }
    }
    std::u16string coMessage = u"The setting \"";
    coMessage.append(coKey.vw_Get()).append(u"\" is missing.");
    CQ_Util::sv_RaiseError(E_FAIL, coMessage);
}

// Appends a new child element named coKey and answers it.
MSXML2::IXMLDOMElementPtr xo_AppendKey(const MSXML2::IXMLDOMElementPtr& xoElement,
                                       const CQ_UString& coKey) {
    // There is no search for an existing child: writing the same key twice leaves two elements,
    // and xo_FindKey goes on answering the first.
    MSXML2::IXMLDOMDocumentPtr xoDocument = xoElement->GetownerDocument();
    MSXML2::IXMLDOMElementPtr xoChild = xoDocument->createElement(_bstr_t(coKey.qcuz_Get()));
    xoElement->appendChild(xoChild);
    return xoChild;
}

bool b_IsXmlChar(char32_t u) {
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
           (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
}

// A text that XML 1.0 cannot hold would give a definition that no parser reads again.
void v_CheckXmlText(const CQ_UString& coKey, std::u16string_view coText) {
    for (std::size_t i = 0; i < coText.size(); ++i) {
        char32_t u = coText[i];
        // A surrogate pair is judged as the one character it encodes: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, which is allowed. A surrogate without its partner stays
        // in D800 to DFFF and is refused by b_IsXmlChar.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < coText.size() && coText[i + 1] >= 0xDC00 &&
            coText[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (coText[i + 1] - 0xDC00);
            ++i;
        }
        if (!b_IsXmlChar(u)) {
            std::u16string coMessage = u"The setting \"";
            coMessage.append(coKey.vw_Get()).append(u"\" holds a character that XML cannot hold.");
            CQ_Util::sv_RaiseError(E_INVALIDARG, coMessage);
        }
    }
}

}  // namespace

_variant_t CQ_Util::svar_SerializeItem(MSXML2::IXMLDOMElementPtr xoElement, int nMode,
                                       const CQ_UString& coKey, const _variant_t& varValue) {
    v_CheckMode(nMode);
    const VARTYPE vt = varValue.vt;
    if (nMode == snc_SerializeWrite) {
        _variant_t varNumber;
        // Converting before xo_AppendKey means that a value with no VT_I4 form raises while the
        // element is still unchanged. The converted number is not used for flags, because
        // VARIANT_TRUE would become -1 and not 1.
        varNumber.ChangeType(VT_I4, &varValue);
        const std::string coDigits = vt == VT_BOOL ? (varValue.boolVal == VARIANT_FALSE ? "0" : "1")
                                                   : std::to_string(varNumber.lVal);
        MSXML2::IXMLDOMElementPtr xoChild = xo_AppendKey(xoElement, coKey);
        xoChild->Puttext(_bstr_t(coDigits.c_str()));
        xoChild->PutdataType(_bstr_t(vt == VT_BOOL ? u"boolean" : u"i4"));
        return varValue;
    }
    MSXML2::IXMLDOMNodePtr xoChild = xo_FindKey(xoElement, coKey);
    // In read mode varValue serves just to name the wanted type; its value plays no part. An
    // element without a data type yields its text, so "5" still becomes the number 5 through
    // ChangeType when vt is VT_I4.
    _variant_t varRead = xoChild->GetnodeTypedValue();
    if (varRead.vt != vt) {
        try {
            varRead.ChangeType(vt);
        } catch (const _com_error& e) {
            std::u16string coMessage = u"The setting \"";
            coMessage.append(coKey.vw_Get()).append(u"\" does not hold a value of its type.");
            CQ_Util::sv_RaiseError(e.Error(), coMessage);
        }
    }
    return varRead;
}

void CQ_Util::sv_SerializeItem(MSXML2::IXMLDOMElementPtr xoElement, int nMode,
                               const CQ_UString& coKey, CQ_UString& coValue) {
    v_CheckMode(nMode);
    if (nMode == snc_SerializeWrite) {
        // The check comes before the append, so a refused text leaves no empty child behind.
        v_CheckXmlText(coKey, coValue.vw_Get());
        MSXML2::IXMLDOMElementPtr xoChild = xo_AppendKey(xoElement, coKey);
        // An empty text is stored as an element without content; reading takes its empty text and
        // gives the empty value back.
        if (!coValue.b_IsEmpty()) {
            xoChild->Puttext(_bstr_t(coValue.qcuz_Get()));
        }
        return;
    }
    MSXML2::IXMLDOMNodePtr xoChild = xo_FindKey(xoElement, coKey);
    const _bstr_t bstrText = xoChild->Gettext();
    coValue.v_Set(static_cast<const OLECHAR*>(bstrText), bstrText.length());
}

void CQ_Util::sv_SerializeObject(MSXML2::IXMLDOMElementPtr xoElement, int nMode,
                                 const CQ_UString& coKey, CQ_UString& coValue, BOOL bIsXml) {
    if (!bIsXml) {
        sv_SerializeItem(xoElement, nMode, coKey, coValue);
        return;
    }
    v_CheckMode(nMode);
    if (nMode == snc_SerializeWrite) {
        // An empty value would not parse as a document. The empty element stands for it, and the
        // read branch ends with that element's empty text.
        if (coValue.b_IsEmpty()) {
            xo_AppendKey(xoElement, coKey);
            return;
        }
        // Parsed in a document of its own, so that a failed parse cannot disturb the one that
        // holds the settings.
        MSXML2::IXMLDOMDocument2Ptr xoSource = MSXML2::CreateDOMDocument();
        xoSource->Putasync(VARIANT_FALSE);
        // A stylesheet's <xsl:text> </xsl:text> is content, not layout.
        xoSource->PutpreserveWhiteSpace(VARIANT_TRUE);
        if (xoSource->loadXML(_bstr_t(coValue.qcuz_Get())) == VARIANT_FALSE ||
            !xoSource->GetdocumentElement()) {
            // Not a document: kept as text, so the definition loses nothing.
            sv_SerializeItem(xoElement, nMode, coKey, coValue);
            return;
        }
        MSXML2::IXMLDOMElementPtr xoChild = xo_AppendKey(xoElement, coKey);
        // Just the root element moves over: an XML declaration, or comments and processing
        // instructions outside the root, are not stored.
        xoChild->appendChild(xoSource->GetdocumentElement());
        return;
    }
    MSXML2::IXMLDOMNodePtr xoChild = xo_FindKey(xoElement, coKey);
    MSXML2::IXMLDOMNodeListPtr xoInners = xoChild->GetchildNodes();
    const long nCount = xoInners->Getlength();
    // The first element child is the stored sub-document, answered as markup: <a/> written under a
    // key reads back from the child's xml. Whitespace nodes before it are passed over.
    for (long i = 0; i < nCount; ++i) {
        MSXML2::IXMLDOMNodePtr xoInner = xoInners->Getitem(i);
        if (xoInner->GetnodeType() == MSXML2::NODE_ELEMENT) {
            const _bstr_t bstrXml = xoInner->Getxml();
            coValue.v_Set(static_cast<const OLECHAR*>(bstrXml), bstrXml.length());
            return;
        }
    }
    // No element inside means that the value was empty or was kept as plain text on writing, so
    // the text is the value.
    const _bstr_t bstrText = xoChild->Gettext();
    coValue.v_Set(static_cast<const OLECHAR*>(bstrText), bstrText.length());
}
