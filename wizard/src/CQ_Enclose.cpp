/*
 * Lets the user enter the export's header and footer text, typed into two edits or loaded from a
 * text file. The edits are filled from the definition data once, when the dialog is initialised,
 * and written back to it on Next. In between the texts live in the edits alone, so a loaded file
 * changes nothing in the definition until then. Both browse buttons share one path: pick a file,
 * read and check it completely, then replace the edit's contents or tell the user why not.
 */
#include <wizard/CQ_Enclose.h>

#include <basis/CQ_Codepage.h>
#include <basis/CQ_ErrorManager.h>
#include <basis/CQ_FileTextReader.h>
#include <basis/CQ_WinFile.h>
#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>
#include <mfc/ddx.h>
#include <mfc/filedialog.h>
#include <mfc/messagebox.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

#include <algorithm>
#include <string>

namespace {

// The flags the module names its files with.
constexpr unsigned int snc_FileFlags = 0x4000;
// The largest header or footer file loaded: far beyond any header, and small enough that a
// mistaken pick (a disk image, a database) does not fill the memory.
constexpr long long s_nLargestTextFileMB = 16;

// Formats string nId with the path as its one argument, so it suits only messages whose single
// placeholder is the path.
CQ_UString co_Say(UINT nId, const CQ_String& coPath) {
    CQ_UString coText;
    coText.v_Format(CQ_UString(lxmfc::LoadResourceString(nId)), coPath);
    return coText;
}

}  // namespace

CQ_Enclose::CQ_Enclose(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_HEADER_FOOTER, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

// The page owns the title font that OnInitDialog creates; the pointer is still null, and the
// delete harmless, when the dialog was never initialised.
CQ_Enclose::~CQ_Enclose() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_Enclose, CQ_Page)
ON_BN_CLICKED(IDC_ENCLOSE_BROWSE_HEADER, &CQ_Enclose::OnBrowseHeader)
ON_BN_CLICKED(IDC_ENCLOSE_BROWSE_FOOTER, &CQ_Enclose::OnBrowseFooter)
END_MESSAGE_MAP()

void CQ_Enclose::DoDataExchange(CDataExchange* pDX) {
    CQ_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENCLOSE_HEADER, m_editHeader);
    DDX_Control(pDX, IDC_ENCLOSE_FOOTER, m_editFooter);
}

BOOL CQ_Enclose::OnInitDialog() {
    CQ_Page::OnInitDialog();
    SetFont(CFont::FromHandle(sh_GetSystemFont()));
    m_pTitleFont = pco_CreateFont(18, sh_GetSystemFont());
    v_LoadTexts();
    return TRUE;
}

void CQ_Enclose::v_ApplyTitleFont() {
    v_SetControlFont(IDC_ENCLOSE_TITLE, m_pTitleFont);
}

// Called from OnInitDialog and not from vv_ShowPage, so text typed but not yet stored survives
// hiding and showing the page. Without definition data the edits stay as they are.
void CQ_Enclose::v_LoadTexts() {
    const CQ_ExportData* pData = p_GetExportData();
    if (!pData) {
        return;
    }
    m_editHeader.SetWindowText(pData->co_GetHeaderText().qcuz_Get());
    m_editFooter.SetWindowText(pData->co_GetFooterText().qcuz_Get());
}

void CQ_Enclose::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    // The rest concerns a page coming into view; when hiding, it must not touch the wizard's
    // buttons or take the focus.
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_ENCLOSE_DESCRIPTION, IDS_HEADER_FOOTER_DESCRIPTION);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_EnableButtons(TRUE, TRUE, TRUE);
    m_editHeader.SetFocus();
}

UINT CQ_Enclose::vn_GetDialogID() {
    return IDD_HEADER_FOOTER;
}

CQ_UString CQ_Enclose::vco_GetHelpTopic() {
    return LXExportWizard_HeaderandFooter;
}

BOOL CQ_Enclose::vb_OnNext() {
    std::u16string coHeader;
    std::u16string coFooter;
    m_editHeader.GetWindowText(coHeader);
    m_editFooter.GetWindowText(coFooter);
    // Without definition data the texts are not stored, yet the wizard still moves on.
    if (CQ_ExportData* pData = p_GetExportData()) {
        const CQ_UString coHeaderText(coHeader);
        const CQ_UString coFooterText(coFooter);
        pData->v_SetHeaderText(&coHeaderText);
        pData->v_SetFooterText(&coFooterText);
    }
    return TRUE;
}

void CQ_Enclose::OnBrowseHeader() {
    v_LoadTextFile(m_editHeader);
}

void CQ_Enclose::OnBrowseFooter() {
    v_LoadTextFile(m_editFooter);
}

// The edit is touched only after a successful read: a cancelled dialog or an unreadable file
// leaves its text as it was, while success replaces all of it.
void CQ_Enclose::v_LoadTextFile(CEdit& editControl) {
    CFileDialog dialog(TRUE, u"txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"Text Files (*.txt)|*.txt|All files (*.*)|*.*||", AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const CQ_UString coPath(dialog.GetPathName());
    CQ_UString coText;
    CQ_UString coReason;
    if (!sb_ReadTextFile(coPath, coText, coReason)) {
        CQ_UString coMessage;
        coMessage.v_Format(CQ_UString(lxmfc::LoadResourceString(IDS_TEXT_FILE_UNREADABLE)),
                           coReason);
        AfxMessageBox(coMessage.qcuz_Get(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    editControl.SetWindowText(coText.qcuz_Get());
}

// On success fills coText and returns TRUE; on failure returns FALSE with a displayable reason in
// coReason and coText unchanged.
BOOL CQ_Enclose::sb_ReadTextFile(const CQ_String& coPath, CQ_UString& coText,
                                 CQ_UString& coReason) {
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    // The error manager is shared, so an older error is cleared first; the text fetched after a
    // failed open then belongs to this open.
    pErrors->v_ClearError();
    CQ_WinFile file(coPath, snc_FileFlags);
    file.vv_Open(CQ_File::ec_Read, CQ_File::ec_OpenExisting, CQ_File::ec_ShareNone, 1, 0);
    if (!file.b_IsOpen()) {
        coReason = pErrors->rco_GetErrorText();
        pErrors->v_ClearError();
        return FALSE;
    }
    // Only a regular file has an end to read to: a FIFO would wait for a writer, /dev/zero
    // would never end.
    if (!file.b_IsRegularFile()) {
        coReason = co_Say(IDS_TEXT_FILE_NOT_REGULAR, coPath);
        return FALSE;
    }
    // The limit is inclusive: 16 * 1024 * 1024 = 16777216 bytes still load, one byte more is
    // refused.
    if (file.n_GetSize() > s_nLargestTextFileMB * 1024 * 1024) {
        coReason.v_Format(CQ_UString(lxmfc::LoadResourceString(IDS_TEXT_FILE_TOO_LARGE)), coPath,
                          s_nLargestTextFileMB);
        return FALSE;
    }
    // The byte-order mark names the encoding; without one the reader tells UTF-16 from
    // UTF-8 (and from the ANSI code page) by the bytes themselves.
    CQ_FileTextReader reader(file, CQ_Codepage(CQ_Codepage::ec_Detect), 1);
    CQ_UString coRead;
    try {
        CQ_UString coLine;
        while (reader.b_ReadLine(coLine)) {
            // Lines are gathered in coRead and rejoined with CR LF, the line break a Windows edit
            // control shows, whatever the file used. The last line gets one too.
            coRead.v_Append(coLine);
            coRead.v_Append(u"\r\n");
        }
    } catch (const CQ_FileException& error) {
        coReason = CQ_UString(std::string_view(error.what()));
        pErrors->v_ClearError();
        return FALSE;
    }
    reader.v_Close();
    pErrors->v_ClearError();
    // The definition is XML: a text it cannot hold would be lost when the wizard saves it.
    char32_t uCharacter = 0;
    const long nAt = CQ_Util::sn_FindNonXmlCharacter(coRead.vw_Get(), &uCharacter);
    if (nAt >= 0) {
        const std::u16string_view svBefore =
            coRead.vw_Get().substr(0, static_cast<std::size_t>(nAt));
        const long nLine =
            static_cast<long>(std::count(svBefore.begin(), svBefore.end(), u'\n')) + 1;
        coReason.v_Format(CQ_UString(lxmfc::LoadResourceString(IDS_TEXT_FILE_NOT_XML_TEXT)), coPath,
                          static_cast<unsigned int>(uCharacter), nLine);
        return FALSE;
    }
    coText = coRead;
    return TRUE;
}
