// The export file writer: the file's frame, each entry's output text, and the RTF and markup
// rules.
#include <engine/CQ_Kernel.h>

#include <string>

#include <basis/CQ_ErrorManager.h>
#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>

#include "CQ_ExportLog.h"
#include "CQ_ExportTarget.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"
#include "EngineStrings.h"
#include "FileAccess.h"

namespace {

constexpr std::u16string_view svc_XmlFrameStart = u"<?xml version='1.0' encoding='UTF-16' ?>";
constexpr std::u16string_view svc_XmlFrameRoot = u"<lxf>";
constexpr std::u16string_view svc_XmlFrameEnd = u"</lxf>";
// The declaration a transform may put before an entry; it has no place inside the XML frame.
constexpr std::u16string_view svc_EntryDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

}  // namespace

BOOL CQ_Kernel::b_IsRtfMode() const {
    return m_coExtension == u".rtf" && m_pExportData->i_GetCheckedButton() == 290;
}

// RTF mode writes RTF only when a text stylesheet makes it: without one the file holds the
// entries' XML under a declaration that says UTF-16, and is written so.
BOOL CQ_Kernel::b_WritesRtfText() const {
    return b_IsRtfMode() && !m_bXmlFrame;
}

BOOL CQ_Kernel::b_IsMarkupMode() const {
    if (m_pExportData->i_GetCheckedButton() == 291) {
        return TRUE;
    }
    return m_coExtension == u".htm" || m_coExtension == u".html" || m_coExtension == u".xml";
}

// The stylesheets are loaded once, before the first entry; the answers are kept from then on.
BOOL CQ_Kernel::b_IsOrderXslLoaded() const {
    return m_bOrderXslLoaded;
}

BOOL CQ_Kernel::b_IsTextXslLoaded() const {
    return m_bTextXslLoaded;
}

void CQ_Kernel::v_OpenExportFile() {
    // The frame follows the definition's text stylesheet, not the export type.
    m_bXmlFrame = m_pExportData->co_GetTextXSLT().b_IsEmpty();
    const CQ_UString coPath = m_pExportData->co_GetOutput();
    // The extension is the export file's, not that of the temporary file the run writes.
    m_coExtension = engine_files::co_GetExtension(CQ_WinFile(coPath, engine_files::snc_FileFlags));
    m_hrExportFile = m_pExportTarget->hr_Open(coPath, m_coExportFile);
    if (FAILED(m_hrExportFile)) {
        m_bExportFileFailed = TRUE;
        // The failure is ours to report; the log's own open must not take it for its own.
        CQ_ErrorManager::spco_Get()->v_ClearError();
        return;
    }
    m_bExportFileOpened = TRUE;
    m_bMediaLeftOut = m_pExportTarget->b_WritesInPlace();

    try {
        if (!b_WritesRtfText()) {
            static constexpr unsigned char sac_ByteOrderMark[] = {0xFF, 0xFE};
            v_WriteBytes(sac_ByteOrderMark, sizeof sac_ByteOrderMark);
        }
        if (m_bXmlFrame) {
            v_WriteText(CQ_UString(svc_XmlFrameStart));
            v_WriteText(CQ_UString(svc_XmlFrameRoot));
        } else {
            CQ_UString coHeader = m_pExportData->co_GetHeaderText();
            CQ_Util::sv_AnalyzeString(coHeader);
            v_WriteText(coHeader);
        }
    } catch (const _com_error&) {
        // m_bExportFileFailed is set: the start reports it once the log is open.
    }
}

CQ_UString CQ_Kernel::co_GetExportFileError() const {
    if (!m_bExportFileOpened) {
        CQ_UString coText = engine_strings::co_Load(IDS_CANNOT_CREATE_EXPORT_FILE);
        coText.v_Append(u' ');
        coText.v_Append(m_pExportTarget->rco_GetReason());
        return coText;
    }
    // The system's reason with the file's name, as for a file that could not be made.
    const CQ_UString coOutput = m_pExportData->co_GetOutput();
    CQ_UString coText;
    coText.v_Format(engine_strings::co_Load(IDS_LOG_WRITE_FAILED),
                    m_nExportFileErrno != 0
                        ? engine_files::co_PathAndReason(coOutput, m_nExportFileErrno)
                        : coOutput);
    return coText;
}

void CQ_Kernel::v_CommitExportFile() {
    const HRESULT hr = m_pExportTarget->hr_Commit(m_coExportFile);
    if (FAILED(hr)) {
        m_bExportFileFailed = TRUE;
        m_hrExportFile = hr;
        CQ_UString coText;
        coText.v_Format(engine_strings::co_Load(IDS_LOG_WRITE_FAILED),
                        m_pExportTarget->rco_GetReason());
        engine_strings::v_RaiseWithDescription(hr, coText);
    }
}

void CQ_Kernel::v_DiscardExportFile() {
    if (!m_bExportFileOpened || m_pExportTarget->b_WritesInPlace()) {
        return;  // nothing was made, or what was written cannot be taken back
    }
    m_pExportTarget->v_Discard(m_coExportFile);
    m_pLog->v_WriteLine(co_GetExportFileLeft());
}

CQ_UString CQ_Kernel::co_GetExportFileLeft() const {
    CQ_UString coText;
    coText.v_Format(
        engine_strings::co_Load(m_pExportTarget->b_HadPrevious() ? IDS_EXPORT_FILE_KEPT
                                                                 : IDS_EXPORT_FILE_NOT_CREATED),
        m_pExportData->co_GetOutput());
    return coText;
}

CQ_UString CQ_Kernel::co_DescribeFailedRun(const _com_error& error) const {
    CQ_UString coText = engine_strings::co_ErrorReason(error);
    if (m_pExportTarget->b_IsDiscarded()) {
        coText.v_Append(u' ');
        coText.v_Append(co_GetExportFileLeft());
    }
    return coText;
}

void CQ_Kernel::v_RaiseFailedRun(const _com_error& error) {
    // With the run's other problems, a line each: the error that ended it hides no entry that
    // was dropped before, nor a log that failed.
    CQ_UString coText = co_DescribeFailedRun(error);
    for (const CQ_UString& coLine : {co_GetDroppedSummary(), co_GetLogFailure()}) {
        if (!coLine.b_IsEmpty()) {
            coText.v_Append(u"\r\n");
            coText.v_Append(coLine);
        }
    }
    engine_strings::v_RaiseWithDescription(error.Error(), coText);
}

void CQ_Kernel::v_WriteFrameEnd() {
    if (m_bXmlFrame) {
        v_WriteText(CQ_UString(svc_XmlFrameEnd));
    } else {
        CQ_UString coFooter = m_pExportData->co_GetFooterText();
        CQ_Util::sv_AnalyzeString(coFooter);
        v_WriteText(coFooter);
    }
    // Written data must reach the disk before the run reports its end.
    const HRESULT hr = engine_files::hr_Flush(m_coExportFile, &m_nExportFileErrno);
    if (FAILED(hr)) {
        m_bExportFileFailed = TRUE;
        m_hrExportFile = hr;
        v_RaiseExportFileError(hr);
    }
}

void CQ_Kernel::v_WriteText(const CQ_String& coText) {
    v_WriteText(coText.vw_Get());
}

void CQ_Kernel::v_WriteText(std::u16string_view svText) {
    if (svText.empty()) {
        return;
    }
    if (b_WritesRtfText()) {
        // Every character outside 7 bits as RTF's Unicode escape, so no code page decides
        // what survives; what remains is one byte per character.
        CQ_UString coSeven;
        CQ_Util::sv_ConvertBstrToANSI7(CQ_UString(svText), coSeven);
        const std::u16string_view svSeven = coSeven.vw_Get();
        const std::string coBytes(svSeven.begin(), svSeven.end());
        v_WriteBytes(coBytes.data(), coBytes.size());
    } else {
        // UTF-16 little-endian: the code units as they are on this platform.
        v_WriteBytes(svText.data(), svText.size() * 2);
    }
}

void CQ_Kernel::v_WriteBytes(const void* pData, std::size_t nBytes) {
    if (m_bExportFileFailed) {
        v_RaiseExportFileError(m_hrExportFile);
    }
    const HRESULT hr = engine_files::hr_Write(m_coExportFile, pData, nBytes, &m_nExportFileErrno);
    if (FAILED(hr)) {
        m_bExportFileFailed = TRUE;
        m_hrExportFile = hr;
        v_RaiseExportFileError(hr);
    }
}

void CQ_Kernel::v_RaiseExportFileError(HRESULT hr) {
    engine_strings::v_RaiseWithDescription(hr, co_GetExportFileError());
}

void CQ_Kernel::v_WriteEntry(BOOL bSkipOrder, const _bstr_t& bstrEntryXml) {
    v_QueueArticle(
        [this, bSkipOrder, bstrEntryXml](CQ_EntryThreadContext& coContext,
                                         CQ_PreparedEntry& coPrepared) {
            MSXML2::IXMLDOMDocument2Ptr xoEntry = engine_dom::xo_LoadEntryOrRaise(bstrEntryXml);
            v_PrepareOutput(coContext, bSkipOrder, xoEntry, &bstrEntryXml, coPrepared);
        },
        m_anPendingEntries);
}

BOOL CQ_Kernel::b_WriteArticle(CQ_PreparedEntry& coPrepared, const std::vector<long>& anEntries) {
    if (coPrepared.oError && b_IsCancel(*coPrepared.oError)) {
        // Nothing of an article the cancel cut is written, nor its heading, nor what follows.
        v_GiveUpPendingEntry();
        return FALSE;
    }
    try {
        v_NoteMediaLeftOut(coPrepared.bMediaLeftOut);
        v_WriteOutput(coPrepared);
    } catch (const _com_error& error) {
        if (b_EndsTheRun(error)) {
            throw;
        }
        for (long nEntry : anEntries) {
            v_DropEntry(nEntry, error);
        }
    }
    v_FreeLater(coPrepared);
    return TRUE;
}

void CQ_Kernel::v_PrepareOutput(CQ_EntryThreadContext& coContext, BOOL bSkipOrder,
                                MSXML2::IXMLDOMDocument2Ptr xoEntry, const _bstr_t* pbstrEntryXml,
                                CQ_PreparedEntry& coPrepared) {
    // Text := the entry XML; made from the document only when a stage reads it.
    bool bHaveText = pbstrEntryXml != nullptr;
    _bstr_t bstrText = bHaveText ? *pbstrEntryXml : _bstr_t();

    if (!bSkipOrder && b_IsOrderXslLoaded()) {
        // A failing transform is the entry's error: an entry whose field selection failed is
        // never written unselected.
        bstrText = xoEntry->transformNode(coContext.xoOrderXsl->GetdocumentElement());
        bHaveText = true;
        try {
            bstrText = v_ExportMultimedia(bstrText, coPrepared);
            xoEntry->loadXML(bstrText);
            v_RemoveMultimediaAttributes(xoEntry);
            // The selection's text is written only where no text stylesheet replaces it.
            if (!b_IsTextXslLoaded()) {
                MSXML2::IXMLDOMElementPtr xoRoot = xoEntry->GetdocumentElement();
                if (xoRoot && xoRoot->GetfirstChild()) {
                    bstrText = xoRoot->Getxml();
                } else {
                    bstrText = _bstr_t(u"");
                }
            }
        } catch (const _com_error&) {
            // The order stage ends; the entry goes on as the stage left it.
        }
    }

    if (b_IsTextXslLoaded()) {
        const long nType = m_pExportData->i_GetCheckedButton();
        if (m_pExportData->b_GetInitial() && (nType == 290 || nType == 291)) {
            coPrepared.oHeadTerm = o_FindInitialHeadTerm(xoEntry);
        }
        // The stylesheet sees the entry as it is; in RTF mode its output is made 7-bit as it is
        // written.
        bstrText = xoEntry->transformNode(coContext.xoTextXsl->GetdocumentElement());
        bHaveText = true;
        // A text without an ampersand holds no reference to replace.
        if (!b_IsMarkupMode() &&
            engine_dom::co_View(bstrText).find(u'&') != std::u16string_view::npos) {
            try {
                CQ_UString coPlain;
                sv_UnescapeXml(engine_dom::co_FromBstr(bstrText), coPlain);
                bstrText = engine_dom::bstr_FromString(coPlain);
            } catch (const _com_error&) {
                // The transform's output stays.
            }
        }
    }
    if (!bHaveText) {
        bstrText = xoEntry->GetdocumentElement()->Getxml();
    }
    coPrepared.bstrText = bstrText;
    coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_Written;
}

void CQ_Kernel::v_WriteOutput(const CQ_PreparedEntry& coPrepared) {
    if (coPrepared.oHeadTerm) {
        v_WriteInitialOf(*coPrepared.oHeadTerm);
    }
    if (coPrepared.oError) {
        throw *coPrepared.oError;  // a heading already written stays
    }
    // Written from the text as it is: only the declaration, where it is taken out, splits it.
    std::u16string_view svText = engine_dom::co_View(coPrepared.bstrText);
    std::u16string_view svAfter;
    if (m_bXmlFrame) {
        const std::size_t nAt = svText.find(svc_EntryDeclaration);
        if (nAt != std::u16string_view::npos) {
            svAfter = svText.substr(nAt + svc_EntryDeclaration.size());
            svText = svText.substr(0, nAt);
        }
    }
    ++m_nExported;
    v_WriteText(svText);
    v_WriteText(svAfter);
}

void CQ_Kernel::sv_UnescapeXml(const CQ_String& coInput, CQ_UString& coOutput) {
    struct Reference {
        std::u16string_view svName;
        char16_t uCharacter;
    };
    static constexpr Reference sac_References[] = {
        {u"apos", u'\''}, {u"quot", u'"'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}};

    std::u16string coText(coInput.vw_Get());
    for (const Reference& reference : sac_References) {
        std::u16string coRef = u"&";
        coRef.append(reference.svName);
        coRef.push_back(u';');
        // Each replacement searches again from the start, so a reference that a replacement
        // forms anew is replaced in the same pass ("&amp;amp;" becomes "&").
        std::size_t nAt = coText.find(coRef);
        while (nAt != std::u16string::npos) {
            coText.replace(nAt, coRef.size(), 1, reference.uCharacter);
            nAt = coText.find(coRef, nAt >= coRef.size() ? nAt - (coRef.size() - 1) : 0);
        }
    }
    coOutput.v_Set(std::u16string_view(coText));
}
