#pragma once
// Window tests of the wizard library on Qt's offscreen platform, with the dialog templates of a
// resource script of the test's own as the resources in effect.

#include <gtest/gtest.h>
#include <mfc/application.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>

#include <cstdlib>
#include <string>

class TemplateScriptTest : public testing::Test {
protected:
    // For a suite's SetUpTestSuite: the window application and the module of `pszScript`.
    static void SetUpTemplates(const char* pszScript) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::string error;
        s_module = lxmfc::ResourceModule::Parse(pszScript, "test", &error).release();
        ASSERT_NE(s_module, nullptr) << error;
        ASSERT_TRUE(lxmfc::EnsureWindowApplication(&error)) << error;
    }
    static void TearDownTestSuite() {
        delete s_module;
        s_module = nullptr;
    }
    void SetUp() override { AfxSetResourceHandle(s_module); }
    void TearDown() override { AfxSetResourceHandle(nullptr); }

    static inline lxmfc::ResourceModule* s_module = nullptr;
};
