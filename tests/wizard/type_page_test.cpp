// The type-of-export page: which types the export file allows, which one is chosen for a new or
// a handed-in definition, and which of the pages after it Next switches on.
#include "WizardPageFixture.h"

#include <array>

namespace {

using wizard_test::WizardPageTest;

constexpr int kTypes[] = {IDC_TYPE_COMPLETE, IDC_TYPE_PARTIAL, IDC_TYPE_CUSTOM,
                          IDC_TYPE_CUSTOM_MARKUP};
constexpr int kFollowingPages[] = {ec_PageFieldSelection, ec_PageCustomOptions, ec_PageHeaderFooter,
                                   ec_PageAdvancedOptions};

class TypePageTest : public WizardPageTest {
protected:
    // From the welcome page to the type page, sorted by entry number or by the first index.
    void WalkToTypePage(CQ_ExportWizard& wizard, const char* output, bool bByIndex) {
        WalkTo(wizard, ec_PageExportSettings);
        CWnd& settings = Page(wizard, ec_PageExportSettings);
        Retype(settings, IDC_OUTPUT_FILE, Path(output));
        Retype(settings, IDC_OUTPUT_LOG_FILE, Path("terms.log"));
        Click(settings, bByIndex ? IDC_OUTPUT_SORT_BY_INDEX : IDC_OUTPUT_SORT_BY_ENTRY_NUMBER);
        Next(wizard);
        ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageExportType);
    }
    static std::array<bool, 4> FollowingPages(const CQ_ExportWizard& wizard) {
        std::array<bool, 4> enabled{};
        for (std::size_t i = 0; i < enabled.size(); ++i) {
            enabled[i] = wizard.b_IsPageEnabled(kFollowingPages[i]) != FALSE;
        }
        return enabled;
    }
};

TEST_F(TypePageTest, TheExportFileDecidesTheTypesOfferedAndNextSwitchesThePagesByType) {
    struct Case {
        const char* name;
        const char* output;
        LONG stored;  // -1: a new definition
        bool bByIndex;
        int click;  // 0: the type the page chose
        bool xmlTypes;
        int shown;  // 0: none
        LONG wantType;
        std::array<bool, 4> wantPages;  // field selection, custom options, header, advanced
    };
    const Case cases[] = {
        {"new, XML in capitals", "terms.XML", -1, false, 0, true, 288, 288, {0, 0, 0, 0}},
        {"new, Xml, partial", "terms.Xml", -1, false, 289, true, 288, 289, {1, 0, 0, 0}},
        {"new, RTF", "terms.rtf", -1, false, 0, false, 290, 290, {1, 1, 1, 0}},
        {"new, custom by index", "terms.xml", -1, true, 290, true, 288, 290, {1, 1, 1, 1}},
        {"stored complete, RTF file", "terms.rtf", 288, false, 0, false, 290, 290, {1, 1, 1, 0}},
        {"stored complete, no extension", "terms", 288, false, 0, false, 290, 290, {1, 1, 1, 0}},
        {"stored partial, XML file", "terms.xml", 289, false, 0, true, 289, 289, {1, 0, 0, 0}},
        {"stored markup, by index", "terms.xml", 291, true, 0, true, 291, 291, {1, 1, 1, 1}},
        // An unknown type selects nothing, is stored as 0 and switches no page.
        {"stored 0", "terms.xml", 0, false, 0, true, 0, 0, {1, 1, 1, 0}},
        {"stored out of range", "terms.xml", 300, true, 0, true, 0, 0, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored export file without extension: the settings page then adds none.
        const CQ_UString storedOutput(Path("old"));
        auto wizard = NewWizard(ec_PerformProcess,
                                c.stored < 0 ? CQ_UString() : Definition([&](CQ_ExportData& data) {
                                    data.v_SetOutput(&storedOutput);
                                    data.v_SetCheckedButton(c.stored);
                                }));
        Run(*wizard, [&] {
            WalkToTypePage(*wizard, c.output, c.bByIndex);
            CWnd& page = Page(*wizard, ec_PageExportType);
            EXPECT_EQ(Enabled(page, IDC_TYPE_COMPLETE), c.xmlTypes);
            EXPECT_EQ(Enabled(page, IDC_TYPE_PARTIAL), c.xmlTypes);
            EXPECT_TRUE(Enabled(page, IDC_TYPE_CUSTOM));
            EXPECT_EQ(page.GetCheckedRadioButton(IDC_TYPE_COMPLETE, IDC_TYPE_CUSTOM_MARKUP),
                      c.shown);
            for (int nType : kTypes) {
                EXPECT_EQ(page.IsDlgButtonChecked(nType) == BST_CHECKED, nType == c.shown) << nType;
            }
            if (c.click != 0) {
                Click(page, c.click);
            }
            Next(*wizard);
            EXPECT_EQ(wizard->i_GetCurrentPage(),
                      c.wantPages[0] ? ec_PageFieldSelection : ec_PageFinish);
        });
        EXPECT_EQ(Data(*wizard).i_GetCheckedButton(), c.wantType);
        EXPECT_EQ(FollowingPages(*wizard), c.wantPages);
    }
}

TEST_F(TypePageTest, ComingBackReselectsByTheRulesAndTheLastNextDecides) {
    auto wizard = NewWizard(ec_PerformProcess);
    Run(*wizard, [&] {
        WalkToTypePage(*wizard, "terms.xml", true);
        CWnd& page = Page(*wizard, ec_PageExportType);
        Click(page, IDC_TYPE_PARTIAL);
        Next(*wizard);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageFieldSelection);
        Back(*wizard);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageExportType);
        // A new definition: the choice is made again, the stored one stays until Next.
        EXPECT_EQ(page.GetCheckedRadioButton(IDC_TYPE_COMPLETE, IDC_TYPE_CUSTOM_MARKUP),
                  IDC_TYPE_COMPLETE);
        EXPECT_EQ(Data(*wizard).i_GetCheckedButton(), CQ_ExportData::snc_TypePartial);
        EXPECT_EQ(FollowingPages(*wizard), (std::array<bool, 4>{1, 0, 0, 0}));
        Click(page, IDC_TYPE_CUSTOM);
        Next(*wizard);
        EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFieldSelection);
    });
    EXPECT_EQ(Data(*wizard).i_GetCheckedButton(), CQ_ExportData::snc_TypeCustom);
    EXPECT_EQ(FollowingPages(*wizard), (std::array<bool, 4>{1, 1, 1, 1}));
}

}  // namespace
