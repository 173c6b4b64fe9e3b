// Media files of the entries: written by the kernel object into the media folder beside the
// export file, then the "multimedia" attributes are taken out of the entry.
#include <engine/CQ_Kernel.h>

#include <basis/CQ_FileName.h>
#include <definition/CQ_ExportData.h>

#include "CQ_ExportLog.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"
#include "EngineStrings.h"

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

_bstr_t CQ_Kernel::v_ExportMultimedia(const _bstr_t& bstrEntryXml, CQ_PreparedEntry& coPrepared) {
    if (m_bMediaLeftOut) {
        // A folder beside a device or a pipe (/dev/media_null) is no place for them.
        coPrepared.bMediaLeftOut = true;
        return bstrEntryXml;
    }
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

void CQ_Kernel::v_NoteMediaLeftOut(bool bMediaLeftOut) {
    if (!bMediaLeftOut || m_bMediaNoteWritten) {
        return;
    }
    m_bMediaNoteWritten = TRUE;
    CQ_UString coLine;
    coLine.v_Format(engine_strings::co_Load(IDS_MEDIA_LEFT_OUT), m_pExportData->co_GetOutput());
    m_pLog->v_WriteLine(coLine);
}
