#pragma once
// The export wizard on Qt's offscreen platform with the English language module, a small
// termbase made in the test and a scripted user: runs a wizard modally, walks it to a page and
// reads what the pages stored in the definition data.

#include "EngineTestSupport.h"

#include <definition/CQ_ExportData.h>
#include <gtest/gtest.h>
#include <lxexport/ILxExport.h>
#include <lxwizard/CQ_PageHandler.h>
#include <mfc/application.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/testing/messagebox_script.h>
#include <mfc/testing/user_script.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/WizardPages.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wizard_test {

class WizardPageTest : public testing::Test {
protected:
    using Filters = std::vector<std::tuple<int, std::string, std::string>>;

    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::string error;
        s_english = lxmfc::ResourceModule::LoadFile(LX_ENGLISH_MODULE, &error).release();
        ASSERT_NE(s_english, nullptr) << error;
        ASSERT_TRUE(lxmfc::EnsureWindowApplication(&error)) << error;
    }
    static void TearDownTestSuite() {
        delete s_english;
        s_english = nullptr;
    }
    void SetUp() override {
        AfxSetResourceHandle(s_english);
        // A box no test asked for fails the test instead of waiting for a click.
        m_unexpectedBoxes.SetHandler([](const lxmfc::ShownMessageBox& box) {
            ADD_FAILURE() << "unexpected message box: " << CQ_UString(box.text).co_GetUtf8();
            return lxmfc::DefaultButtonAnswer(box.type);
        });
    }
    void TearDown() override { AfxSetResourceHandle(nullptr); }

    // A termbase of three entries with these filters; made once per test.
    ILxTermbase* Termbase(const Filters& filters = {}) {
        if (!m_termbase) {
            m_termbase = engine_test::xo_MakeTermbase(
                m_folder,
                engine_test::co_TermbaseSource(engine_test::co_NumberedEntries(3), filters));
        }
        return m_termbase;
    }

    // A wizard on the termbase with the definition text (empty: a new definition).
    std::unique_ptr<CQ_ExportWizard> NewWizard(LONG nProcessing, const CQ_UString& definition = {},
                                               const Filters& filters = {}) {
        auto wizard = std::make_unique<CQ_ExportWizard>(CQ_ExportWizard::snc_DialogId, nullptr);
        ILxTermbase* termbase = Termbase(filters);
        wizard->v_SetObject(termbase, engine_test::bstr_TermbaseName(termbase), definition,
                            nProcessing);
        return wizard;
    }

    // The XML text of a definition made from the defaults and `edit`.
    static CQ_UString Definition(const std::function<void(CQ_ExportData&)>& edit) {
        CQ_PageHandler handler;
        auto* data = new CQ_ExportData();
        edit(*data);
        handler.v_SetPageData(data);
        const _bstr_t xml = handler.xo_SaveData2XML()->Getxml();
        return CQ_UString(static_cast<const OLECHAR*>(xml), xml.length());
    }

    // Runs `user` inside the wizard's modal loop once its first page shows, with the process
    // page switched off, then cancels the wizard if the user left it open; answers the dialog
    // result.
    static INT_PTR Run(CQ_ExportWizard& wizard, const std::function<void()>& user) {
        lxmfc::PostToWindowThread([&] {
            using namespace std::chrono_literals;
            const bool bShown =
                lxmfc::PumpWindowMessagesUntil([&] { return wizard.i_GetCurrentPage() >= 0; }, 5s);
            EXPECT_TRUE(bShown) << "no page showed";
            // These tests run no export: the page after the settings pages is the finish page.
            wizard.v_EnablePage(ec_PageProcess, FALSE);
            if (bShown) {
                user();
            }
            // An ended dialog is hidden at once.
            if (wizard.IsWindowVisible()) {
                wizard.v_CancelDialog();
            }
        });
        return wizard.DoModal();
    }

    // The definition data the wizard's pages write.
    static const CQ_ExportData& Data(const CQ_ExportWizard& wizard) {
        return *static_cast<const CQ_ExportData*>(wizard.p_GetPageHandler()->pco_GetPageData());
    }

    static CWnd& Page(const CQ_ExportWizard& wizard, int nPage) { return *wizard.p_GetPage(nPage); }
    static void Click(CWnd& window, int nID) {
        EXPECT_TRUE(lxmfc::user::Click(window, nID)) << "control " << nID << " is not usable";
    }
    static void Retype(CWnd& window, int nID, std::u16string_view text) {
        EXPECT_TRUE(lxmfc::user::Retype(window, nID, text)) << "control " << nID;
    }
    static void Next(CQ_ExportWizard& wizard) { Click(wizard, CQ_BaseWizard::snc_NextButton); }
    static void Back(CQ_ExportWizard& wizard) { Click(wizard, CQ_BaseWizard::snc_BackButton); }
    static bool Enabled(const CWnd& window, int nID) {
        return window.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
    }
    static std::u16string Text(const CWnd& window, int nID) {
        std::u16string text;
        window.GetDlgItemText(nID, text);
        return text;
    }
    // The id of the control that has the focus; 0 when none of the window's has.
    static int FocusedId() {
        const CWnd* pFocus = CWnd::GetFocus();
        return pFocus ? pFocus->GetDlgCtrlID() : 0;
    }

    // With Next from the page shown to `nPage`, giving the name page a name and the settings
    // page export and log files in the test's folder.
    void WalkTo(CQ_ExportWizard& wizard, int nPage) {
        while (wizard.i_GetCurrentPage() != nPage) {
            const int nCurrent = wizard.i_GetCurrentPage();
            CWnd& page = Page(wizard, nCurrent);
            if (nCurrent == ec_PageDefinitionName) {
                Retype(page, IDC_NAME_EDIT, u"Glossary");
            } else if (nCurrent == ec_PageExportSettings) {
                Retype(page, IDC_OUTPUT_FILE, Path("terms.xml"));
                Retype(page, IDC_OUTPUT_LOG_FILE, Path("terms.log"));
            }
            Next(wizard);
            if (wizard.i_GetCurrentPage() == nCurrent) {
                ADD_FAILURE() << "Next did not leave page " << nCurrent;
                return;
            }
        }
    }

    // A file name in the test's folder.
    std::u16string Path(const std::string& name) const {
        const CQ_UString path((m_folder / name).c_str());
        return std::u16string(path.vw_Get());
    }

    static lxmfc::ResourceModule* s_english;
    lxmfc::ScopedMessageBoxScript m_unexpectedBoxes;
    engine_test::TempFolder m_folder;
    ILxTermbasePtr m_termbase;
};

inline lxmfc::ResourceModule* WizardPageTest::s_english = nullptr;

}  // namespace wizard_test
