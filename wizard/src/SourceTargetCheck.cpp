#include <wizard/CQ_ExportWizard.h>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>
#include <msxml/msxml.h>

BOOL CQ_ExportWizard::b_CheckSourceTarget(const CQ_String& coSourceLang,
                                          const CQ_String& coSourceLocale,
                                          const CQ_String& coTargetLang,
                                          const CQ_String& coTargetLocale) {
    BOOL bAnswer = TRUE;
    // Only a definition that may need a language the host did not give is examined; the locales
    // play no part.
    if (!m_definition.b_IsEmpty() && (coSourceLang.b_IsEmpty() || coTargetLang.b_IsEmpty())) {
        MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
        xoDocument->loadXML(_bstr_t(m_definition.qcuz_Get()));
        // Text that is not well-formed leaves no document element: E_POINTER from here on.
        MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
        MSXML2::IXMLDOMNodePtr xoTreeNode = xoRoot->selectSingleNode(u"OrderObject/Tree/Node");
        MSXML2::IXMLDOMNodePtr xoSortLang = xoRoot->selectSingleNode(u"SortLang");
        const _variant_t varSortLang = xoSortLang->GetnodeTypedValue();
        if (varSortLang.vt == VT_BOOL && varSortLang.boolVal == VARIANT_TRUE) {
            MSXML2::IXMLDOMNodePtr xoSortLanguage = xoRoot->selectSingleNode(u"SortLanguage");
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
