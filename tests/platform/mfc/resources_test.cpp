/*
 * Parses small resource scripts into modules and checks string lookup and message boxes by id
 * against them. The tests own the modules and install plain pointers to them as handles, and the
 * fixture's teardown puts the handles back.
 */
#include <gtest/gtest.h>
#include <mfc/messagebox.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/testing/messagebox_script.h>

namespace {

std::unique_ptr<lxmfc::ResourceModule> Module(const char* script) {
    std::string error;
    auto module = lxmfc::ResourceModule::Parse(script, "test", &error);
    // EXPECT, because a fatal ASSERT needs a void function; after a parse error the caller gets
    // null.
    EXPECT_TRUE(module) << error;
    return module;
}

// Puts the handles back as the test found them.
class ResourcesTest : public testing::Test {
protected:
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        lxmfc::SetInstanceHandle(m_savedInstance);
    }
    // Read while the fixture is constructed, before a test body can install its own module.
    HINSTANCE m_savedInstance = AfxGetInstanceHandle();
};

TEST_F(ResourcesTest, LookupPrefersTheCurrentModuleAndFallsBackToTheOwnCopy) {
    auto own = Module("STRINGTABLE\nBEGIN\n1 \"own one\"\n2 \"own two\"\nEND\n");
    auto language = Module("STRINGTABLE\nBEGIN\n1 \"language one\"\nEND\n");
    lxmfc::SetInstanceHandle(own.get());
    EXPECT_EQ(AfxGetResourceHandle(), own.get());  // none set: the instance handle
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"own one");

    AfxSetResourceHandle(language.get());
    EXPECT_EQ(AfxGetResourceHandle(), language.get());
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"language one");
    EXPECT_EQ(lxmfc::LoadResourceString(2), u"own two");  // missing in the language module
    EXPECT_EQ(lxmfc::LoadResourceString(3), u"");

    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"own one");
    // With neither handle set there is nowhere to look, and the answer is an empty string.
    lxmfc::SetInstanceHandle(nullptr);
    EXPECT_EQ(lxmfc::LoadResourceString(1), u"");
}

TEST_F(ResourcesTest, MessageBoxByIdShowsTheLoadedStringWithItsIdAsHelp) {
    auto own = Module("STRINGTABLE\nBEGIN\n138 \"The termbase is empty.\"\nEND\n");
    lxmfc::SetInstanceHandle(own.get());
    lxmfc::ScopedMessageBoxScript script;
    AfxMessageBox(138, MB_ICONEXCLAMATION);
    // An explicit 0 is kept as the help id; left out, it becomes the string's id.
    AfxMessageBox(138, MB_OK, 0);
    const auto shown = script.Shown();
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"The termbase is empty.");
    EXPECT_EQ(shown[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(shown[0].helpId, 138u);
    EXPECT_EQ(shown[1].helpId, 0u);
}

}  // namespace
