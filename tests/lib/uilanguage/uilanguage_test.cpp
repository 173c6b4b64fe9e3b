/*
 * Checks how a locale name becomes a Windows language id and a three-letter code, and how a
 * language switch uses them to choose a resource module. The fixture writes small string tables
 * into a temporary folder and installs a module of its own as the instance. Tests set the active
 * language, initialize a switch on that folder and then read strings back through the current
 * resource module. Active language, resource handle, instance handle and error manager outlive a
 * single test, so the fixture resets them.
 */
#include <basis/CQ_ErrorManager.h>
#include <gtest/gtest.h>
#include <mfc/resources.h>
#include <uilanguage/CQ_UILanguageMgr.h>
#include <uilanguage/CQ_UILanguageSwitch.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(UILanguageMgrTest, LanguageOfLocaleNames) {
    struct Case {
        const char* locale;
        unsigned int langId;
    };
    // Between them the rows show that encoding and modifier are ignored, that case does not matter
    // and that a bare language is enough. Names without a known language, the empty one included,
    // give English, 1033.
    const Case cases[] = {
        {"de_DE.UTF-8", 1031},
        {"fr", 1036},
        {"pt_BR.UTF-8@euro", 1046},
        {"EN_us", 1033},
        {"C", 1033},
        {"POSIX", 1033},
        {"", 1033},
        {"xx_YY", 1033},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQ_UILanguageMgr::sn_GetLanguageOfLocale(c.locale), c.langId) << c.locale;
    }
    EXPECT_EQ(CQ_UILanguageMgr::sco_GetLanguageCode(1031), u"DEU");
    EXPECT_EQ(CQ_UILanguageMgr::sco_GetLanguageCode(1033), u"ENU");
    // An unknown id yields an empty code here, unlike an unknown locale name, which falls back to
    // English.
    EXPECT_EQ(CQ_UILanguageMgr::sco_GetLanguageCode(9999), u"");
}

// A module folder with language modules, the own resources of a module, and the active
// language and handles put back afterwards.
class LanguageSwitchTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // folders.
        m_folder = fs::temp_directory_path() /
                   ("lxuilang_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        std::string error;
        m_own = lxmfc::ResourceModule::Parse(
            "STRINGTABLE\nBEGIN\n1 \"own one\"\n2 \"own two\"\nEND\n", "own", &error);
        m_savedInstance = AfxGetInstanceHandle();
        // The parsed module stands in as the program's own resources, the last place where strings
        // are looked up.
        lxmfc::SetInstanceHandle(m_own.get());
        m_savedLanguage = CQ_UILanguageMgr::spco_GetUILanguageMgr()->n_GetActiveUILanguage();
        // An error left by earlier code would otherwise be taken for one raised by v_Initialize.
        CQ_ErrorManager::spco_Get()->v_ClearError();
    }
    void TearDown() override {
        CQ_UILanguageMgr::sv_SetActiveUILanguage(m_savedLanguage);
        // The override and the instance handle must both be gone before the fixture's members are
        // destroyed, since m_own is freed then.
        AfxSetResourceHandle(nullptr);
        lxmfc::SetInstanceHandle(m_savedInstance);
        CQ_ErrorManager::spco_Get()->v_ClearError();
        fs::remove_all(m_folder);
    }
    // Defines string 1 only, so a test that reads string 2 sees where missing strings come from.
    void WriteModule(const std::string& code, const std::string& text) {
        std::ofstream(m_folder / ("LxExport" + code + ".lxrc"))
            << "STRINGTABLE\nBEGIN\n1 \"" << text << "\"\nEND\n";
    }
    CQ_UString Folder() const { return CQ_UString(m_folder.string()); }

    fs::path m_folder;
    std::unique_ptr<lxmfc::ResourceModule> m_own;
    HINSTANCE m_savedInstance = nullptr;
    unsigned int m_savedLanguage = 1033;
};

TEST_F(LanguageSwitchTest, LoadsTheActiveLanguageElseEnglish) {
    WriteModule("ENU", "english one");
    WriteModule("DEU", "deutsch eins");
    CQ_UILanguageMgr::sv_SetActiveUILanguage(1031);
    CQ_Atl7Switch languageSwitch;
    languageSwitch.v_Initialize(Folder(), CQ_UString(u"LxExport"));
    EXPECT_FALSE(CQ_ErrorManager::spco_Get()->b_IsSetError());

    // Switching makes the module the current resource module; its missing strings come from
    // the module's own copy.
    languageSwitch.vv_SwitchTo(1031);
    EXPECT_EQ(AfxGetResourceHandle(), languageSwitch.h_GetResourceHandle());
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"deutsch eins");
    EXPECT_EQ(lxmfc::LoadResourceString(2), u"own two");

    languageSwitch.vv_SwitchTo(1036);  // no French module: English
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"english one");
}

TEST_F(LanguageSwitchTest, WithoutLanguageModulesReportsAnErrorAndUsesTheOwnResources) {
    WriteModule("DEU", "deutsch eins");  // neither the active language nor English
    CQ_UILanguageMgr::sv_SetActiveUILanguage(1036);
    CQ_Atl7Switch languageSwitch;
    languageSwitch.v_Initialize(Folder(), CQ_UString(u"LxExport"));
    ASSERT_TRUE(CQ_ErrorManager::spco_Get()->b_IsSetError());
    // 1036 maps to FRA, and the message names the file of the active language, not the English
    // fallback that was missing too.
    EXPECT_NE(CQ_ErrorManager::spco_Get()->rco_GetErrorText().n_Find(u"LxExportFRA.lxrc"), -1);
    EXPECT_EQ(languageSwitch.h_GetResourceHandle(), m_own.get());
    languageSwitch.vv_SwitchTo(1036);
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"own one");
}

TEST_F(LanguageSwitchTest, MalformedModuleCountsAsMissingAndSaysWhy) {
    // The entry without quotes stands on the third line of the file, hence the ":3:" expected in
    // the error text.
    std::ofstream(m_folder / "LxExportENU.lxrc") << "STRINGTABLE\nBEGIN\n1 broken\nEND\n";
    CQ_UILanguageMgr::sv_SetActiveUILanguage(1033);
    CQ_UILanguageSwitch languageSwitch;
    languageSwitch.v_Initialize(Folder(), CQ_UString(u"LxExport"));
    ASSERT_TRUE(CQ_ErrorManager::spco_Get()->b_IsSetError());
    EXPECT_NE(CQ_ErrorManager::spco_Get()->rco_GetErrorText().n_Find(u":3: expected a quoted"), -1);
}

TEST_F(LanguageSwitchTest, RegisteredSwitchFollowsLanguageChanges) {
    WriteModule("ENU", "english one");
    WriteModule("DEU", "deutsch eins");
    CQ_UILanguageMgr::sv_SetActiveUILanguage(1033);
    CQ_Atl7Switch languageSwitch;
    languageSwitch.v_Initialize(Folder(), CQ_UString(u"LxExport"));
    languageSwitch.v_Register();
    // No vv_SwitchTo call follows: registration alone makes the switch load the German module.
    CQ_UILanguageMgr::sv_SetActiveUILanguage(1031);
    EXPECT_EQ(CQ_UILanguageMgr::spco_GetUILanguageMgr()->n_GetActiveUILanguage(), 1031u);
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"deutsch eins");

    languageSwitch.v_Unregister();
    CQ_UILanguageMgr::sv_SetActiveUILanguage(1033);
    // After v_Unregister the change to 1033 no longer reaches the switch, so the German module
    // stays current.
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"deutsch eins");
}

}  // namespace
