#include <string>

#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_PageHandler.h>

namespace {

bool b_IsBlankText(std::u16string_view coText) {
    return coText.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
}

[[noreturn]] void v_RaiseParseError(const MSXML2::IXMLDOMDocument2Ptr& xoDocument) {
    std::u16string coMessage = u"The export definition is not well-formed XML";
    MSXML2::IXMLDOMParseErrorPtr xoError = xoDocument->GetparseError();
    if (xoError) {
        const _bstr_t bstrReason = xoError->Getreason();
        const std::string coLine = std::to_string(xoError->Getline());
        coMessage.append(u" (line ").append(coLine.begin(), coLine.end()).append(u")");
        if (bstrReason.length() != 0) {
            coMessage.append(u": ").append(static_cast<const OLECHAR*>(bstrReason));
        }
    }
    coMessage.append(u".");
    CQ_Util::sv_RaiseError(E_INVALIDARG, coMessage);
}

}  // namespace

CQ_PageHandler::~CQ_PageHandler() {
    delete m_pData;
}

void CQ_PageHandler::v_SetPageData(CQ_DataBase* pData) {
    // The data is always a CQ_PageData; only through that part can it be destroyed.
    CQ_PageData* pPageData = static_cast<CQ_PageData*>(pData);
    if (pPageData == m_pData) {
        return;
    }
    delete m_pData;
    m_pData = pPageData;
}

void CQ_PageHandler::v_ReadDataFromObject(const CQ_String& coXml) {
    if (m_pData == nullptr) {
        _com_issue_error(E_POINTER);
    }
    if (b_IsBlankText(coXml.vw_Get())) {
        return;
    }
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    // Texts of white space only (a header of blank lines) are settings too.
    xoDocument->PutpreserveWhiteSpace(VARIANT_TRUE);
    // A definition may declare entities for the texts and stylesheets it carries.
    xoDocument->setProperty(u"ProhibitDTD", _variant_t(false));
    if (xoDocument->loadXML(_bstr_t(coXml.qcuz_Get())) == VARIANT_FALSE) {
        v_RaiseParseError(xoDocument);
    }
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
    m_pData->vv_Serialize(CQ_Util::snc_SerializeRead, xoRoot);
}

MSXML2::IXMLDOMDocumentPtr CQ_PageHandler::xo_SaveData2XML() {
    if (m_pData == nullptr) {
        _com_issue_error(E_POINTER);
    }
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->createElement(_bstr_t(scuz_RootElement));
    xoDocument->appendChild(xoRoot);
    // Declared once here, the typed settings below need no declaration of their own.
    xoRoot->setAttribute(u"xmlns:dt", _variant_t(CQ_Util::scuz_DataTypeNamespace));
    m_pData->vv_Serialize(CQ_Util::snc_SerializeWrite, xoRoot);
    return xoDocument;
}
