/*
 * Checks file choosing at three depths: the parsing of filter strings, CFileDialog answered from a
 * scripted queue, and the Qt window driven by a task posted to its thread. In the scripted tests
 * the choices are queued first and DoModal takes them in turn; a choice that is refused brings the
 * dialog back for the next one, so the queue has to hold enough. Message boxes raised on the way
 * are answered by a script of their own.
 */
#include <mfc/testing/filedialog_script.h>
#include <mfc/testing/messagebox_script.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <lxcom/utf.h>

#include "window_test_support.h"

namespace lxmfc::testing {
namespace {

TEST(FileDialogTest, FilterStringsGiveNamesAndPatterns) {
    const auto filters = ParseFileFilters(
        u"XML Files (*.xml)|*.xml|HTML Files (*.htm; *.html)|*.htm;*.html|All Files (*.*)|*.*||");
    // Names and patterns alternate between bars and a double bar ends the list, so six parts make
    // three filters. Within one part a semicolon separates patterns, which gives the second filter
    // two.
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[1].name, u"HTML Files (*.htm; *.html)");
    EXPECT_EQ(filters[1].patterns, (std::vector<std::u16string>{u"*.htm", u"*.html"}));
    EXPECT_EQ(filters[2].patterns, (std::vector<std::u16string>{u"*.*"}));
    // An empty string means no filters at all, not one filter with an empty name.
    EXPECT_TRUE(ParseFileFilters(u"").empty());
}

class FileDialogRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder =
            std::filesystem::temp_directory_path() / ("lxmfc_files_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::u16string Path(const char* name) const {
        return lxcom::to_utf16((m_folder / name).string());
    }

    std::filesystem::path m_folder;
};

TEST_F(FileDialogRunTest, SaveAsCompletesTheExtensionAndAsksBeforeReplacing) {
    // The unnamed stream is closed at the end of the statement, so the file is on disk before the
    // dialog looks for it.
    std::ofstream(m_folder / "old.rtf") << "x";
    ScopedFileDialogScript files;
    ScopedMessageBoxScript boxes({IDNO, IDYES});
    files.QueueFile(Path("old"));      // exists once completed: No, so the dialog comes back
    files.QueueFile(Path("old.rtf"));  // Yes
    CFileDialog dialog(FALSE, u"rtf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"XML Files (*.xml)|*.xml|RTF Files (*.rtf)|*.rtf||");
    // The index counts from 1, so 2 is the RTF type.
    dialog.m_ofn.nFilterIndex = 2;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), Path("old.rtf"));
    // One entry for each time the dialog came up: the answer No led back to it instead of ending
    // DoModal.
    ASSERT_EQ(files.Shown().size(), 2u);
    EXPECT_FALSE(files.Shown()[0].open);
    EXPECT_EQ(files.Shown()[0].filterIndex, 2u);
    EXPECT_EQ(files.Shown()[0].defaultExtension, u"rtf");
    EXPECT_EQ(files.Shown()[0].filters.size(), 2u);
    ASSERT_EQ(boxes.ShownCount(), 2u);
    // The question names old.rtf although "old" was typed, so the extension is added before the
    // check for an existing file. Checking the bare name would have found nothing and replaced the
    // file unasked.
    EXPECT_EQ(boxes.Shown()[0].text,
              Path("old.rtf") + u" already exists.\nDo you want to replace it?");
}

TEST_F(FileDialogRunTest, NewFilesCancelAndOpenOfAMissingFile) {
    ScopedFileDialogScript files;
    ScopedMessageBoxScript boxes;
    files.QueueFile(Path("new"));
    CFileDialog save(FALSE, u"log", nullptr, OFN_OVERWRITEPROMPT, u"Log Files (*.log)|*.log||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), Path("new.log"));
    // OFN_OVERWRITEPROMPT is set, but no new.log exists, so there is nothing to ask about.
    EXPECT_EQ(boxes.ShownCount(), 0u);

    files.QueueCancel();
    EXPECT_EQ(save.DoModal(), IDCANCEL);

    // The missing file raises one message box and the dialog comes back. The queued cancel is then
    // what lets DoModal end.
    files.QueueFile(Path("missing.txt"));
    files.QueueCancel();
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, u"All Files (*.*)|*.*||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.ShownCount(), 1u);
    EXPECT_TRUE(files.Shown().back().open);
}

TEST_F(FileDialogRunTest, ANameWithoutExtensionGetsThatOfTheFileTypePicked) {
    // Has to exist for the case that opens "noext": an existing file keeps the name as typed, with
    // no extension added.
    std::ofstream(m_folder / "noext") << "x";
    constexpr const char16_t* kTypes =
        u"XML Files (*.xml)|*.xml|HTML Files (*.htm; *.html)|*.htm;*.html|All Files (*.*)|*.*||";
    struct Case {
        const char* name;
        BOOL open;
        const char16_t* defaultExtension;
        DWORD picked;  // 0: the type the dialog opened on
        const char* typed;
        const char* want;
    };
    // A name without an extension gets the default one unless another type is picked that lists
    // others. With type 2 "htm" is among the patterns and stays, while "xml" is not and gives
    // dictionary.html, not the .htm listed first. Type 3 has just *.*, which offers no extension,
    // so "xml" stays. No type names txt, yet "notes" gets it, since no other type was picked.
    const Case cases[] = {
        {"the type opened on", FALSE, u"xml", 0, "dictionary", "dictionary.xml"},
        {"another type picked", FALSE, u"xml", 2, "dictionary", "dictionary.html"},
        {"the default among the type's", FALSE, u"htm", 2, "dictionary", "dictionary.htm"},
        {"a type without extension", FALSE, u"xml", 3, "dictionary", "dictionary.xml"},
        {"a name with its own", FALSE, u"xml", 2, "dictionary.txt", "dictionary.txt"},
        {"an existing file opened", TRUE, u"txt", 0, "noext", "noext"},
        {"a missing file opened", TRUE, u"txt", 0, "notes", "notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedFileDialogScript files;
        files.QueueFile(Path(c.typed), c.picked);
        // The flags leave out OFN_FILEMUSTEXIST, so opening a missing file is accepted and its
        // completed path can be compared.
        CFileDialog dialog(c.open, c.defaultExtension, nullptr, OFN_HIDEREADONLY, kTypes);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetPathName(), Path(c.want));
    }
}

TEST_F(FileDialogRunTest, TheWindowDialogShowsEachFileTypeOnceAndOpensInTheCurrentFolder) {
    using namespace std::chrono_literals;
    std::vector<std::string> types;
    std::string folder;
    std::string why;
    ASSERT_TRUE(EnsureWindowApplication(&why)) << why;
    // Posted before DoModal because that call blocks: the task runs while the dialog is up. It
    // writes to locals by reference, which stay alive because DoModal returns before they go out
    // of scope.
    PostToWindowThread([&] {
        QFileDialog* shown = nullptr;
        // The task may run before the window is visible, so it keeps messages flowing until one is
        // found, for five seconds at most.
        PumpWindowMessagesUntil(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* fileDialog = qobject_cast<QFileDialog*>(widget);
                        fileDialog && fileDialog->isVisible()) {
                        shown = fileDialog;
                    }
                }
                return shown != nullptr;
            },
            5s);
        if (!shown) {
            ADD_FAILURE() << "no file dialog showed";
            return;
        }
        // The parts are found by the object names that Qt's own widget dialog gives them; a native
        // dialog has no such children. If the combo is missing, types stays empty and the
        // comparison at the end fails.
        if (auto* combo = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < combo->count(); ++i) {
                types.push_back(combo->itemText(i).toStdString());
            }
        }
        folder = shown->directory().absolutePath().toStdString();
        // The second type picked and a name typed without an extension.
        shown->selectNameFilter(shown->nameFilters().at(1));
        if (auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QStringLiteral("dictionary"));
        }
        static_cast<QDialog*>(shown)->accept();  // QFileDialog makes its own override protected
        // A refused name leaves the dialog open. Rejecting it lets DoModal return, so the test
        // fails instead of hanging.
        if (shown->isVisible()) {
            ADD_FAILURE() << "the dialog did not take the name";
            shown->reject();
        }
    });
    CFileDialog dialog(FALSE, u"xml", nullptr, OFN_HIDEREADONLY,
                       u"XML Files (*.xml)|*.xml|HTML Files (*.htm; *.html)|*.htm;*.html||");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(types, (std::vector<std::string>{"XML Files (*.xml)", "HTML Files (*.htm; *.html)"}));
    // The dialog was given no folder and no file name, so it has to open in the current one.
    EXPECT_EQ(folder, std::filesystem::current_path().string());
    EXPECT_EQ(dialog.GetPathName(),
              lxcom::to_utf16((std::filesystem::current_path() / "dictionary.html").string()));
    // The type picked in the window is written back, counted from 1: nameFilters().at(1) is index
    // 2.
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
}

}  // namespace
}  // namespace lxmfc::testing
