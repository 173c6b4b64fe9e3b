// The header and footer page and the advanced options page on Qt's offscreen platform, worked
// by a scripted user: what they show, which controls they enable, what Back and Next store,
// how header and footer files load, and what the advanced texts make of the stylesheet.
#include "WizardPageFixture.h"

#include <mfc/combobox.h>
#include <mfc/testing/filedialog_script.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>

namespace {

// Works the header and footer page and the advanced options page of a wizard as a user would, and
// checks what they show, enable and store. Run switches the other inner pages off, so the test's
// steps begin on the header and footer page, one Next leads to the advanced options and another to
// the finish page. Scripted answers for file dialogs and message boxes have to be set up before
// the page opens them. Data gives access to the wizard's own definition, both to plant what
// earlier pages would have stored and to read results, while Transform shows what a patched
// stylesheet really writes.
class CustomPagesTest : public wizard_test::WizardPageTest {
protected:
    // Hides the base version and fixes the process argument, so the tests here choose nothing but
    // the definition. Without one, the pages show their defaults.
    std::unique_ptr<CQ_ExportWizard> NewWizard(const CQ_UString& coDefinition = {}) {
        return WizardPageTest::NewWizard(ec_NoPerformProcess, coDefinition);
    }

    // Runs `user` on the header and footer page, with every page but the welcome page, the
    // two custom pages and the finish page skipped.
    static INT_PTR Run(CQ_ExportWizard& wizard, const std::function<void()>& user) {
        return WizardPageTest::Run(wizard, [&] {
            // Each page between the welcome and the finish page is set explicitly, on for the two
            // custom pages and off for the rest, so the single Next below lands on the header and
            // footer page.
            for (int nPage = ec_PageDefinitionName; nPage < ec_PageFinish; ++nPage) {
                wizard.v_EnablePage(
                    nPage, nPage == ec_PageHeaderFooter || nPage == ec_PageAdvancedOptions);
            }
            Next(wizard);
            // If the skipping went wrong, the test's steps are not run on some other page.
            ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageHeaderFooter);
            user();
        });
    }

    // The definition data, to put in what the pages before would have stored.
    static CQ_ExportData& Data(const CQ_ExportWizard& wizard) {
        // Drops the const that the base accessor adds. The wizards in these tests are not const
        // objects themselves, so writing through the result is well defined.
        return const_cast<CQ_ExportData&>(WizardPageTest::Data(wizard));
    }
    static bool Checked(const CWnd& window, int nID) {
        return window.IsDlgButtonChecked(nID) == BST_CHECKED;
    }
    // Gives the zero-based position of the chosen entry, or -1 when nothing is chosen. The cast
    // requires that nID names a combo box.
    static int Selection(const CWnd& window, int nID) {
        return static_cast<CComboBox*>(window.GetDlgItem(nID))->GetCurSel();
    }

    // Binary mode keeps the bytes exactly as given, zero bytes included. The stream is a temporary
    // that closes at the end of its statement, so the file is complete when its path is returned.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Paths are narrow strings in these tests, while the dialog script takes UTF-16.
    static std::u16string Utf16(const std::string& path) {
        return std::u16string(CQ_UString(std::string_view(path)).vw_Get());
    }

    static void Picture(CQ_ExportWizard& wizard, const std::string& name) {
        const std::filesystem::path folder(LX_PICTURE_FOLDER);
        std::filesystem::create_directories(folder);
        const std::string file = (folder / name).string();
        EXPECT_TRUE(lxmfc::user::SavePicture(wizard, file)) << file;
    }
};

// ---------------------------------------------------------------------------------------------
// Header and footer

// UTF-16 little-endian bytes of an ASCII text, as this module writes its export files.
std::string Utf16LE(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        // Low byte first, then a zero high byte. This holds up to 0xFF: the byte E9 becomes E9 00,
        // which is U+00E9 and is what one of the cases below relies on.
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST_F(CustomPagesTest, HeaderFilesLoadInEveryEncodingLineByLineReplacingWhatWasTyped) {
    // The bytes go to disk unchanged; shown is the edit's whole text after loading.
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string shown;
    };
    // Whatever the line ends in the file, the edit gets a carriage return and line feed after each
    // line, also after a last line that has none: three lines ended by a line feed, by both signs
    // and by nothing all come out alike. An empty file has no line and gives an empty text. The
    // byte E9 followed by a blank is not valid UTF-8, so that text is read as ANSI, where 80 is
    // the euro sign. The big-endian text passes its length 8, as a plain literal would stop at the
    // first zero byte.
    const Case cases[] = {
        {"export file: UTF-16 with byte-order mark", "\xFF\xFE" + Utf16LE("<html>\r\n<body>\r\n"),
         u"<html>\r\n<body>\r\n"},
        {"UTF-16 without byte-order mark, last line without end", Utf16LE("<h1>\n\xE9"),
         u"<h1>\r\n\u00E9\r\n"},
        {"UTF-16 big-endian with byte-order mark", std::string("\xFE\xFF\0a\0\n\0b", 8),
         u"a\r\nb\r\n"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>\n", u"<p>caf\u00E9</p>\r\n"},
        {"UTF-8, three lines", "one\ntwo\r\nthree", u"one\r\ntwo\r\nthree\r\n"},
        {"empty lines stay", "\n\nend\n", u"\r\n\r\nend\r\n"},
        {"ANSI text", "caf\xE9 \x80", u"caf\u00E9 \u20AC\r\n"},
        {"empty file empties the edit", "", u""},
    };
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    // Both scripts stand ready before Run, because the dialogs open while it is running.
    lxmfc::ScopedFileDialogScript files;
    lxmfc::ScopedMessageBoxScript boxes;
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageHeaderFooter);
        for (const Case& c : cases) {
            // Every case starts from the same known text. Otherwise the empty file could not show
            // that loading replaces the text instead of leaving it.
            Retype(page, IDC_ENCLOSE_HEADER, u"typed before");
            // The name is the same for every case, so each one overwrites the file of the case
            // before.
            files.QueueFile(Utf16(Write("header.txt", c.bytes)));
            Click(page, IDC_ENCLOSE_BROWSE_HEADER);
            EXPECT_EQ(Text(page, IDC_ENCLOSE_HEADER), c.shown) << c.name;
        }
    });
    // Not one of these encodings may lead to a message.
    EXPECT_EQ(boxes.ShownCount(), 0u);
    const std::vector<lxmfc::FileDialogRequest> requests = files.Shown();
    // Guards the access to the first request below. One request is enough to look at, as every
    // click uses the same button.
    ASSERT_FALSE(requests.empty());
    const lxmfc::FileDialogRequest& request = requests[0];
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.defaultExtension, u"txt");
    EXPECT_TRUE(request.fileName.empty());
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].name, u"Text Files (*.txt)");
    EXPECT_EQ(request.filters[1].patterns, std::vector<std::u16string>{u"*.*"});
    // The mask picks out the two flags under test, so other flags in the request do not matter.
    EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}

TEST_F(CustomPagesTest, AFileTheDefinitionCannotHoldIsNamedWithItsReasonAndTheEditKeepsItsText) {
    // A folder with a text file's name: the extension alone must not decide that something can be
    // loaded.
    std::filesystem::create_directory(m_folder.path() / "folder.txt");
    const std::string fifo = m_folder / "fifo.txt";
    // Opening a FIFO for reading normally blocks until a writer turns up, and none ever does here,
    // so the page has to look at the kind of file before it reads.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = Write("large.txt", "");
    // One byte more than 16 MiB, the smallest size beyond the limit. Resizing avoids writing that
    // many bytes from the test.
    std::filesystem::resize_file(large, 16 * 1024 * 1024 + 1);
    // The reason as the page words it, inside its "cannot be loaded" message.
    const auto said = [](UINT nId, const std::string& path, auto... more) {
        // The message is built in two steps as the user sees it: first the reason with the path
        // and its further values, then the outer message around it. The further values are the
        // limit in MiB, or the character's code and its line.
        CQ_UString reason;
        reason.v_Format(CQ_UString(lxmfc::LoadResourceString(nId)),
                        CQ_UString(std::string_view(path)), more...);
        CQ_UString message;
        message.v_Format(CQ_UString(lxmfc::LoadResourceString(IDS_TEXT_FILE_UNREADABLE)), reason);
        return message.co_GetUtf8();
    };
    struct Case {
        const char* name;
        std::string path;
        std::string message;  // empty: only the file's name is looked for
    };
    const std::string formFeed = Write("formfeed.txt", "<html>\n\f<body>\n");
    const std::string substitute = Write("substitute.txt", "text\x1A");
    // The first case leaves its message empty because the wording of the reason is not fixed here;
    // the path alone has to be named.
    const Case cases[] = {
        {"a missing file", m_folder / "missing.txt", ""},
        {"a folder", m_folder / "folder.txt",
         said(IDS_TEXT_FILE_NOT_REGULAR, m_folder / "folder.txt")},
        {"a FIFO, which must not hold the window", fifo, said(IDS_TEXT_FILE_NOT_REGULAR, fifo)},
        {"a device without end", "/dev/zero", said(IDS_TEXT_FILE_NOT_REGULAR, "/dev/zero")},
        {"a file beyond the limit", large, said(IDS_TEXT_FILE_TOO_LARGE, large, 16)},
        {"a form feed", formFeed, said(IDS_TEXT_FILE_NOT_XML_TEXT, formFeed, 0xCu, 2)},
        {"a substitute character", substitute,
         said(IDS_TEXT_FILE_NOT_XML_TEXT, substitute, 0x1Au, 1)},
    };
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    lxmfc::ScopedFileDialogScript files;
    lxmfc::ScopedMessageBoxScript boxes;
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageHeaderFooter);
        // This text must survive every failed load, so it is compared after each case and once
        // more in the saved definition.
        Retype(page, IDC_ENCLOSE_FOOTER, u"</body>");
        for (const Case& c : cases) {
            files.QueueFile(Utf16(c.path));
            Click(page, IDC_ENCLOSE_BROWSE_FOOTER);
            EXPECT_EQ(Text(page, IDC_ENCLOSE_FOOTER), u"</body>") << c.name;
        }
        // Cancelling the dialog changes nothing and asks nothing.
        files.QueueCancel();
        // This click takes the queued cancel. It must add no message box, which the count after
        // the run confirms.
        Click(page, IDC_ENCLOSE_BROWSE_FOOTER);
        EXPECT_EQ(Text(page, IDC_ENCLOSE_FOOTER), u"</body>");
        // The wizard goes on, and Finish saves what the edits hold.
        Next(*wizard);
        Next(*wizard);
        // The Next before last leads to the finish page, so this one is pressed there and finishes
        // the wizard.
        Next(*wizard);
    });
    const auto shown = boxes.Shown();
    // One box for each case in the same order, so the index links a box to its case in the loop
    // below.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string text = CQ_UString(shown[i].text).co_GetUtf8();
        // Without a fixed message the path is searched for in the text; otherwise the whole
        // wording must match.
        if (cases[i].message.empty()) {
            EXPECT_NE(text.find(cases[i].path), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, cases[i].message);
        }
        EXPECT_EQ(shown[i].type, MB_OK | MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(Data(*wizard).co_GetFooterText(), u"</body>");
}

TEST_F(CustomPagesTest, OnlyNextStoresTheTextsAsTheEditsHoldThem) {
    // The old header differs from everything loaded or typed later, so a store at the wrong moment
    // is noticed.
    const CQ_UString coDefinition = Definition([](CQ_ExportData& data) {
        const CQ_UString coHeader(u"<old header>\r\n");
        const CQ_UString coFooter(u"");
        data.v_SetHeaderText(&coHeader);
        data.v_SetFooterText(&coFooter);
    });
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard(coDefinition);
    lxmfc::ScopedFileDialogScript files;
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageHeaderFooter);
        EXPECT_EQ(Text(page, IDC_ENCLOSE_HEADER), u"<old header>\r\n");
        EXPECT_EQ(Text(page, IDC_ENCLOSE_FOOTER), u"");
        // One file into both edits.
        const std::u16string path = Utf16(Write("both.txt", "\xFF\xFE" + Utf16LE("<hr>\r\n")));
        // The path is queued again for the second button, as each dialog uses up one answer.
        files.QueueFile(path);
        Click(page, IDC_ENCLOSE_BROWSE_HEADER);
        files.QueueFile(path);
        Click(page, IDC_ENCLOSE_BROWSE_FOOTER);
        Back(*wizard);
        // Back has left the definition untouched, although both edits already show the loaded
        // file.
        EXPECT_EQ(Data(*wizard).co_GetHeaderText(), u"<old header>\r\n");
        EXPECT_EQ(Data(*wizard).co_GetFooterText(), u"");
        // The page comes back with what was loaded.
        Next(*wizard);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageHeaderFooter);
        // The loaded text comes from the edit itself, which kept it while another page was
        // showing; the definition still holds the empty footer at this point.
        EXPECT_EQ(Text(page, IDC_ENCLOSE_FOOTER), u"<hr>\r\n");
        // Type adds to the end of what the edit holds, whereas Retype replaces it. The header is
        // therefore the loaded line followed by the typed one.
        lxmfc::user::Type(page, IDC_ENCLOSE_HEADER, u"<p class='a' title=\"&\">");
        Next(*wizard);
        // Quotes, angle brackets and the ampersand are stored as typed, with no escaping.
        EXPECT_EQ(Data(*wizard).co_GetHeaderText(), u"<hr>\r\n<p class='a' title=\"&\">");
        EXPECT_EQ(Data(*wizard).co_GetFooterText(), u"<hr>\r\n");
    });
}

// ---------------------------------------------------------------------------------------------
// Advanced options

// The controls whose enabling the page's rules decide.
const int s_anRuledControls[] = {
    IDC_SYNTAX_BEFORE_SYNONYMS,        IDC_SYNTAX_AFTER_SYNONYMS,        IDC_SYNTAX_REEXPORT_OPTION,
    IDC_SYNTAX_BEFORE_CROSS_REFERENCE, IDC_SYNTAX_AFTER_CROSS_REFERENCE, IDC_SYNTAX_CROSS_OPTION,
    IDC_SYNTAX_ADD_XREF_INDEX,         IDC_SYNTAX_AFTER_XREF_INDEX,      IDC_SYNTAX_ENTRY_NUMBERS,
    IDC_SYNTAX_BEFORE_HOMONYMS,        IDC_SYNTAX_AFTER_HOMONYMS,        IDC_SYNTAX_BEFORE_INITIAL,
    IDC_SYNTAX_AFTER_INITIAL};

// Starts with every ruled control disabled and then turns on the listed ones. Comparing the result
// with ShownEnabling therefore also fails for a control that is enabled without being listed. An
// ID outside the ruled list adds a key the page's map does not have, so the two can no longer be
// equal.
std::map<int, bool> Enabling(std::initializer_list<int> enabled) {
    std::map<int, bool> expected;
    for (int nID : s_anRuledControls) {
        expected[nID] = false;
    }
    for (int nID : enabled) {
        expected[nID] = true;
    }
    return expected;
}

// Reads the same IDs as Enabling, so that two maps are equal exactly when every state agrees.
std::map<int, bool> ShownEnabling(const CWnd& page) {
    std::map<int, bool> shown;
    for (int nID : s_anRuledControls) {
        // Any nonzero result counts as enabled, so it is reduced to a bool before it is compared.
        shown[nID] = page.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
    }
    return shown;
}

TEST_F(CustomPagesTest, ANewDefinitionShowsTheDefaultsAndNextStoresThem) {
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    Run(*wizard, [&] {
        Next(*wizard);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageAdvancedOptions);
        CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
        EXPECT_TRUE(Checked(page, IDC_SYNTAX_CROSS_REFERENCE));
        for (int nID : {IDC_SYNTAX_SYNONYMS, IDC_SYNTAX_HOMONYMS, IDC_SYNTAX_INITIAL,
                        IDC_SYNTAX_ENTRY_NUMBERS, IDC_SYNTAX_ADD_XREF_INDEX}) {
            EXPECT_FALSE(Checked(page, nID)) << nID;
        }
        // Cross-references are on from the start, so their two texts and the list can be used. The
        // index box cannot, because the list shows entry 1 and that box needs entry 2.
        EXPECT_EQ(ShownEnabling(page),
                  Enabling({IDC_SYNTAX_BEFORE_CROSS_REFERENCE, IDC_SYNTAX_AFTER_CROSS_REFERENCE,
                            IDC_SYNTAX_CROSS_OPTION}));
        EXPECT_EQ(Selection(page, IDC_SYNTAX_CROSS_OPTION), 1);
        EXPECT_EQ(Selection(page, IDC_SYNTAX_REEXPORT_OPTION), 0);
        auto* pList = static_cast<CComboBox*>(page.GetDlgItem(IDC_SYNTAX_CROSS_OPTION));
        // Three entries make 2 the last valid position, which is the one read next.
        ASSERT_EQ(pList->GetCount(), 3);
        std::u16string entry;
        pList->GetLBText(2, entry);
        EXPECT_EQ(entry, lxmfc::LoadResourceString(IDS_CROSS_TARGET_TERM));
        EXPECT_EQ(CWnd::GetFocus(), page.GetDlgItem(IDC_SYNTAX_SYNONYMS));
        EXPECT_EQ(Text(page, IDC_SYNTAX_DESCRIPTION),
                  lxmfc::LoadResourceString(IDS_SYNTAX_DESCRIPTION));
        // The defaults of the settings differ from the page's: Next stores the page's.
        Data(*wizard).v_SetInitial(TRUE);
        // Entry 1 is still shown on the page while the definition now says 0. After Next it must
        // say 1 again, which proves that the page writes every option and not just the changed
        // ones.
        Data(*wizard).v_SetCrossOption(0);
        Data(*wizard).v_SetEncloseCrossRef(FALSE);
        Next(*wizard);
        EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
        const CQ_ExportData& data = Data(*wizard);
        EXPECT_EQ(data.b_GetEncloseCrossRef(), 1);
        EXPECT_EQ(data.i_GetCrossOption(), 1);
        EXPECT_EQ(data.i_GetReExportOption(), 0);
        for (BOOL bFlag : {data.b_GetEncloseSynonyms(), data.b_GetEncloseHomonyms(),
                           data.b_GetHomonyms(), data.b_GetInitial(), data.b_GetAddXrefIndex()}) {
            EXPECT_EQ(bFlag, 0);
        }
    });
}

TEST_F(CustomPagesTest, TheCheckBoxesAndTheCrossReferenceListEnableTheirControls) {
    // One user action. Position 0 is a real list entry, so a negative pick is what marks a click.
    struct Step {
        int nID;
        int nPick = -1;  // a list entry to pick, else a click
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Refers to the listed IDs without owning them. They live as long as the cases array that
        // is initialised with them, so a Case must not be kept beyond it.
        std::initializer_list<int> enabled;
    };
    // The steps start from the page's defaults, where cross-references are on. A first click on
    // that box therefore turns them off, which several cases do to keep its three controls out of
    // the expected list. The index box shows the nesting: entry 2 enables the box, checking it
    // enables its text, and going back to entry 0 disables both again although the box stays
    // checked.
    const Case cases[] = {
        {"synonyms",
         {{IDC_SYNTAX_SYNONYMS}},
         {IDC_SYNTAX_BEFORE_SYNONYMS, IDC_SYNTAX_AFTER_SYNONYMS, IDC_SYNTAX_REEXPORT_OPTION,
          IDC_SYNTAX_BEFORE_CROSS_REFERENCE, IDC_SYNTAX_AFTER_CROSS_REFERENCE,
          IDC_SYNTAX_CROSS_OPTION}},
        {"cross-references off", {{IDC_SYNTAX_CROSS_REFERENCE}}, {}},
        {"target term brings in the index box",
         {{IDC_SYNTAX_CROSS_OPTION, 2}},
         {IDC_SYNTAX_BEFORE_CROSS_REFERENCE, IDC_SYNTAX_AFTER_CROSS_REFERENCE,
          IDC_SYNTAX_CROSS_OPTION, IDC_SYNTAX_ADD_XREF_INDEX}},
        {"the index box brings in its text",
         {{IDC_SYNTAX_CROSS_OPTION, 2}, {IDC_SYNTAX_ADD_XREF_INDEX}},
         {IDC_SYNTAX_BEFORE_CROSS_REFERENCE, IDC_SYNTAX_AFTER_CROSS_REFERENCE,
          IDC_SYNTAX_CROSS_OPTION, IDC_SYNTAX_ADD_XREF_INDEX, IDC_SYNTAX_AFTER_XREF_INDEX}},
        {"another list entry takes both away",
         {{IDC_SYNTAX_CROSS_OPTION, 2}, {IDC_SYNTAX_ADD_XREF_INDEX}, {IDC_SYNTAX_CROSS_OPTION, 0}},
         {IDC_SYNTAX_BEFORE_CROSS_REFERENCE, IDC_SYNTAX_AFTER_CROSS_REFERENCE,
          IDC_SYNTAX_CROSS_OPTION}},
        {"cross-references off takes the index box's text away",
         {{IDC_SYNTAX_CROSS_OPTION, 2}, {IDC_SYNTAX_ADD_XREF_INDEX}, {IDC_SYNTAX_CROSS_REFERENCE}},
         {}},
        {"homonyms bring in the entry numbers only",
         {{IDC_SYNTAX_CROSS_REFERENCE}, {IDC_SYNTAX_HOMONYMS}},
         {IDC_SYNTAX_ENTRY_NUMBERS}},
        {"entry numbers bring in their texts",
         {{IDC_SYNTAX_CROSS_REFERENCE}, {IDC_SYNTAX_HOMONYMS}, {IDC_SYNTAX_ENTRY_NUMBERS}},
         {IDC_SYNTAX_ENTRY_NUMBERS, IDC_SYNTAX_BEFORE_HOMONYMS, IDC_SYNTAX_AFTER_HOMONYMS}},
        {"homonyms off take the numbers and their texts away",
         {{IDC_SYNTAX_CROSS_REFERENCE},
          {IDC_SYNTAX_HOMONYMS},
          {IDC_SYNTAX_ENTRY_NUMBERS},
          {IDC_SYNTAX_HOMONYMS}},
         {}},
        {"initial letters",
         {{IDC_SYNTAX_CROSS_REFERENCE}, {IDC_SYNTAX_INITIAL}},
         {IDC_SYNTAX_BEFORE_INITIAL, IDC_SYNTAX_AFTER_INITIAL}},
    };
    // A new wizard for each case, since a click toggles a box and needs a known state to start
    // from.
    for (const Case& c : cases) {
        std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
        Run(*wizard, [&] {
            Next(*wizard);
            CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
            for (const Step& step : c.steps) {
                if (step.nPick >= 0) {
                    EXPECT_TRUE(lxmfc::user::Pick(page, step.nID, step.nPick)) << c.name;
                } else {
                    Click(page, step.nID);
                }
            }
            EXPECT_EQ(ShownEnabling(page), Enabling(c.enabled)) << c.name;
        });
    }
}

TEST_F(CustomPagesTest, DisabledControlsKeepTheirValuesAndNextStoresThem) {
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    Run(*wizard, [&] {
        Next(*wizard);
        CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
        // The order matters: the index box can be clicked only after the list shows entry 2, and
        // its text can be typed only after the box is checked.
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_CROSS_OPTION, 2));
        Click(page, IDC_SYNTAX_ADD_XREF_INDEX);
        Retype(page, IDC_SYNTAX_AFTER_XREF_INDEX, u": ");
        // This disables the index box and its text. Both values must still be stored by Next.
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_CROSS_OPTION, 0));
        Click(page, IDC_SYNTAX_HOMONYMS);
        Click(page, IDC_SYNTAX_ENTRY_NUMBERS);
        Retype(page, IDC_SYNTAX_BEFORE_HOMONYMS, u"<sup>");
        // The second click on this box turns homonyms off again and disables the entry numbers,
        // whose check mark and text have to stay.
        Click(page, IDC_SYNTAX_HOMONYMS);
        EXPECT_TRUE(Checked(page, IDC_SYNTAX_ENTRY_NUMBERS));
        Next(*wizard);
        const CQ_ExportData& data = Data(*wizard);
        EXPECT_EQ(data.i_GetCrossOption(), 0);
        // Stored as 1 although the box is disabled with entry 0 chosen; the enabling does not
        // filter what Next writes.
        EXPECT_EQ(data.b_GetAddXrefIndex(), 1);
        EXPECT_EQ(data.co_GetAfterXrefIndex(), u": ");
        EXPECT_EQ(data.b_GetEncloseHomonyms(), 0);
        EXPECT_EQ(data.b_GetHomonyms(), 1);
        EXPECT_EQ(data.co_GetBeforeHomonyms(), u"<sup>");
    });
}

TEST_F(CustomPagesTest, AHandedInDefinitionIsShownOnEveryShow) {
    // The flags are mixed on purpose: entry numbers are on while homonyms are off, so that box has
    // to appear checked and disabled at once.
    const CQ_UString coDefinition = Definition([](CQ_ExportData& data) {
        data.v_SetEncloseCrossRef(TRUE);
        data.v_SetCrossOption(2);
        data.v_SetAddXrefIndex(TRUE);
        const CQ_UString coIndex(u" > ");
        data.v_SetAfterXrefIndex(&coIndex);
        data.v_SetEncloseSynonyms(TRUE);
        data.v_SetReExportOption(2);
        const CQ_UString coBefore(u"syn. ");
        data.v_SetBeforeEncloseSynonyms(&coBefore);
        data.v_SetEncloseHomonyms(FALSE);
        data.v_SetHomonyms(TRUE);
    });
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard(coDefinition);
    Run(*wizard, [&] {
        Next(*wizard);
        CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
        EXPECT_EQ(Selection(page, IDC_SYNTAX_CROSS_OPTION), 2);
        EXPECT_TRUE(Checked(page, IDC_SYNTAX_ADD_XREF_INDEX));
        EXPECT_EQ(Text(page, IDC_SYNTAX_AFTER_XREF_INDEX), u" > ");
        EXPECT_EQ(Selection(page, IDC_SYNTAX_REEXPORT_OPTION), 2);
        EXPECT_EQ(Text(page, IDC_SYNTAX_BEFORE_SYNONYMS), u"syn. ");
        EXPECT_TRUE(Checked(page, IDC_SYNTAX_ENTRY_NUMBERS));
        EXPECT_EQ(ShownEnabling(page),
                  Enabling({IDC_SYNTAX_BEFORE_SYNONYMS, IDC_SYNTAX_AFTER_SYNONYMS,
                            IDC_SYNTAX_REEXPORT_OPTION, IDC_SYNTAX_BEFORE_CROSS_REFERENCE,
                            IDC_SYNTAX_AFTER_CROSS_REFERENCE, IDC_SYNTAX_CROSS_OPTION,
                            IDC_SYNTAX_ADD_XREF_INDEX, IDC_SYNTAX_AFTER_XREF_INDEX}));
        // What the definition holds when the page shows again is what it shows.
        Back(*wizard);
        // The definition is changed while another page is showing. The page must read it again on
        // the next show and not keep entry 2 in its list.
        Data(*wizard).v_SetCrossOption(0);
        Next(*wizard);
        EXPECT_EQ(Selection(page, IDC_SYNTAX_CROSS_OPTION), 0);
        // The enabling is worked out anew from the reloaded list entry, not just the entry itself.
        EXPECT_FALSE(Enabled(page, IDC_SYNTAX_ADD_XREF_INDEX));
    });
}

// Writes the synonym and number texts, then each cross-reference, separated by "|", with a
// blank between two fields as the kernel object writes typed texts.
const char16_t* const s_cuzStylesheet =
    u"<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
    u"xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"text\"/>"
    u"<xsl:template match=\"/r\"><xsl:call-template name=\"BeginSynonym\"/>|<xsl:call-template "
    u"name=\"EndSynonym\"/>|<xsl:call-template name=\"BeginNumbers\"/>|<xsl:call-template "
    u"name=\"EndNumbers\"/>|<xsl:for-each select=\"ex-xref\"><xsl:call-template "
    u"name=\"EncloseCrossReference\"/><xsl:text> </xsl:text></xsl:for-each></xsl:template>"
    u"<xsl:template name=\"BeginSynonym\"/><xsl:template name=\"EndSynonym\"/>"
    u"<xsl:template name=\"BeginNumbers\"/><xsl:template name=\"EndNumbers\"/>"
    u"<xsl:template name=\"EncloseCrossReference\"><xsl:value-of select=\"text()\"/>"
    u"</xsl:template></xsl:stylesheet>";

// Applies the stylesheet to one small entry, so a test compares what the templates write and does
// not depend on how the stylesheet is spelled. With the templates unpatched the result is four
// separators, the reference's text and a blank.
std::string Transform(const CQ_UString& coStylesheet) {
    MSXML2::IXMLDOMDocument2Ptr xoStylesheet = MSXML2::CreateDOMDocument();
    // Loading must be finished when loadXML returns, as the document is used straight away.
    xoStylesheet->Putasync(VARIANT_FALSE);
    EXPECT_NE(xoStylesheet->loadXML(_bstr_t(coStylesheet.qcuz_Get())), VARIANT_FALSE)
        << coStylesheet.co_GetUtf8();
    MSXML2::IXMLDOMDocument2Ptr xoEntry = MSXML2::CreateDOMDocument();
    xoEntry->Putasync(VARIANT_FALSE);
    // The link and the visible text differ, so the output tells which of the two a reference was
    // written from.
    xoEntry->loadXML(_bstr_t(u"<r><ex-xref Tlink=\"English:apple\">apple (fruit)</ex-xref></r>"));
    const _bstr_t out = xoEntry->transformNode(xoStylesheet);
    return CQ_UString(static_cast<const char16_t*>(out), out.length()).co_GetUtf8();
}

TEST_F(CustomPagesTest, NextWorksAnyTypedTextIntoTheStylesheet) {
    struct Case {
        const char* name;
        std::function<void(CWnd&)> user;
        std::string output;
    };
    // The output lists the text before and after synonyms, then before and after numbers, each
    // followed by a separator, and then the reference with a blank from the stylesheet. In the
    // second case three texts are empty and the last is a bracket, which gives three separators,
    // the bracket and one more. Its reference is made from the link: the part before the colon is
    // the index, then the typed ": ", then the term "apple", without the "(fruit)" of the visible
    // text.
    const Case cases[] = {
        {"quotes, markup and ampersands, as typed",
         [](CWnd& page) {
             Click(page, IDC_SYNTAX_SYNONYMS);
             Retype(page, IDC_SYNTAX_BEFORE_SYNONYMS, u"it's \"<i>\" & ");
             Retype(page, IDC_SYNTAX_AFTER_SYNONYMS, u"'");
             Retype(page, IDC_SYNTAX_BEFORE_CROSS_REFERENCE, u"-> '");
             // "^p" stands for a line end, which is why the expected output has a carriage return
             // and line feed after the quote.
             Retype(page, IDC_SYNTAX_AFTER_CROSS_REFERENCE, u"\"^p");
         },
         "it's \"<i>\" & |'|||-> '<xref Tlink=\"English:apple\">apple (fruit)</xref>\""
         "\r\n "},
        {"reading numbers with empty texts and the target term with its index",
         [](CWnd& page) {
             Click(page, IDC_SYNTAX_HOMONYMS);
             Click(page, IDC_SYNTAX_ENTRY_NUMBERS);
             Retype(page, IDC_SYNTAX_AFTER_HOMONYMS, u")");
             EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_CROSS_OPTION, 2));
             Click(page, IDC_SYNTAX_ADD_XREF_INDEX);
             Retype(page, IDC_SYNTAX_AFTER_XREF_INDEX, u": ");
         },
         "|||)|English: apple "},
        {"cross-references not enclosed",
         [](CWnd& page) { Click(page, IDC_SYNTAX_CROSS_REFERENCE); }, "||||apple (fruit) "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
        Run(*wizard, [&] {
            // The stylesheet the custom general options page made.
            const CQ_UString coStylesheet(s_cuzStylesheet);
            // Has to be in place before the advanced page's Next, which is the step that patches
            // it.
            Data(*wizard).v_SetTextXSLT(&coStylesheet);
            Next(*wizard);
            c.user(Page(*wizard, ec_PageAdvancedOptions));
            Next(*wizard);
        });
        const CQ_UString coPatched = Data(*wizard).co_GetTextXSLT();
        // The source text begins with an XML declaration and the result with its root element, so
        // the declaration does not come through the patch.
        EXPECT_TRUE(coPatched.vw_Get().starts_with(u"<xsl:stylesheet")) << c.name;
        EXPECT_EQ(Transform(coPatched), c.output) << c.name;
    }
}

TEST_F(CustomPagesTest, BackAndTurningAnOptionOffLeaveTheStylesheetAsItWas) {
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    Run(*wizard, [&] {
        const CQ_UString coStylesheet(s_cuzStylesheet);
        Data(*wizard).v_SetTextXSLT(&coStylesheet);
        Next(*wizard);
        CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
        Click(page, IDC_SYNTAX_SYNONYMS);
        Retype(page, IDC_SYNTAX_BEFORE_SYNONYMS, u"(");
        Back(*wizard);
        // On this page Back does store the options, whereas on the header and footer page it
        // stores nothing. The stylesheet waits for Next.
        EXPECT_EQ(Data(*wizard).co_GetBeforeEncloseSynonyms(), u"(");
        EXPECT_EQ(Data(*wizard).co_GetTextXSLT(), coStylesheet);
        Next(*wizard);
        // The first Next brings the advanced page back and this one leaves it, which patches the
        // stylesheet.
        Next(*wizard);
        EXPECT_EQ(Transform(Data(*wizard).co_GetTextXSLT()),
                  "(||||<xref Tlink=\"English:apple\">apple (fruit)</xref> ");
        // Synonyms off: the texts written before stay; cross-references off rebuilds its
        // template.
        Back(*wizard);
        // The box is still checked from before, so this click clears it. The next line does the
        // same for cross-references.
        Click(page, IDC_SYNTAX_SYNONYMS);
        Click(page, IDC_SYNTAX_CROSS_REFERENCE);
        Next(*wizard);
        EXPECT_EQ(Data(*wizard).b_GetEncloseSynonyms(), 0);
        // The bracket is still there from the first patch, since nothing rewrites the synonym
        // templates while the option is off. The xref element is gone, as the reference template
        // is written again either way.
        EXPECT_EQ(Transform(Data(*wizard).co_GetTextXSLT()), "(||||apple (fruit) ");
    });
}

// The stylesheet is empty here, so Next has to store the options and move on without trying to
// patch it.
TEST_F(CustomPagesTest, WithoutAStylesheetNextStoresTheOptionsAlone) {
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    Run(*wizard, [&] {
        Next(*wizard);
        CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
        Click(page, IDC_SYNTAX_INITIAL);
        Retype(page, IDC_SYNTAX_BEFORE_INITIAL, u"<h2>");
        Next(*wizard);
        EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
    });
    EXPECT_EQ(Data(*wizard).b_GetInitial(), 1);
    EXPECT_EQ(Data(*wizard).co_GetBeforeInitial(), u"<h2>");
    EXPECT_TRUE(Data(*wizard).co_GetTextXSLT().b_IsEmpty());
}

TEST_F(CustomPagesTest, AStylesheetWithoutASynonymTemplateEndsTheWizardAndIsKeptAsItWas) {
    std::u16string coWithout(s_cuzStylesheet);
    const std::u16string coEnd(u"<xsl:template name=\"EndSynonym\"/>");
    // Cuts out exactly one template. If the searched text ever stopped matching the stylesheet
    // above, erase would throw and the test would not pass by accident.
    coWithout.erase(coWithout.find(coEnd), coEnd.size());
    const CQ_UString coStylesheet{std::u16string_view(coWithout)};
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    // The error has to travel from the page's Next out through Run to the caller, instead of being
    // swallowed on the way.
    EXPECT_THROW(Run(*wizard,
                     [&] {
                         Data(*wizard).v_SetTextXSLT(&coStylesheet);
                         Next(*wizard);
                         // With synonyms off their templates are left alone, so the box must be
                         // checked for the lack of one to matter.
                         Click(Page(*wizard, ec_PageAdvancedOptions), IDC_SYNTAX_SYNONYMS);
                         Next(*wizard);
                     }),
                 _com_error);
    // The template for the text before synonyms is still present and could be filled before the
    // error arises. The definition must nevertheless hold the whole old text, not a partly patched
    // one.
    EXPECT_EQ(Data(*wizard).co_GetTextXSLT(), coStylesheet);
}

// Pictures of both pages as a user fills them in: wizard-pages/ in the build folder.
TEST_F(CustomPagesTest, BothPagesArePicturedFilledIn) {
    std::unique_ptr<CQ_ExportWizard> wizard = NewWizard();
    lxmfc::ScopedFileDialogScript files;
    Run(*wizard, [&] {
        CWnd& header = Page(*wizard, ec_PageHeaderFooter);
        files.QueueFile(Utf16(Write(
            "header.txt", "\xFF\xFE" + Utf16LE("<html>\r\n<head><title>Glossary</title></head>\r\n"
                                               "<body>\r\n<h1>Glossary</h1>\r\n"))));
        Click(header, IDC_ENCLOSE_BROWSE_HEADER);
        // Typed with full line ends, as an edit shows a loaded file, so both halves of the picture
        // look alike.
        Retype(header, IDC_ENCLOSE_FOOTER, u"</body>\r\n</html>\r\n");
        Picture(*wizard, "page6-header-footer-filled.png");
        Next(*wizard);
        CWnd& page = Page(*wizard, ec_PageAdvancedOptions);
        Click(page, IDC_SYNTAX_INITIAL);
        Retype(page, IDC_SYNTAX_BEFORE_INITIAL, u"<h2>");
        Retype(page, IDC_SYNTAX_AFTER_INITIAL, u"</h2>");
        Click(page, IDC_SYNTAX_SYNONYMS);
        Retype(page, IDC_SYNTAX_BEFORE_SYNONYMS, u"<i>");
        Retype(page, IDC_SYNTAX_AFTER_SYNONYMS, u"</i>");
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_REEXPORT_OPTION, 1));
        Click(page, IDC_SYNTAX_HOMONYMS);
        Click(page, IDC_SYNTAX_ENTRY_NUMBERS);
        Retype(page, IDC_SYNTAX_BEFORE_HOMONYMS, u"<sup>");
        Retype(page, IDC_SYNTAX_AFTER_HOMONYMS, u"</sup>");
        Retype(page, IDC_SYNTAX_BEFORE_CROSS_REFERENCE, u"see ");
        // Entry 2 comes before the click on the index box, which would otherwise be disabled.
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_CROSS_OPTION, 2));
        Click(page, IDC_SYNTAX_ADD_XREF_INDEX);
        Retype(page, IDC_SYNTAX_AFTER_XREF_INDEX, u": ");
        // The run ends here without another Next, so nothing of this page is checked beyond its
        // picture being saved.
        Picture(*wizard, "page7-advanced-filled.png");
    });
}

}  // namespace
