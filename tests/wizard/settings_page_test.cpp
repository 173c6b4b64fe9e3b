// The export settings page: file names completed and checked on Next, the Save As dialogs,
// the filter list and the sort order, and what reaches the definition.
#include "WizardPageFixture.h"

#include <mfc/combobox.h>
#include <mfc/testing/filedialog_script.h>
#include <mfc/testing/messagebox_script.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using wizard_test::WizardPageTest;

// Bare names are completed against the working directory of the process, so the expected paths are
// built from it at run time. Going through CQ_UString gives UTF-16 text that can be joined with
// the u"" literals.
std::u16string CurrentFolder() {
    const CQ_UString folder(std::filesystem::current_path().string().c_str());
    return std::u16string(folder.vw_Get());
}

// The cast is unchecked: nID must be the id of a combo box that exists on the page, since the
// pointer is dereferenced straight away.
CComboBox& Combo(CWnd& page, int nID) {
    return *static_cast<CComboBox*>(page.GetDlgItem(nID));
}

// Keeps the order of the list, so comparing the result checks order as well as content. A position
// in the vector is the same number that GetCurSel returns and Pick takes.
std::vector<std::u16string> Items(CWnd& page, int nID) {
    std::vector<std::u16string> items;
    CComboBox& combo = Combo(page, nID);
    for (int i = 0; i < combo.GetCount(); ++i) {
        std::u16string text;
        combo.GetLBText(i, text);
        items.push_back(text);
    }
    return items;
}

// Gathers the flag and the two strings of the sort order into one value, so a test can state the
// whole expectation in a single comparison.
struct SortSetting {
    BOOL bByIndex;
    CQ_UString language;
    CQ_UString locale;
    // Compares all three members, so expecting {FALSE, u"", u""} also demands that no language or
    // locale is left behind when sorting by entry number.
    bool operator==(const SortSetting&) const = default;
};

// b_GetSortLang returns the flag and fills the strings through pointers. The members start as
// FALSE and empty, so a string the call leaves alone compares as empty.
SortSetting Sort(const CQ_ExportData& data) {
    SortSetting sort{FALSE, {}, {}};
    sort.bByIndex = data.b_GetSortLang(&sort.language, &sort.locale);
    return sort;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SortSetting. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const SortSetting& sort, std::ostream* os) {
    *os << sort.bByIndex << " " << sort.language.co_GetUtf8() << " " << sort.locale.co_GetUtf8();
}

class SettingsPageTest : public WizardPageTest {
protected:
    // A definition of an earlier run: export and log files, sorted by German, filter 9.
    CQ_UString EarlierDefinition(const std::u16string& output = {}) {
        // An empty argument stands for old.xml in the test's folder, so this helper cannot make a
        // definition without an export file. Tests that need one call Definition themselves.
        const CQ_UString coOutput(output.empty() ? Path("old.xml") : output);
        const CQ_UString coLog(Path("old.log"));
        return Definition([&](CQ_ExportData& data) {
            data.v_SetOutput(&coOutput);
            data.v_SetLog(&coLog);
            // The locale is not part of the stored definition; the page asks for it.
            const CQ_UString coIndex(u"German");
            const CQ_UString coNoLocale;
            data.v_SetSortLang(TRUE, &coIndex, &coNoLocale);
            const CQ_UString coFilter(u"Verbs");
            data.v_SetFilterName(&coFilter);
            data.v_SetActiveFilterID(9);
        });
    }
    // The ids differ from the list positions on purpose of the checks: Verbs is at position 1 but
    // has id 9, so storing a position in place of an id would show up.
    const Filters kTwoFilters = {{3, "Nouns", "true()"}, {9, "Verbs", "true()"}};
};

TEST_F(SettingsPageTest, NextCompletesBareNamesWithTheExtensionAndTheCurrentFolder) {
    // The dot in the folder's name must not count as the start of an extension. Taking the last
    // dot of the whole path would find one in "my.dir/file" and leave the name without ".rtf".
    std::filesystem::create_directory(m_folder / "my.dir");
    const std::u16string program = CurrentFolder();
    struct Case {
        const char* name;
        std::u16string stored, output, log;
        std::u16string wantOutput, wantLog;
    };
    // The export file takes its missing extension from the stored export file, or xml if none is
    // stored; the log file takes "log". In the third case both edits hold "settings-new", which is
    // accepted because the completed names, settings-new.xml and settings-new.log, differ.
    const Case cases[] = {
        {"bare names", u"old.rtf", u"settings-report", u"settings-run",
         program + u"/settings-report.rtf", program + u"/settings-run.log"},
        {"an extension of its own stays", u"old.rtf", u"settings-report.HTML", u"settings-run.txt",
         program + u"/settings-report.HTML", program + u"/settings-run.txt"},
        {"no stored export file: xml", u"", u"settings-new", u"settings-new",
         program + u"/settings-new.xml", program + u"/settings-new.log"},
        {"a relative folder stays relative", u"old.rtf", u"./settings-report", u"./settings-run",
         u"./settings-report.rtf", u"./settings-run.log"},
        {"a folder with a dot", u"old.rtf", Path("my.dir/file"), Path("my.dir/log"),
         Path("my.dir/file.rtf"), Path("my.dir/log.log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQ_UString stored(c.stored);
        // Each case needs a wizard of its own, because the stored export file decides the
        // extension and Next overwrites it in the definition.
        auto wizard =
            NewWizard(ec_OnlyPerformProcess,
                      Definition([&](CQ_ExportData& data) { data.v_SetOutput(&stored); }));
        Run(*wizard, [&] {
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            Retype(page, IDC_OUTPUT_FILE, c.output);
            Retype(page, IDC_OUTPUT_LOG_FILE, c.log);
            Next(*wizard);
            // Run leaves the process page out, so an accepted Next leads straight to the finish
            // page and no export writes the files.
            EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
            // The edits keep what was typed.
            EXPECT_EQ(Text(page, IDC_OUTPUT_FILE), c.output);
        });
        // The completed name is found in the definition, while the edit on the page still shows
        // the short one.
        EXPECT_EQ(Data(*wizard).co_GetOutput(), c.wantOutput);
        EXPECT_EQ(Data(*wizard).co_GetLog(), c.wantLog);
        // The checks leave nothing behind.
        EXPECT_FALSE(std::filesystem::exists(CQ_UString(c.wantOutput).co_GetUtf8()));
        EXPECT_FALSE(std::filesystem::exists(CQ_UString(c.wantLog).co_GetUtf8()));
    }
}

TEST_F(SettingsPageTest, NextRefusesAFileThatMustNotBeWrittenAndKeepsTheDefinition) {
    std::ofstream(m_folder / "exists.xml") << "x";
    std::ofstream(m_folder / "exists.log") << "x";
    // A folder whose name already ends in ".xml" is not altered by completion, so the check meets
    // an existing folder and not a free file name.
    std::filesystem::create_directory(m_folder / "folder.xml");
    Termbase(kTwoFilters);  // tb.lxtb in the test's folder
    // link.xml is a second name for the termbase file. Refusing it takes a comparison of the files
    // themselves, as the two paths have different text.
    std::filesystem::create_symlink(m_folder / "tb.lxtb", m_folder / "link.xml");
    constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
    constexpr UINT kRefusal = MB_OK | MB_ICONEXCLAMATION;
    // The text of message nId with the file's name (and a reason) in it.
    const auto said = [](UINT nId, const std::u16string& name, const char* reason = nullptr) {
        // The messages about a file that cannot be created take two arguments, the name and then
        // the reason; the others take the name alone. The branch keeps the argument count in step
        // with the resource string.
        CQ_UString text;
        if (reason) {
            text.v_Format(CQ_UString(lxmfc::LoadResourceString(nId)), CQ_UString(name), reason);
        } else {
            text.v_Format(CQ_UString(lxmfc::LoadResourceString(nId)), CQ_UString(name));
        }
        return std::u16string(text.vw_Get());
    };
    const auto text = [](UINT nId) { return lxmfc::LoadResourceString(nId); };
    struct Box {
        // For the questions and most refusals the help id equals the id of the message text. The
        // two messages about a file that cannot be created have texts of their own but share help
        // id 137.
        UINT helpId, type;
        std::u16string text;
    };
    struct Case {
        const char* name;
        std::u16string output;
        std::u16string log;
        // Answers are given in the order the boxes appear. The refusal cases queue none, as a box
        // with just OK offers no choice.
        std::vector<int> answers;
        std::vector<Box> boxes;
        int focus;  // 0: not looked at
    };
    // The export file is asked about before the log, so the second case needs Yes and then No, and
    // the late No still stops Next. In "both complete to the same file" the typed names differ,
    // but "out" becomes "out.log" and then matches. The focus is expected on 231 when the export
    // file is at fault and on 551 for the log; 551 is also, separately, the message id for two
    // equal files.
    const Case cases[] = {
        {"existing export file, No",
         Path("exists.xml"),
         Path("new.log"),
         {IDNO},
         {{102, kQuestion, text(102)}},
         231},
        {"existing log file, No",
         Path("exists.xml"),
         Path("exists.log"),
         {IDYES, IDNO},
         {{102, kQuestion, text(102)}, {103, kQuestion, text(103)}},
         551},
        {"export file in a missing folder",
         Path("missing/a.xml"),
         Path("new.log"),
         {},
         {{137, kRefusal,
           said(IDS_CANNOT_CREATE_NAMED_EXPORT_FILE, Path("missing/a.xml"),
                "No such file or directory")}},
         231},
        {"log file in a missing folder",
         Path("a.xml"),
         Path("missing/a.log"),
         {},
         {{137, kRefusal,
           said(IDS_CANNOT_CREATE_NAMED_LOG_FILE, Path("missing/a.log"),
                "No such file or directory")}},
         551},
        {"export file names a folder",
         Path("folder.xml"),
         Path("new.log"),
         {},
         {{633, kRefusal, said(633, Path("folder.xml"))}},
         231},
        {"export file typed as a folder",
         Path("fold/"),
         Path("new.log"),
         {},
         {{633, kRefusal, said(633, Path("fold/"))}},
         231},
        {"log file typed as a folder",
         Path("a.xml"),
         Path("fold/"),
         {},
         {{634, kRefusal, said(634, Path("fold/"))}},
         551},
        {"both complete to the same file",
         Path("out.log"),
         Path("out"),
         {},
         {{551, kRefusal, text(551)}},
         0},
        {"the same file in another spelling",
         Path("a.xml"),
         Path("sub/../a.xml"),
         {},
         {{551, kRefusal, text(551)}},
         0},
        {"the termbase as export file",
         Path("link.xml"),
         Path("new.log"),
         {},
         {{623, kRefusal, said(623, Path("link.xml"))}},
         231},
        {"the termbase as log file",
         Path("a.xml"),
         Path("tb.lxtb"),
         {},
         {{624, kRefusal, said(624, Path("tb.lxtb"))}},
         551},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that neither unused answers nor boxes already shown carry
        // over to the next one.
        lxmfc::ScopedMessageBoxScript boxes;
        for (int answer : c.answers) {
            boxes.QueueAnswer(answer);
        }
        auto wizard = NewWizard(ec_OnlyPerformProcess, EarlierDefinition(), kTwoFilters);
        Run(*wizard, [&] {
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            Retype(page, IDC_OUTPUT_FILE, c.output);
            Retype(page, IDC_OUTPUT_LOG_FILE, c.log);
            // The earlier definition sorts by index and has its filter box ticked, so these two
            // clicks change both settings. The checks after Run can then prove that a refused Next
            // stores none of the page, not merely that it drops the file names.
            Click(page, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER);
            Click(page, IDC_OUTPUT_APPLY_FILTER);
            Next(*wizard);
            EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageExportSettings);
            if (c.focus != 0) {
                EXPECT_EQ(FocusedId(), c.focus);
            }
        });
        const std::vector<lxmfc::ShownMessageBox> shown = boxes.Shown();
        // Has to be an ASSERT: the loop below uses the positions of the shown boxes to index the
        // expected ones, and more boxes than expected would read past the end.
        ASSERT_EQ(shown.size(), c.boxes.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].helpId, c.boxes[i].helpId);
            // Compared as UTF-8 so that a failure prints readable text.
            EXPECT_EQ(CQ_UString(shown[i].text).co_GetUtf8(),
                      CQ_UString(c.boxes[i].text).co_GetUtf8());
            EXPECT_EQ(shown[i].type, c.boxes[i].type);
        }
        // All values must still be those of EarlierDefinition, including the sort order and the
        // filter that were changed on the page.
        const CQ_ExportData& data = Data(*wizard);
        EXPECT_EQ(data.co_GetOutput(), Path("old.xml"));
        EXPECT_EQ(data.co_GetLog(), Path("old.log"));
        EXPECT_EQ(Sort(data), (SortSetting{TRUE, u"German", u""}));
        EXPECT_EQ(data.i_GetActiveFilterID(), 9);
        // Nothing was made on the way: no hidden ".xml" in a folder typed as a file.
        EXPECT_FALSE(std::filesystem::exists(m_folder / "fold"));
    }
}

TEST_F(SettingsPageTest, ExistingFilesAreReplacedWhenTheUserSaysYes) {
    std::ofstream(m_folder / "exists.xml") << "x";
    std::ofstream(m_folder / "exists.log") << "x";
    // The first Yes answers for the export file and the second for the log file.
    lxmfc::ScopedMessageBoxScript boxes({IDYES, IDYES});
    auto wizard = NewWizard(ec_OnlyPerformProcess);
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageExportSettings);
        Retype(page, IDC_OUTPUT_FILE, Path("exists.xml"));
        Retype(page, IDC_OUTPUT_LOG_FILE, Path("exists.log"));
        Next(*wizard);
        EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
    });
    EXPECT_EQ(boxes.ShownCount(), 2u);
    EXPECT_EQ(Data(*wizard).co_GetOutput(), Path("exists.xml"));
    EXPECT_EQ(Data(*wizard).co_GetLog(), Path("exists.log"));
    // Only asked: the files are as they were.
    EXPECT_EQ(engine_test::co_ReadBytes(m_folder / "exists.xml"), "x");
}

TEST_F(SettingsPageTest, NextNeedsBothFileNames) {
    struct Case {
        const char16_t* output;
        const char16_t* log;
        bool next;
    };
    // A single space is enough to enable Next: the button depends on the edits not being empty,
    // and the names themselves are looked at when Next is clicked.
    const Case cases[] = {
        {u"", u"a.log", false}, {u"a.xml", u"", false}, {u" ", u" ", true}, {u"a", u"b", true}};
    // One wizard serves all cases, so the button has to follow every change. Going from the first
    // case to the second, typing a.xml beside a.log enables Next, and clearing the log must
    // disable it again.
    auto wizard = NewWizard(ec_OnlyPerformProcess);
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageExportSettings);
        EXPECT_FALSE(Enabled(*wizard, CQ_BaseWizard::snc_NextButton));
        for (const Case& c : cases) {
            Retype(page, IDC_OUTPUT_FILE, c.output);
            Retype(page, IDC_OUTPUT_LOG_FILE, c.log);
            EXPECT_EQ(Enabled(*wizard, CQ_BaseWizard::snc_NextButton), c.next)
                << CQ_UString(c.output).co_GetUtf8() << "|" << CQ_UString(c.log).co_GetUtf8();
            // With processing alone the settings page is the first one, so there is nothing to go
            // back to, whatever the edits hold.
            EXPECT_FALSE(Enabled(*wizard, CQ_BaseWizard::snc_BackButton));
        }
    });
}

TEST_F(SettingsPageTest, SaveAsOpensOnTheFilterOfTheStoredExtensionAndPutsTheLogBesideTheFile) {
    struct Case {
        const char* stored;
        // Counts from 1, as in the Windows file dialog, whereas request.filters counts from 0: RTF
        // is file type 3 and filters[2].
        DWORD filterIndex;
        const char* chosen;
        const char* wantOutput;
        const char* wantLog;
        DWORD picked = 0;  // the file type the user picks; 0: the one the dialog opened on
    };
    // The stored extension is matched in its exact case: old.html opens on type 2, but old.HTML on
    // type 1, like a name with no extension. A chosen name that has an extension keeps it;
    // otherwise the file type in force supplies one, so "dictionary" with type 2 picked becomes
    // dictionary.html although old.xml was stored.
    const Case cases[] = {
        {"old.xml", 1, "chosen.xml", "chosen.xml", "chosen.log"},
        {"old.HTML", 1, "chosen.HTML", "chosen.HTML", "chosen.log"},
        {"old.htm", 2, "chosen.htm", "chosen.htm", "chosen.log"},
        {"old.html", 2, "chosen", "chosen.html", "chosen.log"},
        {"old.rtf", 3, "chosen.rtf", "chosen.rtf", "chosen.log"},
        {"old.txt", 4, "chosen.txt", "chosen.txt", "chosen.log"},
        // The type picked gives the extension.
        {"old.xml", 1, "dictionary", "dictionary.html", "dictionary.log", 2},
        {"old", 1, "chosen", "chosen.xml", "chosen.log"},
        // No extension to give the chosen name: the log is cut at the folder's dot.
        {"old", 1, "my.dir/file", "my.dir/file", "my.log", 5},
    };
    std::filesystem::create_directory(m_folder / "my.dir");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        lxmfc::ScopedFileDialogScript dialogs;
        dialogs.QueueFile(Path(c.chosen), c.picked);
        // The definition already names old.log, so finding the new log name in the edit shows that
        // choosing an export file replaces a log name that was there.
        auto wizard = NewWizard(ec_OnlyPerformProcess, EarlierDefinition(Path(c.stored)));
        Run(*wizard, [&] {
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            Click(page, IDC_OUTPUT_SAVE_AS);
            EXPECT_EQ(Text(page, IDC_OUTPUT_FILE), Path(c.wantOutput));
            EXPECT_EQ(Text(page, IDC_OUTPUT_LOG_FILE), Path(c.wantLog));
        });
        const std::vector<lxmfc::FileDialogRequest> shown = dialogs.Shown();
        ASSERT_EQ(shown.size(), 1u);
        const lxmfc::FileDialogRequest& request = shown[0];
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.filterIndex, c.filterIndex);
        const std::u16string stored = CQ_UString(c.stored).ro_Get();
        // The dialog is given the stored extension without its dot and in its own case, such as
        // "HTML"; a stored name without a dot gives an empty one.
        const std::size_t dot = stored.rfind(u'.');
        EXPECT_EQ(request.defaultExtension,
                  dot == std::u16string::npos ? u"" : stored.substr(dot + 1));
        // The mask picks out the two flags that matter here, so other flags may be set without
        // failing the test.
        EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        // No name is proposed, even though the definition has an export file.
        EXPECT_TRUE(request.fileName.empty());
        ASSERT_EQ(request.filters.size(), 5u);
        EXPECT_EQ(request.filters[2].name, u"RTF Files (*.rtf)");
    }
}

TEST_F(SettingsPageTest, SaveAsForTheLogOnlyChangesTheLogAndCancelChangesNothing) {
    // The answers are used in the order of the clicks below: Cancel for the export file, a name
    // for the log, then Cancel for the log.
    lxmfc::ScopedFileDialogScript dialogs;
    dialogs.QueueCancel();
    dialogs.QueueFile(Path("other"));
    dialogs.QueueCancel();
    auto wizard = NewWizard(ec_OnlyPerformProcess, EarlierDefinition());
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageExportSettings);
        Click(page, IDC_OUTPUT_SAVE_AS);
        EXPECT_EQ(Text(page, IDC_OUTPUT_FILE), Path("old.xml"));
        EXPECT_EQ(Text(page, IDC_OUTPUT_LOG_FILE), Path("old.log"));
        Click(page, IDC_OUTPUT_LOG_SAVE_AS);
        // The link between the names goes one way: choosing an export file also sets the log, but
        // choosing a log leaves the export file alone.
        EXPECT_EQ(Text(page, IDC_OUTPUT_FILE), Path("old.xml"));
        EXPECT_EQ(Text(page, IDC_OUTPUT_LOG_FILE), Path("other.log"));
        Click(page, IDC_OUTPUT_LOG_SAVE_AS);
        // Cancel keeps what the edit shows at that moment, other.log from the dialog before, and
        // does not return to the stored old.log.
        EXPECT_EQ(Text(page, IDC_OUTPUT_LOG_FILE), Path("other.log"));
    });
    const std::vector<lxmfc::FileDialogRequest> shown = dialogs.Shown();
    // Cancelled dialogs count as shown too. The ASSERT guards the use of shown[1], which is the
    // first dialog for the log.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].defaultExtension, u"log");
    ASSERT_EQ(shown[1].filters.size(), 1u);
    EXPECT_EQ(shown[1].filters[0].name, u"Log Files (*.log)");
}

TEST_F(SettingsPageTest, ATermbaseWithoutFiltersRefusesTheFilterBox) {
    lxmfc::ScopedMessageBoxScript boxes;
    auto wizard = NewWizard(ec_OnlyPerformProcess);
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageExportSettings);
        // The click would tick the box; the page answers with a message and takes the tick back,
        // so the list stays disabled.
        Click(page, IDC_OUTPUT_APPLY_FILTER);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_OUTPUT_APPLY_FILTER), BST_UNCHECKED);
        EXPECT_FALSE(Enabled(page, IDC_OUTPUT_FILTER_LIST));
    });
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, lxmfc::LoadResourceString(IDS_NO_FILTERS));
    EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(SettingsPageTest, TheStoredFilterShowsWhileTheTermbaseHasItAndNextStoresTheChoice) {
    struct Case {
        const char* name;
        LONG storedId;
        const char16_t* storedName;
        bool shown;  // box ticked, list enabled
        int selected;
        LONG wantId;
        const char16_t* wantName;
    };
    // A name found by its beginning is replaced on Next with the full one, "verb" becoming
    // "Verbs". For a lost filter the box is unticked, so Next stores -1 as the id but leaves the
    // name "Gone" as it was. A stored name with id -1 does not tick the box. An unticked box still
    // leaves the disabled list on its first entry.
    const Case cases[] = {
        {"the stored filter", 9, u"Verbs", true, 1, 9, u"Verbs"},
        {"found by its beginning in any case", 9, u"verb", true, 1, 9, u"Verbs"},
        {"a filter the termbase lost", 4, u"Gone", false, 0, -1, u"Gone"},
        {"no filter", -1, u"Verbs", false, 0, -1, u"Verbs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQ_UString name(c.storedName);
        auto wizard = NewWizard(ec_OnlyPerformProcess, Definition([&](CQ_ExportData& data) {
                                    data.v_SetActiveFilterID(c.storedId);
                                    data.v_SetFilterName(&name);
                                }),
                                kTwoFilters);
        Run(*wizard, [&] {
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            EXPECT_EQ(Items(page, IDC_OUTPUT_FILTER_LIST),
                      (std::vector<std::u16string>{u"Nouns", u"Verbs"}));
            EXPECT_EQ(page.IsDlgButtonChecked(IDC_OUTPUT_APPLY_FILTER) == BST_CHECKED, c.shown);
            EXPECT_EQ(Enabled(page, IDC_OUTPUT_FILTER_LIST), c.shown);
            EXPECT_EQ(Combo(page, IDC_OUTPUT_FILTER_LIST).GetCurSel(), c.selected);
            // The definition holds no file names here, and Next stays disabled until both edits
            // have text.
            Retype(page, IDC_OUTPUT_FILE, Path("a.xml"));
            Retype(page, IDC_OUTPUT_LOG_FILE, Path("a.log"));
            Next(*wizard);
            EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
        });
        EXPECT_EQ(Data(*wizard).i_GetActiveFilterID(), c.wantId);
        EXPECT_EQ(Data(*wizard).co_GetFilterName(), c.wantName);
    }
}

TEST_F(SettingsPageTest, APickedFilterReachesTheDefinitionWithItsId) {
    auto wizard = NewWizard(ec_OnlyPerformProcess, {}, kTwoFilters);
    Run(*wizard, [&] {
        CWnd& page = Page(*wizard, ec_PageExportSettings);
        EXPECT_FALSE(Enabled(page, IDC_OUTPUT_FILTER_LIST));
        Click(page, IDC_OUTPUT_APPLY_FILTER);
        EXPECT_TRUE(Enabled(page, IDC_OUTPUT_FILTER_LIST));
        EXPECT_EQ(Combo(page, IDC_OUTPUT_FILTER_LIST).GetCurSel(), 0);
        // Ticking the box selects position 0, so the test moves to position 1. The expected id 9
        // then cannot come from the default choice, which has id 3.
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_OUTPUT_FILTER_LIST, 1));
        Retype(page, IDC_OUTPUT_FILE, Path("a.xml"));
        Retype(page, IDC_OUTPUT_LOG_FILE, Path("a.log"));
        Next(*wizard);
    });
    EXPECT_EQ(Data(*wizard).i_GetActiveFilterID(), 9);
    EXPECT_EQ(Data(*wizard).co_GetFilterName(), u"Verbs");
}

TEST_F(SettingsPageTest, SortOrderReachesTheDefinitionAndSwitchesTheAdvancedOptionsPage) {
    struct Case {
        const char* name;
        int pick;  // -1: by entry number
        SortSetting want;
    };
    // The picks are positions in the list checked below: 3 is German and 1 is Target. A real index
    // brings its locale with it; a placeholder is stored with an empty one.
    const Case cases[] = {
        {"entry numbers", -1, {FALSE, u"", u""}},
        {"an index, with its locale", 3, {TRUE, u"German", u"DE-DE"}},
        {"a placeholder, as it reads", 1, {TRUE, u"Target", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wizard = NewWizard(ec_PerformProcess);
        Run(*wizard, [&] {
            WalkTo(*wizard, ec_PageExportSettings);
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            EXPECT_EQ(Items(page, IDC_OUTPUT_INDEX_LIST),
                      (std::vector<std::u16string>{u"Source", u"Target", u"English", u"German",
                                                   u"French"}));
            EXPECT_EQ(Text(page, IDC_OUTPUT_INDEX_LIST), u"Source");
            EXPECT_FALSE(Enabled(page, IDC_OUTPUT_INDEX_LIST));
            // Entry number is the order a new definition starts with, so the -1 case touches
            // neither the radio button nor the list.
            if (c.pick >= 0) {
                Click(page, IDC_OUTPUT_SORT_BY_INDEX);
                EXPECT_TRUE(Enabled(page, IDC_OUTPUT_INDEX_LIST));
                EXPECT_TRUE(lxmfc::user::Pick(page, IDC_OUTPUT_INDEX_LIST, c.pick));
            }
            Retype(page, IDC_OUTPUT_FILE, Path("a.xml"));
            Retype(page, IDC_OUTPUT_LOG_FILE, Path("a.log"));
            Next(*wizard);
            // In this mode the pages for the export type follow, unlike the runs with processing
            // alone, where Next leads to the finish page.
            EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageExportType);
        });
        EXPECT_EQ(Sort(Data(*wizard)), c.want);
        // The advanced options page is open exactly when the definition sorts by an index, and a
        // placeholder counts as one.
        EXPECT_EQ(wizard->b_IsPageEnabled(ec_PageAdvancedOptions), c.want.bByIndex);
    }
}

TEST_F(SettingsPageTest, WithBothLanguagesThePlaceholdersNameThemAndAreKeptAsPlaceholders) {
    // Only processing a definition sorted by a placeholder: the list shows it with the
    // language it stands for, and Next keeps the placeholder, whatever is picked by name.
    struct Case {
        const char* name;
        const char16_t* stored;
        int pick;  // -1: as shown
        SortSetting want;
    };
    const Case cases[] = {
        {"the stored source placeholder", u"Source", -1, {TRUE, u"Source", u""}},
        {"the stored target placeholder", u"Target", -1, {TRUE, u"Target", u""}},
        {"the target placeholder picked", u"Source", 1, {TRUE, u"Target", u""}},
        {"an index picked", u"Source", 3, {TRUE, u"German", u"DE-DE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQ_UString stored(c.stored);
        auto wizard = NewWizard(ec_OnlyPerformProcess, Definition([&](CQ_ExportData& data) {
                                    const CQ_UString coNone;
                                    data.v_SetSortLang(TRUE, &stored, &coNone);
                                }));
        // Has to come before Run, so that both languages are known when the page fills its list.
        // Without them the first two entries read plain "Source" and "Target".
        ASSERT_TRUE(wizard->b_CheckSourceTarget(CQ_UString(u"English"), CQ_UString(u"EN-US"),
                                                CQ_UString(u"German"), CQ_UString(u"DE-DE")));
        Run(*wizard, [&] {
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            EXPECT_EQ(Items(page, IDC_OUTPUT_INDEX_LIST),
                      (std::vector<std::u16string>{u"Source (English)", u"Target (German)",
                                                   u"English", u"German", u"French"}));
            EXPECT_EQ(Text(page, IDC_OUTPUT_INDEX_LIST),
                      stored == u"Source" ? u"Source (English)" : u"Target (German)");
            EXPECT_FALSE(Enabled(*wizard, CQ_BaseWizard::snc_BackButton));
            // No click on the sort button is needed: the stored definition already sorts by an
            // index, so the list is enabled from the start.
            if (c.pick >= 0) {
                EXPECT_TRUE(lxmfc::user::Pick(page, IDC_OUTPUT_INDEX_LIST, c.pick));
            }
            Retype(page, IDC_OUTPUT_FILE, Path("a.xml"));
            Retype(page, IDC_OUTPUT_LOG_FILE, Path("a.log"));
            Next(*wizard);
            EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
        });
        // The language in brackets is for display. Picking "Target (German)" stores "Target" with
        // an empty locale, while picking the entry "German" stores that name with DE-DE.
        EXPECT_EQ(Sort(Data(*wizard)), c.want);
        // Sorting by an index does not open the advanced options page when the wizard does nothing
        // but process.
        EXPECT_FALSE(wizard->b_IsPageEnabled(ec_PageAdvancedOptions));
    }
}

TEST_F(SettingsPageTest, EveryVisitShowsTheDefinitionAndForgetsWhatWasNotConfirmed) {
    struct Case {
        const char16_t* storedIndex;
        const char16_t* shown;
    };
    // The stored name is matched by its beginning in any case, so "fre" shows French. "Latin"
    // matches nothing and the list falls back to its first entry, while the sort stays by index.
    const Case cases[] = {{u"German", u"German"}, {u"fre", u"French"}, {u"Latin", u"Source"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CQ_UString(c.storedIndex).co_GetUtf8());
        const CQ_UString output(Path("old.xml"));
        const CQ_UString index(c.storedIndex);
        const CQ_UString locale;
        // The full mode is needed because the test uses Back, which is disabled on this page when
        // the wizard only processes.
        auto wizard = NewWizard(ec_PerformProcess, Definition([&](CQ_ExportData& data) {
                                    data.v_SetOutput(&output);
                                    data.v_SetSortLang(TRUE, &index, &locale);
                                }));
        Run(*wizard, [&] {
            WalkTo(*wizard, ec_PageExportSettings);
            CWnd& page = Page(*wizard, ec_PageExportSettings);
            // The first round makes changes and leaves with Back; the second runs the same checks
            // and would find any change that had survived.
            for (int visit = 0; visit < 2; ++visit) {
                EXPECT_EQ(Text(page, IDC_OUTPUT_FILE), Path("old.xml"));
                EXPECT_EQ(Text(page, IDC_OUTPUT_LOG_FILE), u"");
                EXPECT_EQ(page.IsDlgButtonChecked(IDC_OUTPUT_SORT_BY_INDEX), BST_CHECKED);
                EXPECT_TRUE(Enabled(page, IDC_OUTPUT_INDEX_LIST));
                EXPECT_EQ(Text(page, IDC_OUTPUT_INDEX_LIST), c.shown);
                EXPECT_EQ(FocusedId(), IDC_OUTPUT_FILE);
                // Changes left by Back are not kept.
                Retype(page, IDC_OUTPUT_FILE, Path("typed.xml"));
                Click(page, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER);
                Back(*wizard);
                Next(*wizard);
                // Inside the lambda an ASSERT leaves just the lambda, so Run still gets to close
                // the wizard.
                ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageExportSettings);
            }
        });
    }
}

}  // namespace
