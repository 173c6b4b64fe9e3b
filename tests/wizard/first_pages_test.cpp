// The first pages of the wizard: their titles and texts, the name page's edits, and Cancel,
// which waits for the kernel object's thread on the welcome, name and settings pages.
#include "WizardPageFixture.h"

#include <mfc/edit.h>
#include <mfc/font.h>

#include <string>

namespace {

using wizard_test::WizardPageTest;

// Acts as the user of the wizard's first pages and checks what the controls show, what they accept
// and what the wizard object holds afterwards. The tests get a wizard from NewWizard for a
// processing option, then hand Run a callback that clicks and types while the dialog is up. State
// given to the wizard, such as a thread handle or the host's texts, is set before the step under
// test and read back after it. What a page shows is read inside the callback, while the wizard's
// own values can also be read once Run has returned.
class FirstPagesTest : public WizardPageTest {};

TEST_F(FirstPagesTest, EachPageShowsItsTitleInItsFontAndItsTextsFromTheLanguageModule) {
    struct StringShown {
        int nID;
        UINT nString;
    };
    struct Case {
        int page;
        int title;
        int size;
        std::vector<StringShown> texts;
    };
    const Case cases[] = {
        {ec_PageWelcome, IDC_INTRO_TITLE, 24, {{IDC_INTRO_DESCRIPTION, IDS_INTRO_DESCRIPTION}}},
        {ec_PageDefinitionName, IDC_NAME_TITLE, 16, {{IDC_NAME_DESCRIPTION, IDS_NAME_DESCRIPTION}}},
        {ec_PageExportSettings,
         IDC_OUTPUT_TITLE,
         16,
         {{IDC_OUTPUT_DESCRIPTION, IDS_OUTPUT_DESCRIPTION},
          {IDC_OUTPUT_EXPLANATION, IDS_OUTPUT_EXPLANATION}}},
        {ec_PageExportType, IDC_TYPE_TITLE, 16, {{IDC_TYPE_DESCRIPTION, IDS_TYPE_DESCRIPTION}}},
    };
    auto wizard = NewWizard(ec_PerformProcess);
    Run(*wizard, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.page);
            WalkTo(*wizard, c.page);
            // A failed ASSERT leaves the callback, not the test, so checks placed after Run are
            // still carried out.
            ASSERT_EQ(wizard->i_GetCurrentPage(), c.page);
            CWnd& page = Page(*wizard, c.page);
            LOGFONT font;
            ASSERT_NE(page.GetDlgItem(c.title)->GetFont(), nullptr);
            page.GetDlgItem(c.title)->GetFont()->GetLogFont(&font);
            // A negative lfHeight asks for a character height rather than a cell height, so a
            // title of size 24 must report -24.
            EXPECT_EQ(font.lfHeight, -c.size);
            EXPECT_EQ(font.lfWeight, FW_BOLD);
            for (const StringShown& text : c.texts) {
                const std::u16string expected = lxmfc::LoadResourceString(text.nString);
                // Without this check a missing string and an empty control would compare equal and
                // pass.
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(Text(page, text.nID), expected);
            }
        }
    });
    // The welcome text as the language module has it.
    EXPECT_EQ(
        lxmfc::LoadResourceString(IDS_INTRO_DESCRIPTION)
            .rfind(u"Welcome to the Export Wizard. Use this wizard to create or modify export "
                   u"definitions. ",
                   0),
        0u);
}

TEST_F(FirstPagesTest, CancelWaitsForTheKernelThreadAndForgetsIt) {
    for (int nPage : {ec_PageWelcome, ec_PageDefinitionName, ec_PageExportSettings}) {
        SCOPED_TRACE(nPage);
        auto wizard = NewWizard(ec_PerformProcess);
        EXPECT_EQ(Run(*wizard,
                      [&] {
                          WalkTo(*wizard, nPage);
                          // Set only once the page under test is up, so that the walk there cannot
                          // be what clears it.
                          wizard->v_SetThreadHandle(42);
                          Click(*wizard, CQ_BaseWizard::snc_CancelButton);
                      }),
                  IDCANCEL);
        EXPECT_EQ(wizard->h_GetThreadHandle(), CQ_ExportWizard::snc_NoThread);
    }
}

TEST_F(FirstPagesTest, SettingsNextWaitsForTheKernelThreadToo) {
    // With this option the wizard opens on the settings page, so no walk is needed before using
    // it.
    auto wizard = NewWizard(ec_OnlyPerformProcess);
    Run(*wizard, [&] {
        wizard->v_SetThreadHandle(42);
        CWnd& page = Page(*wizard, ec_PageExportSettings);
        Retype(page, IDC_OUTPUT_FILE, Path("a.xml"));
        Retype(page, IDC_OUTPUT_LOG_FILE, Path("a.log"));
        Next(*wizard);
        // Read while the callback still runs, so it is Next that cleared the handle and not the
        // closing of the dialog.
        EXPECT_EQ(wizard->h_GetThreadHandle(), CQ_ExportWizard::snc_NoThread);
    });
}

TEST_F(FirstPagesTest, NamePageStartsWithTheHostsTextsAndBoundsWhatIsTyped) {
    auto wizard = NewWizard(ec_PerformProcess);
    wizard->v_SetNameDescription(CQ_UString(u"Host name"), CQ_UString(u"Host\r\ntext"));
    Run(*wizard, [&] {
        Next(*wizard);
        CWnd& page = Page(*wizard, ec_PageDefinitionName);
        EXPECT_EQ(Text(page, IDC_NAME_EDIT), u"Host name");
        EXPECT_EQ(Text(page, IDC_NAME_DESCRIPTION_EDIT), u"Host\r\ntext");
        EXPECT_TRUE(Enabled(*wizard, CQ_BaseWizard::snc_NextButton));
        EXPECT_EQ(FocusedId(), IDC_NAME_EDIT);

        // Ten characters more than the edit takes: of 60 typed, 50 stay. The description below is
        // tried the same way, 1030 against 1024.
        Retype(page, IDC_NAME_EDIT, std::u16string(60, u'n'));
        EXPECT_EQ(Text(page, IDC_NAME_EDIT), std::u16string(50, u'n'));
        Retype(page, IDC_NAME_DESCRIPTION_EDIT, std::u16string(1030, u'd'));
        EXPECT_EQ(Text(page, IDC_NAME_DESCRIPTION_EDIT), std::u16string(1024, u'd'));

        // Back keeps the typed texts on the page, not in the wizard.
        Back(*wizard);
        CQ_UString definition, name, description;
        wizard->v_GetDefinition(definition, name, description);
        EXPECT_EQ(name, u"Host name");
        Next(*wizard);
        // The page reference taken before Back is used again here, so the page has to outlive
        // being left.
        EXPECT_EQ(Text(page, IDC_NAME_EDIT), std::u16string(50, u'n'));
        EXPECT_EQ(Text(page, IDC_NAME_DESCRIPTION_EDIT), std::u16string(1024, u'd'));
        Next(*wizard);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageExportSettings);
    });
    CQ_UString definition, name, description;
    // The callback stopped on the settings page, so leaving the name page with Next is enough to
    // hand the shortened texts to the wizard.
    wizard->v_GetDefinition(definition, name, description);
    EXPECT_EQ(name, std::u16string(50, u'n'));
    EXPECT_EQ(description, std::u16string(1024, u'd'));
}

}  // namespace
