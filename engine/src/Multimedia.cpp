// Media files of the entries: written by the kernel object into the media folder beside the
// export file, then the "multimedia" attributes are taken out of the entry.
#include <engine/CQ_Kernel.h>

#include <basis/CQ_FileName.h>
#include <definition/CQ_ExportData.h>

#include "DomDocuments.h"

CQ_UString CQ_Kernel::co_GetMediaFolder() const {
    // "media_" and the export file's name without its extension, in the export file's folder.
    const CQ_UString coOutput = m_pExportData->co_GetOutput();
    CQ_FileName coFileName(coOutput);
    CQ_UString coFolder;
    CQ_UString coName;
    coFileName.b_GetPath(coFolder);
    coFileName.b_GetNameIgnoreExt(coName);
    if (!coFolder.b_IsEmpty()) {
        const char16_t uLast = coFolder.u_GetAt(coFolder.vn_GetLength() - 1);
        if (uLast != u'/' && uLast != u'\\') {
            coFolder.v_Append(u'/');
        }
    }
    coFolder.v_Append(u"media_");
    coFolder.v_Append(coName);
    return coFolder;
}

_bstr_t CQ_Kernel::v_ExportMultimedia(const _bstr_t& bstrEntryXml) {
    const CQ_UString coFolder = co_GetMediaFolder();
    return m_xoKernel->ExportMultimedia(bstrEntryXml, engine_dom::bstr_FromString(coFolder),
                                        m_xoTermbase.GetInterfacePtr(), m_bstrTermbaseName);
}

void CQ_Kernel::v_RemoveMultimediaAttributes(MSXML2::IXMLDOMDocument2Ptr& xoEntry) {
    MSXML2::IXMLDOMElementPtr xoRoot = xoEntry->GetdocumentElement();
    if (!xoRoot) {
        _com_issue_error(E_POINTER);
    }
    const _bstr_t bstrQuery(u"//*[@multimedia]");
    const _bstr_t bstrAttribute(u"multimedia");
    MSXML2::IXMLDOMNodeListPtr xoNodes = xoRoot->selectNodes(bstrQuery);
    const long nNodes = xoNodes->Getlength();
    for (long i = 0; i < nNodes; ++i) {
        MSXML2::IXMLDOMElementPtr xoElement = xoNodes->Getitem(i);
        xoElement->removeAttribute(bstrAttribute);
    }
}
