/*
 * Collects the export file, the log file, the sort order and the filter, and stores them when the
 * user goes on. The index and filter lists are read from the termbase once, in OnInitDialog;
 * vv_ShowPage then sets the controls from the export data each time. vb_OnNext completes the typed
 * names, refuses unusable ones, asks before overwriting and tests creation, and writes to the
 * export data only after all of that has passed. m_vcoIndexNames runs parallel to the index box,
 * whose lines may carry a language in brackets.
 */
#include <wizard/CQ_WizardOutput.h>

#include <basis/CQ_FileName.h>
#include <basis/CQ_FileSystem.h>
#include <definition/CQ_ExportData.h>
#include <lxexport/ILxExport.h>
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/ddx.h>
#include <mfc/filedialog.h>
#include <mfc/messagebox.h>
#include <mfc/resources.h>
#include <msxml/msxml.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>
#include <wizard/WizardPages.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Takes the length from the string instead of looking for a terminator, which also covers an empty
// string with a null pointer.
CQ_UString co_FromBstr(const _bstr_t& text) {
    return CQ_UString(static_cast<const OLECHAR*>(text), text.length());
}

// The current folder: where the file dialogs open and relative names lead.
CQ_UString co_CurrentFolder() {
    // With an error code passed in, a missing or unreadable current folder raises nothing and
    // gives an empty name.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? CQ_UString() : CQ_UString(folder.string().c_str());
}

// A name typed as a folder ("fold/") or that names an existing folder.
bool b_NamesFolder(const CQ_UString& coTyped, const CQ_UString& coCompleted) {
    // Both forms are needed. The ending slash shows only in the typed name and counts even if no
    // such folder exists; the check on disk uses the completed name. If out is typed and out.xml
    // is the completed name, a folder called out does not stand in the way.
    const std::u16string_view svTyped = coTyped.vw_Get();
    if (!svTyped.empty() && svTyped.back() == u'/') {
        return true;
    }
    // A path that cannot be examined counts as no folder here; the creation test reports such
    // problems later.
    std::error_code error;
    return std::filesystem::is_directory(coCompleted.co_GetUtf8(), error);
}

// Message nId with the file's name, and the system's reason when there is one.
void v_RefuseFile(UINT nId, const CQ_UString& coPath, int nErrno = 0, UINT nHelpId = 0) {
    CQ_UString coText;
    if (nErrno != 0) {
        coText.v_Format(CQ_UString(lxmfc::LoadResourceString(nId)), coPath,
                        std::generic_category().message(nErrno).c_str());
    } else {
        coText.v_Format(CQ_UString(lxmfc::LoadResourceString(nId)), coPath);
    }
    // Without a help id of its own the message uses its string's id for help.
    AfxMessageBox(coText.qcuz_Get(), MB_OK | MB_ICONEXCLAMATION, nHelpId == 0 ? nId : nHelpId);
}

// A decimal number as the C run-time's wtol reads it: white space, a sign, digits up to the
// first other character; 0 without digits, the nearest limit when it does not fit.
LONG n_ReadDecimal(std::u16string_view text) {
    std::size_t i = 0;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        bNegative = text[i] == u'-';
        ++i;
    }
    long long nValue = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        nValue = nValue * 10 + (text[i] - u'0');
        // Stops once the outcome is certain, so the 64-bit value cannot overflow however many
        // digits follow. The bound is one above INT_MAX so that 2147483648 is still read exactly:
        // with a minus sign it is INT_MIN, without one it becomes INT_MAX below.
        if (nValue > static_cast<long long>(INT_MAX) + 1) {
            break;
        }
    }
    if (bNegative) {
        nValue = -nValue;
    }
    // The limits are applied after the sign. 99999999999 leaves the loop at 9999999999 and gives
    // INT_MAX; with a minus sign it gives INT_MIN.
    if (nValue > INT_MAX) {
        return INT_MAX;
    }
    if (nValue < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<LONG>(nValue);
}

// Binds a control the template has; the module's own copy of the template lacks some.
void v_BindIfPresent(CDataExchange* pDX, int nID, CWnd& rControl) {
    if (pDX->m_pDlgWnd->GetDlgItem(nID)) {
        DDX_Control(pDX, nID, rControl);
    }
}

std::u16string co_ControlText(const CWnd& page, int nID) {
    std::u16string text;
    page.GetDlgItemText(nID, text);
    return text;
}

// Does nothing when the template lacks the control.
void v_FocusControl(CWnd& page, int nID) {
    if (CWnd* pControl = page.GetDlgItem(nID)) {
        pControl->SetFocus();
    }
}

}  // namespace

CQ_WizardOutput::CQ_WizardOutput(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_EXPORT_SETTINGS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    // This handler gets no tree control; the page uses it for its kernel object, which supplies
    // the index list and the locales.
    v_SetTreeHandler(new CQ_TreeHandler());
}

CQ_WizardOutput::~CQ_WizardOutput() {
    delete m_pTitleFont;
}

// Both name fields share one handler because the buttons depend on the two together, and both sort
// buttons share one because either click can change whether the index list is in use.
BEGIN_MESSAGE_MAP(CQ_WizardOutput, CQ_Page)
ON_EN_CHANGE(IDC_OUTPUT_FILE, &CQ_WizardOutput::OnChangeFileName)
ON_EN_CHANGE(IDC_OUTPUT_LOG_FILE, &CQ_WizardOutput::OnChangeFileName)
ON_BN_CLICKED(IDC_OUTPUT_SAVE_AS, &CQ_WizardOutput::OnSaveAs)
ON_BN_CLICKED(IDC_OUTPUT_LOG_SAVE_AS, &CQ_WizardOutput::OnSaveAsLog)
ON_BN_CLICKED(IDC_OUTPUT_APPLY_FILTER, &CQ_WizardOutput::OnApplyFilter)
ON_BN_CLICKED(IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, &CQ_WizardOutput::OnSortOption)
ON_BN_CLICKED(IDC_OUTPUT_SORT_BY_INDEX, &CQ_WizardOutput::OnSortOption)
END_MESSAGE_MAP()

void CQ_WizardOutput::DoDataExchange(CDataExchange* pDX) {
    CQ_Page::DoDataExchange(pDX);
    v_BindIfPresent(pDX, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, m_btnSortByEntryNumber);
    v_BindIfPresent(pDX, IDC_OUTPUT_SORT_BY_INDEX, m_btnSortByIndex);
    v_BindIfPresent(pDX, IDC_OUTPUT_INDEX_LIST, m_cbIndex);
    v_BindIfPresent(pDX, IDC_OUTPUT_APPLY_FILTER, m_btnFilter);
    v_BindIfPresent(pDX, IDC_OUTPUT_FILTER_LIST, m_cbFilter);
}

BOOL CQ_WizardOutput::OnInitDialog() {
    CQ_Page::OnInitDialog();
    SetFont(CFont::FromHandle(sh_GetSystemFont()));
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    // These are the states for a page without export data: no filter, sorted by entry number, both
    // lists disabled. vv_ShowPage replaces them when there is data.
    m_btnFilter.SetCheck(BST_UNCHECKED);
    m_cbFilter.EnableWindow(FALSE);
    m_btnSortByEntryNumber.SetCheck(BST_CHECKED);
    m_btnSortByIndex.SetCheck(BST_UNCHECKED);
    m_cbIndex.EnableWindow(FALSE);
    // Both lists must be filled before the page is shown, since v_ShowSortAndFilter looks for the
    // stored index and filter in them.
    v_FillIndexList();
    v_FillFilterList();
    return TRUE;
}

void CQ_WizardOutput::v_FillIndexList() {
    LXC::ILxCommonPtr& xoKernel = m_pTreeHandler->rxo_GetKernel();
    const _bstr_t bstrTermbaseName = m_pWizard->co_GetTermbaseName();
    // The kernel object must know the termbase before it is asked for the index list.
    xoKernel->SetTermbase(m_pWizard->xo_GetTermbase()->GetTermbaseInfo(bstrTermbaseName));

    MSXML2::IXMLDOMDocument2Ptr xoList = MSXML2::CreateDOMDocument();
    xoList->loadXML(xoKernel->GetIndexList());
    MSXML2::IXMLDOMNodeListPtr xoIndexes =
        xoList->GetdocumentElement()->selectNodes(_bstr_t(u"ListValue"));

    // The placeholders are always offered, so a definition sorted by one keeps it; where the
    // host gave the language a placeholder stands for, the list names it.
    v_AddIndex(CQ_Variables::sco_Source(), m_pWizard->rco_GetSourceLang());
    v_AddIndex(CQ_Variables::sco_Target(), m_pWizard->rco_GetTargetLang());
    const long nCount = xoIndexes->Getlength();
    // The termbase's own indexes follow the two placeholders, so in m_vcoIndexNames the source is
    // at 0, the target at 1 and index i of the list at i + 2. The empty language makes them appear
    // under their plain names.
    for (long i = 0; i < nCount; ++i) {
        v_AddIndex(co_FromBstr(xoIndexes->Getitem(i)->Gettext()), CQ_UString());
    }
}

// Adds one line to the box and its plain name to m_vcoIndexNames. An index X with the language
// English is shown as X (English); with no language, or one equal to the name, it is shown as X.
void CQ_WizardOutput::v_AddIndex(const CQ_UString& coName, const CQ_UString& coLanguage) {
    CQ_UString coShown(coName);
    if (!coLanguage.b_IsEmpty() && coLanguage != coName) {
        coShown.v_Append(u" (");
        coShown.v_Append(coLanguage.vw_Get());
        coShown.v_Append(u')');
    }
    // The box must keep the order of insertion: a box that sorts its lines would no longer match
    // the positions in m_vcoIndexNames.
    m_cbIndex.AddString(coShown.qcuz_Get());
    m_vcoIndexNames.push_back(coName);
}

// Returns the plain name, without the language in brackets. If nothing is selected, GetCurSel
// gives -1 and the text in the control is used instead.
CQ_UString CQ_WizardOutput::co_SelectedIndex() const {
    const int nItem = m_cbIndex.GetCurSel();
    if (nItem >= 0 && static_cast<std::size_t>(nItem) < m_vcoIndexNames.size()) {
        return m_vcoIndexNames[static_cast<std::size_t>(nItem)];
    }
    return CQ_UString(co_ControlText(*this, IDC_OUTPUT_INDEX_LIST).c_str());
}

void CQ_WizardOutput::v_FillFilterList() {
    // Clearing first lets the list be filled again without doubling its lines.
    m_cbFilter.ResetContent();
    const _bstr_t bstrFilters =
        m_pWizard->xo_GetTermbase()->GetFilterList(m_pWizard->co_GetTermbaseName(), 1, 0);
    MSXML2::IXMLDOMDocument2Ptr xoList = MSXML2::CreateDOMDocument();
    xoList->Putasync(VARIANT_FALSE);
    xoList->loadXML(bstrFilters);
    MSXML2::IXMLDOMNodeListPtr xoFilters = xoList->GetdocumentElement()->GetchildNodes();
    const long nCount = xoFilters->Getlength();
    for (long i = 0; i < nCount; ++i) {
        MSXML2::IXMLDOMNodePtr xoFilter = xoFilters->Getitem(i);
        const int nItem = m_cbFilter.AddString(co_FromBstr(xoFilter->Gettext()).qcuz_Get());
        CQ_UString coId;
        // The conversion asks the node for its element interface; a node of another kind, such as
        // a comment, gives null and keeps an empty id, which is read as 0.
        if (MSXML2::IXMLDOMElementPtr xoElement = xoFilter) {
            const _variant_t varId = xoElement->getAttribute(_bstr_t(u"ObjID"));
            // A missing attribute comes back as a null variant, and converting that to a string
            // would raise, so only a string is taken.
            if (varId.vt == VT_BSTR) {
                coId = co_FromBstr(_bstr_t(varId));
            }
        }
        // The id travels as the item's data; a negative one keeps its value through the cast.
        m_cbFilter.SetItemData(nItem, static_cast<DWORD_PTR>(n_ReadDecimal(coId.vw_Get())));
    }
    // With an empty list this selects nothing; OnApplyFilter handles that case when the user asks
    // for a filter.
    m_cbFilter.SetCurSel(0);
}

void CQ_WizardOutput::v_ApplyTitleFont() {
    v_SetControlFont(IDC_OUTPUT_TITLE, m_pTitleFont);
}

void CQ_WizardOutput::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_OUTPUT_DESCRIPTION, IDS_OUTPUT_DESCRIPTION);
    v_SetTextFromResource(IDC_OUTPUT_EXPLANATION, IDS_OUTPUT_EXPLANATION);
    OnChangeFileName();

    // The first index becomes the default, which v_ShowSortAndFilter replaces if another one is
    // stored. With an empty list GetLBText reports CB_ERR and nothing is selected.
    std::u16string coFirstIndex;
    if (m_cbIndex.GetLBText(0, coFirstIndex) != CB_ERR) {
        m_cbIndex.SelectString(-1, coFirstIndex.c_str());
    }
    v_FocusControl(*this, IDC_OUTPUT_FILE);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    // Cleared first, so no names from an earlier showing remain when there is no export data.
    SetDlgItemText(IDC_OUTPUT_FILE, u"");
    SetDlgItemText(IDC_OUTPUT_LOG_FILE, u"");

    if (CQ_ExportData* pData = p_GetExportData()) {
        SetDlgItemText(IDC_OUTPUT_FILE, pData->co_GetOutput().qcuz_Get());
        SetDlgItemText(IDC_OUTPUT_LOG_FILE, pData->co_GetLog().qcuz_Get());
        v_ShowSortAndFilter(*pData);
    }
    v_FocusControl(*this, IDC_OUTPUT_FILE);
}

void CQ_WizardOutput::v_ShowSortAndFilter(CQ_ExportData& data) {
    CQ_UString coLanguage;
    CQ_UString coLocale;
    // The return value tells whether sorting is by index; the language passed out is the index
    // name to select. The locale is not needed for the display.
    const BOOL bByIndex = data.b_GetSortLang(&coLanguage, &coLocale);
    m_btnSortByEntryNumber.SetCheck(bByIndex ? BST_UNCHECKED : BST_CHECKED);
    m_btnSortByIndex.SetCheck(bByIndex ? BST_CHECKED : BST_UNCHECKED);
    // Setting the checks from code sends no click, so the index list's enabled state has to be
    // brought in line by hand.
    OnSortOption();
    // The index of that name; else the list's own search: the first item that begins with the
    // name, in any letter case. Without a match the first item stays selected.
    if (!coLanguage.b_IsEmpty()) {
        // The stored name is compared with the plain names first, because the box's lines may have
        // a language added; the position found is also the line to select.
        const auto found = std::find(m_vcoIndexNames.begin(), m_vcoIndexNames.end(), coLanguage);
        if (found != m_vcoIndexNames.end()) {
            m_cbIndex.SetCurSel(static_cast<int>(found - m_vcoIndexNames.begin()));
        } else {
            m_cbIndex.SelectString(-1, coLanguage.qcuz_Get());
        }
    }

    // The id only tells whether a filter is stored; the list is searched by the filter's name.
    // Without a stored filter the search is skipped and the list keeps its selection.
    const bool bFilter = data.i_GetActiveFilterID() != CQ_ExportData::snc_NoFilter &&
                         m_cbFilter.SelectString(-1, data.co_GetFilterName().qcuz_Get()) != CB_ERR;
    // A stored filter the termbase no longer lists is not offered.
    m_btnFilter.SetCheck(bFilter ? BST_CHECKED : BST_UNCHECKED);
    m_cbFilter.EnableWindow(bFilter);
}

UINT CQ_WizardOutput::vn_GetDialogID() {
    return IDD_EXPORT_SETTINGS;
}

CQ_UString CQ_WizardOutput::vco_GetHelpTopic() {
    return LXExportWizard_ExportSettings;
}

// Works out the button states afresh at each change: the first flag needs text in both name
// fields, and the second goes off when the wizard only performs the process, where this page has
// no step to return to.
void CQ_WizardOutput::OnChangeFileName() {
    const BOOL bBothNamed =
        b_ControlHasText(IDC_OUTPUT_FILE) && b_ControlHasText(IDC_OUTPUT_LOG_FILE);
    m_pWizard->v_EnableButtons(bBothNamed, m_pWizard->n_GetProcessing() != ec_OnlyPerformProcess,
                               TRUE);
}

void CQ_WizardOutput::OnSaveAs() {
    CQ_ExportData* pData = p_GetExportData();
    // Without export data the extension is empty, so no filter is chosen below.
    const std::u16string_view coExt = pData ? pData->qcuz_GetExt() : u"";
    const std::u16string coFilter = lxmfc::LoadResourceString(IDS_FILTER_EXPORT_FILE);
    CFileDialog dialog(FALSE, std::u16string(coExt).c_str(), nullptr,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, coFilter.c_str(), AfxGetMainWnd());
    // The filters of string 143: XML, HTML, RTF, text, all files.
    if (coExt == u"html" || coExt == u"htm") {
        dialog.m_ofn.nFilterIndex = 2;
    } else if (coExt == u"rtf") {
        dialog.m_ofn.nFilterIndex = 3;
    } else if (coExt == u"txt") {
        dialog.m_ofn.nFilterIndex = 4;
    }
    // A cancelled dialog leaves both names as they were.
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const std::u16string coPath = dialog.GetPathName();
    SetDlgItemText(IDC_OUTPUT_FILE, coPath.c_str());
    // The log goes beside the export file, under its name; the cut is at the last dot of the
    // whole path, as it always was.
    const std::size_t nDot = coPath.rfind(u'.');
    // Examples: /a/out.xml gives /a/out.log, and a path without a dot such as /a/out also gives
    // /a/out.log.
    const std::u16string coLog =
        (nDot == std::u16string::npos ? coPath : coPath.substr(0, nDot)) + u".log";
    // Replaces whatever log name was there, even one the user typed; the log's own dialog can
    // change it afterwards.
    SetDlgItemText(IDC_OUTPUT_LOG_FILE, coLog.c_str());
}

void CQ_WizardOutput::OnSaveAsLog() {
    const std::u16string coFilter = lxmfc::LoadResourceString(IDS_FILTER_LOG_FILE);
    CFileDialog dialog(FALSE, u"log", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       coFilter.c_str(), AfxGetMainWnd());
    if (dialog.DoModal() == IDOK) {
        SetDlgItemText(IDC_OUTPUT_LOG_FILE, dialog.GetPathName().c_str());
    }
}

// Keeps the box and the list in step: after this the box is ticked only if the list has a selected
// line, which v_StoreSortAndFilter relies on.
void CQ_WizardOutput::OnApplyFilter() {
    if (m_btnFilter.GetCheck() != BST_CHECKED) {
        m_cbFilter.EnableWindow(FALSE);
        return;
    }
    if (m_cbFilter.GetCount() == 0) {
        AfxMessageBox(lxmfc::LoadResourceString(IDS_NO_FILTERS).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        // Without filters in the termbase the tick is taken back, so the page cannot be left with
        // a filter that does not exist.
        m_btnFilter.SetCheck(BST_UNCHECKED);
        return;
    }
    m_cbFilter.EnableWindow(TRUE);
    if (m_cbFilter.GetCurSel() == CB_ERR) {
        m_cbFilter.SetCurSel(0);
    }
}

// The list is enabled whenever the entry number button is not ticked, the same test by which
// v_StoreSortAndFilter decides what to store.
void CQ_WizardOutput::OnSortOption() {
    m_cbIndex.EnableWindow(m_btnSortByEntryNumber.GetCheck() != BST_CHECKED);
}

// Fills in only what is missing. With xml as default, terms becomes terms.xml in the current
// folder, while /data/a.txt already has both parts and keeps them.
void CQ_WizardOutput::v_CompleteFileName(CQ_UString& coName, const CQ_String& coDefaultExt) {
    CQ_FileName oName(coName);
    CQ_UString coPart;
    if (!oName.b_GetExt(coPart)) {
        oName.v_SetExt(coDefaultExt);
    }
    if (!oName.b_GetPath(coPart)) {
        oName.v_SetPath(co_CurrentFolder());
    }
    oName.b_GetFullName(coName);
}

// Each refusal returns FALSE, which keeps the user on the page, before anything has been stored;
// only m_strOutput has changed by then, and the next attempt sets it again.
BOOL CQ_WizardOutput::vb_OnNext() {
    CQ_ExportData* pData = p_GetExportData();
    const CQ_UString coTypedOutput(co_ControlText(*this, IDC_OUTPUT_FILE).c_str());
    const CQ_UString coTypedLog(co_ControlText(*this, IDC_OUTPUT_LOG_FILE).c_str());
    // The typed names are kept beside the completed ones, since b_AcceptFileIdentities needs them
    // to recognise an ending slash and to name what the user entered.
    m_strOutput = coTypedOutput;
    CQ_UString coLog = coTypedLog;
    v_CompleteFileName(m_strOutput, CQ_UString(pData->qcuz_GetExt()));
    v_CompleteFileName(coLog, CQ_UString(u"log"));

    // What may never be written is refused before the user is asked to overwrite it.
    if (!b_AcceptFileIdentities(coTypedOutput, coTypedLog, coLog)) {
        return FALSE;
    }
    // The question is put only for a file that exists, and it comes before the creation test, so a
    // No leaves the file without any attempt to create it.
    if (CQ_FileSystem::sb_IsExistent(m_strOutput) &&
        AfxMessageBox(IDS_OUTPUT_EXISTS, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        v_FocusControl(*this, IDC_OUTPUT_FILE);
        return FALSE;
    }
    if (!b_AcceptCreation(m_strOutput, IDS_CANNOT_CREATE_NAMED_EXPORT_FILE, IDC_OUTPUT_FILE)) {
        return FALSE;
    }
    // The log is dealt with only after the export file has passed both steps, so the user meets
    // one problem at a time.
    if (CQ_FileSystem::sb_IsExistent(coLog) &&
        AfxMessageBox(IDS_LOG_EXISTS, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        v_FocusControl(*this, IDC_OUTPUT_LOG_FILE);
        return FALSE;
    }
    if (!b_AcceptCreation(coLog, IDS_CANNOT_CREATE_NAMED_LOG_FILE, IDC_OUTPUT_LOG_FILE)) {
        return FALSE;
    }

    // From here on nothing can refuse any more, so sort, filter and both names are stored
    // together.
    v_StoreSortAndFilter(*pData);
    pData->v_SetOutput(&m_strOutput);
    pData->v_SetLog(&coLog);
    m_pWizard->v_WaitForKernelThread();
    return TRUE;
}

// Refuses folders, the termbase itself and one file for both purposes. The folder checks come
// first, since they judge what was typed, while the later ones compare completed names.
BOOL CQ_WizardOutput::b_AcceptFileIdentities(const CQ_UString& coTypedOutput,
                                             const CQ_UString& coTypedLog,
                                             const CQ_UString& coLog) {
    if (b_NamesFolder(coTypedOutput, m_strOutput)) {
        v_RefuseFile(IDS_EXPORT_FILE_IS_FOLDER, coTypedOutput);
        v_FocusControl(*this, IDC_OUTPUT_FILE);
        return FALSE;
    }
    if (b_NamesFolder(coTypedLog, coLog)) {
        v_RefuseFile(IDS_LOG_FILE_IS_FOLDER, coTypedLog);
        v_FocusControl(*this, IDC_OUTPUT_LOG_FILE);
        return FALSE;
    }
    // The engine refuses the same at the start of the run, in the same words.
    const _bstr_t bstrTermbase =
        m_pWizard->xo_GetTermbase()->GetTermbaseInfo(m_pWizard->co_GetTermbaseName());
    const CQ_UString coTermbase(co_FromBstr(bstrTermbase));
    // If the termbase gives no file information, there is nothing to compare with and both
    // comparisons are left out.
    if (!coTermbase.b_IsEmpty()) {
        if (CQ_Util::sb_IsSameFile(m_strOutput, coTermbase)) {
            v_RefuseFile(IDS_EXPORT_IS_TERMBASE, m_strOutput);
            v_FocusControl(*this, IDC_OUTPUT_FILE);
            return FALSE;
        }
        if (CQ_Util::sb_IsSameFile(coLog, coTermbase)) {
            v_RefuseFile(IDS_LOG_IS_TERMBASE, coLog);
            v_FocusControl(*this, IDC_OUTPUT_LOG_FILE);
            return FALSE;
        }
    }
    // Different entries can mean one file: a.log as export file and a as log both complete to
    // a.log in the current folder. The log would then be written into the export.
    if (CQ_Util::sb_IsSameFile(m_strOutput, coLog)) {
        AfxMessageBox(IDS_SAME_EXPORT_AND_LOG, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Tests whether the file can be created. On failure it shows the message with the system's reason,
// if one was given, and moves the focus to the field at fault. Both files share one help id,
// whichever message is shown.
BOOL CQ_WizardOutput::b_AcceptCreation(const CQ_UString& coPath, UINT nMessage, int nEditId) {
    int nErrno = 0;
    if (CQ_Util::sb_CheckFileCreation(coPath, &nErrno)) {
        return TRUE;
    }
    v_RefuseFile(nMessage, coPath, nErrno, IDS_CANNOT_CREATE_EXPORT_FILE);
    v_FocusControl(*this, nEditId);
    return FALSE;
}

void CQ_WizardOutput::v_StoreSortAndFilter(CQ_ExportData& data) {
    if (m_btnSortByEntryNumber.GetCheck() == BST_CHECKED) {
        // The advanced options page is reached only when sorting by index; sorting by entry number
        // always takes it out.
        m_pWizard->v_EnablePage(ec_PageAdvancedOptions, FALSE);
        const CQ_UString coNone;
        // The empty names overwrite an index stored earlier, so it does not come back on the next
        // showing.
        data.v_SetSortLang(FALSE, &coNone, &coNone);
    } else {
        // When the wizard only performs the process, the page is not switched on, even for sorting
        // by index.
        if (m_pWizard->n_GetProcessing() != ec_OnlyPerformProcess) {
            m_pWizard->v_EnablePage(ec_PageAdvancedOptions, TRUE);
        }
        // A placeholder is stored as it reads; the engine puts the language in its place.
        const CQ_UString coIndex = co_SelectedIndex();
        // The locale is looked up under the plain index name, the same name that is stored beside
        // it.
        const CQ_UString coLocale =
            co_FromBstr(m_pTreeHandler->rxo_GetKernel()->GetLocale(_bstr_t(coIndex.qcuz_Get())));
        data.v_SetSortLang(TRUE, &coIndex, &coLocale);
    }

    if (m_btnFilter.GetCheck() == BST_CHECKED) {
        // A valid line is a precondition here: OnApplyFilter and v_ShowSortAndFilter leave the box
        // ticked only when a line is selected.
        const int nItem = m_cbFilter.GetCurSel();
        std::u16string coName;
        m_cbFilter.GetLBText(nItem, coName);
        const CQ_UString coFilterName(coName.c_str());
        // Undoes the widening made in v_FillFilterList: an id of -5 stored as item data comes back
        // as -5.
        data.v_SetActiveFilterID(static_cast<LONG>(m_cbFilter.GetItemData(nItem)));
        data.v_SetFilterName(&coFilterName);
    } else {
        // Only the id is reset. A filter name stored earlier may remain, but v_ShowSortAndFilter
        // looks at the id first and then ignores it.
        data.v_SetActiveFilterID(CQ_ExportData::snc_NoFilter);
    }
}

BOOL CQ_WizardOutput::vb_OnCancel() {
    // As on Next, the kernel thread is waited for before the page is left.
    m_pWizard->v_WaitForKernelThread();
    return CQ_Page::vb_OnCancel();
}
