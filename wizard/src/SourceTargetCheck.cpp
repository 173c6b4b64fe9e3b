#include <wizard/CQ_ExportWizard.h>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>
#include <msxml/msxml.h>

#include <string>

namespace {

// The node the check needs; a missing one is an invalid pointer, as a call through the empty
// node would be, with a description that names what is missing.
template <class Node>
Node xo_Required(Node xoNode, std::u16string_view coWhat) {
    if (!xoNode) {
        std::u16string coMessage = u"The export definition has no \"";
        coMessage.append(coWhat).append(u"\" setting.");
        CQ_Util::sv_RaiseError(E_POINTER, coMessage);
    }
    return xoNode;
}

}  // namespace

BOOL CQ_ExportWizard::b_CheckSourceTarget(const CQ_String& coSourceLang,
                                          const CQ_String& coSourceLocale,
                                          const CQ_String& coTargetLang,
                                          const CQ_String& coTargetLocale) {
    BOOL bAnswer = TRUE;
    // Only a definition that may need a language the host did not give is examined; the locales
    // play no part.
    if (!m_definition.b_IsEmpty() && (coSourceLang.b_IsEmpty() || coTargetLang.b_IsEmpty())) {
        MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
        xoDocument->setProperty(u"ProhibitDTD", _variant_t(false));  // read as the wizard reads it
        xoDocument->loadXML(_bstr_t(m_definition.qcuz_Get()));
        // Text that is not well-formed leaves no document element: an invalid pointer.
        MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
        if (!xoRoot) {
            std::u16string coMessage = u"The export definition is not well-formed XML: ";
            coMessage.append(static_cast<const OLECHAR*>(xoDocument->GetparseError()->Getreason()));
            CQ_Util::sv_RaiseError(E_POINTER, coMessage);
        }
        MSXML2::IXMLDOMNodePtr xoTreeNode = xoRoot->selectSingleNode(u"OrderObject/Tree/Node");
        MSXML2::IXMLDOMNodePtr xoSortLang =
            xo_Required(xoRoot->selectSingleNode(u"SortLang"), u"SortLang");
        const _variant_t varSortLang = xoSortLang->GetnodeTypedValue();
        if (varSortLang.vt == VT_BOOL && varSortLang.boolVal == VARIANT_TRUE) {
            MSXML2::IXMLDOMNodePtr xoSortLanguage =
                xo_Required(xoRoot->selectSingleNode(u"SortLanguage"), u"SortLanguage");
            const CQ_UString coSortLanguage(static_cast<const OLECHAR*>(xoSortLanguage->Gettext()));
            if (coSortLanguage == CQ_Variables::sco_Source() ||
                coSortLanguage == CQ_Variables::sco_Target()) {
                bAnswer = FALSE;
            }
        }
        if (xoTreeNode && bAnswer) {
            bAnswer = CQ_Util::sb_CheckSourceTargetInObject(MSXML2::IXMLDOMElementPtr(xoTreeNode));
        }
    }
    if (bAnswer) {
        m_sourceLang = coSourceLang;
        m_sourceLocale = coSourceLocale;
        m_targetLang = coTargetLang;
        m_targetLocale = coTargetLocale;
    }
    return bAnswer;
}
