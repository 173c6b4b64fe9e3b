// The custom general options page: which controls an item's kind and check box allow, the
// texts it stores, the preview and when it is offered.
#include <lxutil/CQ_Util.h>
#include <wizard/CQ_Special.h>

#include <filesystem>

#include "WizardPageFixture.h"

namespace wizard_test {
namespace {

// Drives the custom options page inside a running wizard with scripted clicks and typing, then
// checks its controls, its preview and the data it leaves behind. ToOptions does the shared work:
// it puts the field tree below into a definition, walks the pages up to the options page and calls
// the test's own steps there. Item and Enabling look into the page during those steps. The wizard
// is handed back afterwards, so a test can still read the stored definition once the run is over.
const char16_t kTextObject[] =
    u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" Check=\"1\" FieldName=\"1\" "
    u"FieldContents=\"1\"><Node Name=\"Concept number\" NodeType=\"6\" Check=\"1\" "
    u"FieldName=\"1\" FieldContents=\"1\"/>"
    u"<Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\" Check=\"1\" FieldName=\"1\" "
    u"FieldContents=\"0\"><Node Name=\"Term\" NodeType=\"4\" Check=\"1\" FieldName=\"0\" "
    u"FieldContents=\"1\" BeforeContents=\"&lt;i&gt;\" AfterContents=\"&lt;/i&gt; \"/>"
    u"</Node></Node></Tree>";

// The order fixes what each digit of Enabling means: two structure texts, the label box, two name
// texts, the contents box, two contents texts. "11111000" thus reads as everything usable but the
// contents group.
constexpr int kItemControls[] = {IDC_SPECIAL_BEFORE_STRUCTURE,   IDC_SPECIAL_AFTER_STRUCTURE,
                                 IDC_SPECIAL_EXPORT_FIELD_LABEL, IDC_SPECIAL_BEFORE_NAME,
                                 IDC_SPECIAL_AFTER_NAME,         IDC_SPECIAL_EXPORT_FIELD_CONTENTS,
                                 IDC_SPECIAL_BEFORE_CONTENTS,    IDC_SPECIAL_AFTER_CONTENTS};

class CustomOptionsPageTest : public WizardPageTest {
protected:
    // A custom definition of the type with the field tree, walked to the options page with the
    // export file `output` (a name in the test's folder).
    std::unique_ptr<CQ_ExportWizard> ToOptions(int nType, const std::string& output,
                                               std::function<void(CQ_ExportWizard&)> user) {
        const CQ_UString tree(kTextObject);
        // The one tree is stored both as text object and as order object, so the walk works for
        // type 290 and for type 291.
        auto wizard = NewWizard(ec_NoPerformProcess, Definition([&](CQ_ExportData& data) {
                                    data.v_SetCheckedButton(nType);
                                    data.v_SetTextObject(&tree);
                                    data.v_SetOrderObject(&tree);
                                }));
        Run(*wizard, [&] {
            // Each turn fills in what the current page needs and presses Next; pages not named
            // here are passed as they stand.
            while (wizard->i_GetCurrentPage() != ec_PageCustomOptions) {
                const int nCurrent = wizard->i_GetCurrentPage();
                CWnd& page = Page(*wizard, nCurrent);
                if (nCurrent == ec_PageDefinitionName) {
                    Retype(page, IDC_NAME_EDIT, u"Glossary");
                } else if (nCurrent == ec_PageExportSettings) {
                    Retype(page, IDC_OUTPUT_FILE, Path(output));
                    Retype(page, IDC_OUTPUT_LOG_FILE, Path("terms.log"));
                } else if (nCurrent == ec_PageExportType) {
                    Click(page, nType);
                }
                Next(*wizard);
                // A refused Next leaves the page number unchanged and would keep this loop turning
                // forever, so the walk is reported as failed and the test's steps are not run.
                if (wizard->i_GetCurrentPage() == nCurrent) {
                    ADD_FAILURE() << "Next did not leave page " << nCurrent;
                    return;
                }
            }
            // The steps run inside the wizard's own run, while its window and pages are still
            // there to be worked.
            user(*wizard);
        });
        return wizard;
    }
    static CQ_Special& Options(CQ_ExportWizard& wizard) {
        return static_cast<CQ_Special&>(Page(wizard, ec_PageCustomOptions));
    }
    // Searches from the root item with a stack instead of recursion. Children are pushed in order
    // and taken from the end, so among items with equal text a later sibling is found first; the
    // names in the test tree differ. Returns null when no item has the text.
    static HTREEITEM Item(CQ_ExportWizard& wizard, const char16_t* text) {
        CQ_MyTreeCtrl& tree = Options(wizard).rco_GetTree();
        std::vector<HTREEITEM> open{tree.n_GetRootItem()};
        while (!open.empty()) {
            const HTREEITEM h = open.back();
            open.pop_back();
            if (tree.GetItemText(h) == text) {
                return h;
            }
            for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c)) {
                open.push_back(c);
            }
        }
        return nullptr;
    }
    // The enabled state of the eight item controls, in kItemControls order, as 0 and 1.
    static std::string Enabling(CQ_ExportWizard& wizard) {
        std::string states;
        for (int nID : kItemControls) {
            states += Enabled(Options(wizard), nID) ? '1' : '0';
        }
        return states;
    }
};

// Against the first case, the second changes the type and the third the extension, and either
// change brings the preview back.
TEST_F(CustomOptionsPageTest, PreviewIsOfferedUnlessTheCustomExportIsWrittenAsRtf) {
    struct Case {
        int nType;
        const char* output;
        bool bPreview;
    };
    for (const Case& c : {Case{290, "terms.rtf", false}, Case{291, "terms.rtf", true},
                          Case{290, "terms.htm", true}}) {
        ToOptions(c.nType, c.output, [&](CQ_ExportWizard& wizard) {
            EXPECT_EQ(Enabled(Options(wizard), IDC_SPECIAL_PREVIEW), c.bPreview)
                << c.nType << " " << c.output;
        });
    }
}

// The expectations build on each other: every step starts from the selection and the boxes the
// step before left, so their order cannot be changed freely.
TEST_F(CustomOptionsPageTest, TheItemsKindAndCheckBoxDecideWhichControlsCanBeUsed) {
    ToOptions(290, "terms.htm", [&](CQ_ExportWizard& wizard) {
        CQ_Special& page = Options(wizard);
        CQ_MyTreeCtrl& tree = page.rco_GetTree();
        // The concept level, selected on show: no contents group.
        EXPECT_EQ(tree.n_GetSelectedItem(), tree.n_GetRootItem());
        // Structure texts, label box and name texts are on; the last three digits, the contents
        // group, are off.
        EXPECT_EQ(Enabling(wizard), "11111000");
        // A language: the contents group follows its box, which shows FieldContents 0.
        const HTREEITEM hEnglish = Item(wizard, u"English");
        ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, hEnglish));
        // The sixth digit is now 1, as the contents box can be used. The two contents texts stay 0
        // because that box is not checked.
        EXPECT_EQ(Enabling(wizard), "11111100");
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_CONTENTS), BST_UNCHECKED);
        // Cleared: nothing can be used, and the item keeps its values.
        Retype(page, IDC_SPECIAL_BEFORE_NAME, u"<b>");
        ASSERT_TRUE(lxmfc::user::ClickTreeCheckBox(page, IDC_SPECIAL_TREE, hEnglish));
        // The page may react some time after the click, so the test waits for one control to
        // change before it compares all eight. A wait that runs out shows up as a failure in the
        // next line.
        lxmfc::user::WaitUntil([&] { return !Enabled(page, IDC_SPECIAL_BEFORE_STRUCTURE); });
        EXPECT_EQ(Enabling(wizard), "00000000");
        EXPECT_EQ(Text(page, IDC_SPECIAL_BEFORE_NAME), u"<b>");
        // Set again: a language's contents stay withheld after a change of its box.
        ASSERT_TRUE(lxmfc::user::ClickTreeCheckBox(page, IDC_SPECIAL_TREE, hEnglish));
        lxmfc::user::WaitUntil([&] { return Enabled(page, IDC_SPECIAL_BEFORE_STRUCTURE); });
        EXPECT_EQ(Enabling(wizard), "11111000");
        // The box of an item that is not selected changes nothing here.
        ASSERT_TRUE(lxmfc::user::ClickTreeCheckBox(page, IDC_SPECIAL_TREE, Item(wizard, u"Term")));
        // The condition is never met, so this waits the full 50 milliseconds and gives an unwanted
        // reaction time to appear before the states are compared.
        lxmfc::user::WaitUntil([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(Enabling(wizard), "11111000");
    });
}

TEST_F(CustomOptionsPageTest, NextStoresTheTypedTextsAndTheCompletedStylesheet) {
    auto finished = ToOptions(290, "terms.htm", [&](CQ_ExportWizard& wizard) {
        CQ_Special& page = Options(wizard);
        // The texts typed next belong to the selected item, so the item has to be selected first.
        ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, Item(wizard, u"English")));
        Retype(page, IDC_SPECIAL_BEFORE_STRUCTURE, u"<p class='en'>\"&");
        Retype(page, IDC_SPECIAL_AFTER_STRUCTURE, u"</p>");
        Click(page, IDC_SPECIAL_EXPORT_FIELD_LABEL);  // label off
        // Leaving the item saves it.
        ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, Item(wizard, u"Term")));
        EXPECT_EQ(Text(page, IDC_SPECIAL_BEFORE_CONTENTS), u"<i>");
        Next(wizard);
        EXPECT_EQ(wizard.i_GetCurrentPage(), ec_PageHeaderFooter);
    });
    const CQ_ExportData& data = Data(*finished);
    const std::string tree = data.co_GetTextObject().co_GetUtf8();
    // The markup signs, the double quote and the ampersand are stored as entities, while the
    // single quotes stay as they are, since the attribute is delimited by double quotes.
    EXPECT_NE(
        tree.find(
            "BeforeStructure=\"&lt;p class='en'&gt;&quot;&amp;\" AfterStructure=\"&lt;/p&gt;\""),
        std::string::npos)
        << tree;
    // This pair can come from the English item alone: it began as 1 and 0, and the click on the
    // label box made it 0 and 0. The concept level still has label 1, and the term has contents 1.
    EXPECT_NE(tree.find("FieldName=\"0\" FieldContents=\"0\""), std::string::npos) << tree;
    const std::string stylesheet = data.co_GetTextXSLT().co_GetUtf8();
    EXPECT_NE(stylesheet.find("EncloseCrossReference"), std::string::npos);
    EXPECT_NE(stylesheet.find("text()"), std::string::npos) << stylesheet;
}

// Leaving the page saves the selected item, so each of the three items takes a turn at being the
// selected one.
TEST_F(CustomOptionsPageTest, LeavingAndComingBackChangesNoItem) {
    // Whichever item is selected when the page is left, coming back shows every item's own
    // flags, and Next stores the tree as the first Next did.
    for (const char16_t* selected : {u"Concept level", u"English", u"Term"}) {
        CQ_UString first;
        std::vector<UINT> flagsBefore, flagsAfter;
        // Selects each item in turn and notes its label and contents boxes, six values in all. It
        // moves the selection, so a test has to select its own item again afterwards.
        auto flags = [&](CQ_ExportWizard& wizard, std::vector<UINT>& into) {
            CQ_Special& page = Options(wizard);
            for (const char16_t* name : {u"Concept level", u"English", u"Term"}) {
                ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, Item(wizard, name)));
                into.push_back(page.IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_LABEL));
                into.push_back(page.IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_CONTENTS));
            }
        };
        auto finished = ToOptions(290, "terms.htm", [&](CQ_ExportWizard& wizard) {
            flags(wizard, flagsBefore);
            CQ_Special& page = Options(wizard);
            ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, Item(wizard, selected)));
            Next(wizard);
            // Copied after the first Next, before the page is shown again, as the measure for what
            // the last Next stores.
            first = Data(wizard).co_GetTextObject();
            Back(wizard);
            ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageCustomOptions);
            // A second round trip, so that a change that needs two visits to show up is caught as
            // well.
            Next(wizard);
            Back(wizard);
            flags(wizard, flagsAfter);
            Next(wizard);
        });
        EXPECT_EQ(flagsAfter, flagsBefore) << CQ_UString(selected).co_GetUtf8();
        EXPECT_EQ(Data(*finished).co_GetTextObject().co_GetUtf8(), first.co_GetUtf8())
            << CQ_UString(selected).co_GetUtf8();
    }
}

TEST_F(CustomOptionsPageTest, PreviewShowsTheSampleEntryInTheFormatAndIsPictured) {
    const std::filesystem::path folder(LX_PICTURE_FOLDER);
    std::filesystem::create_directories(folder);
    std::u16string shown;
    ToOptions(290, "terms.htm", [&](CQ_ExportWizard& wizard) {
        CQ_Special& page = Options(wizard);
        ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, Item(wizard, u"English")));
        // The typed texts have to reach the preview although their item is still selected and Next
        // has not been pressed.
        Retype(page, IDC_SPECIAL_BEFORE_STRUCTURE, u"<p>");
        Retype(page, IDC_SPECIAL_AFTER_NAME, u": ");
        EXPECT_TRUE(lxmfc::user::SavePicture(
            wizard, (folder / "page5-custom-options-edited.png").string()));
        // The click on the preview button below does not return until the preview is closed. The
        // steps that read and close it must therefore be queued beforehand, to run while the
        // preview is open.
        lxmfc::PostToWindowThread([&] {
            // While the preview is open, it is the application's main window in place of the
            // wizard, which is how it is recognised here.
            ASSERT_TRUE(lxmfc::user::WaitUntil([&] { return AfxGetMainWnd() != &wizard; }));
            CWnd* preview = AfxGetMainWnd();
            // The text has to be read before OK closes the window.
            preview->GetDlgItemText(IDC_PREVIEW_TEXT, shown);
            EXPECT_TRUE(lxmfc::user::SavePicture(*preview, (folder / "preview.png").string()));
            lxmfc::user::Click(*preview, IDOK);
        });
        Click(page, IDC_SPECIAL_PREVIEW);
        // The wizard is the main window again once the preview has gone.
        EXPECT_EQ(AfxGetMainWnd(), &wizard);
    });
    // The sample entry: entry number 1, and a term of every index.
    EXPECT_NE(shown.find(u"<p>English: "), std::u16string::npos) << CQ_UString(shown).co_GetUtf8();
    // The tags around the term are the BeforeContents and AfterContents of the tree's term item,
    // and "English term" is the sample's term for that index.
    EXPECT_NE(shown.find(u"<i>English term</i> "), std::u16string::npos)
        << CQ_UString(shown).co_GetUtf8();
    EXPECT_NE(shown.find(u"1"), std::u16string::npos);
}

}  // namespace
}  // namespace wizard_test
