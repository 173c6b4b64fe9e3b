// Script-mode exports through the loaded module, against real termbases made by the product's
// importer and opened by the product's termbase object, as a host runs them.

#include <definition/CQ_ExportData.h>
#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>
#include <lxwizard/CQ_PageHandler.h>

#include <cstdio>

#include "event_test_support.h"
#include "module_test_support.h"
#include "script_run_support.h"

namespace {

using namespace component_test;
namespace fs = std::filesystem;

class ScriptRunTest : public TempRegistry {
protected:
    // The private registry has to stand before the product is registered, or the classes would be
    // written elsewhere. COM is started before the first object is made.
    void SetUp() override {
        TempRegistry::SetUp();
        v_RegisterProduct();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        m_export = xo_CreateExport();
        ASSERT_TRUE(m_export);
    }
    void TearDown() override {
        // Sinks are taken off while the connection point still lives, and the interface pointers
        // are let go before CoUninitialize. Without a sink there are no cookies, so a null m_point
        // is not touched.
        for (DWORD cookie : m_cookies) {
            m_point->Unadvise(cookie);
        }
        m_point = nullptr;
        m_export = nullptr;
        m_termbase = nullptr;
        CoUninitialize();
        TempRegistry::TearDown();
    }

    // A termbase of `entries` entries numbered from 1, each with one English term.
    void MakeTermbase(int entries) {
        m_termbase = xo_OpenTermbase(co_MakeTermbase(m_folder, entries), m_termbaseName);
    }

    // A complete export into the test's folder.
    _bstr_t CompleteDefinition() {
        return co_CompleteDefinition(m_folder / "out.xml", m_folder / "out.log");
    }

    // Puts one more recording sink on the export's event connection point, which is looked up at
    // the first call and then kept. Cookies are stored in the order of the calls, so m_cookies[0]
    // belongs to the first sink.
    lxcom::ComPtr<RecordingSink> Advise() {
        if (!m_point) {
            IConnectionPointContainerPtr container(m_export);
            EXPECT_EQ(container->FindConnectionPoint(lxcom::uuidof<_ICommonEvents>(), &m_point),
                      S_OK);
        }
        auto sink = RecordingSink::make();
        DWORD cookie = 0;
        EXPECT_EQ(m_point->Advise(static_cast<IDispatch*>(sink.GetInterfacePtr()), &cookie), S_OK);
        m_cookies.push_back(cookie);
        return sink;
    }

    // The steps a host takes, in its order: termbase, definition, name, run. The answer of
    // ShowWizard is left to the test to judge. A test may call this twice; the second run then
    // writes the same two files.
    HRESULT Run() {
        EXPECT_EQ(m_export->InitConnection(m_termbase, m_termbaseName, ec_ScriptProcess), S_OK);
        EXPECT_EQ(m_export->InitObject(CompleteDefinition()), S_OK);
        EXPECT_EQ(m_export->SetDefinitionName(_bstr_t(u"Named by the host")), S_OK);
        return m_export->ShowWizard();
    }

    // The pattern stops before the closing bracket, so tags with attributes count too, while the
    // end tags do not match.
    std::size_t ExportedEntries() {
        return n_Count(co_ReadUtf16(m_folder / "out.xml"), "<conceptGrp");
    }

    ILxExportPtr m_export;
    IConnectionPointPtr m_point;
    std::vector<DWORD> m_cookies;
    ILxTermbasePtr m_termbase;
    _bstr_t m_termbaseName;
};

TEST_F(ScriptRunTest, RunWithoutSinksExportsEverythingAndAnswersFalse) {
    MakeTermbase(30);
    EXPECT_EQ(Run(), S_FALSE);
    EXPECT_EQ(ExportedEntries(), 30u);
    const std::string log = co_ReadUtf16(m_folder / "out.log");
    EXPECT_NE(log.find("Export definition: Named by the host\r\n"), std::string::npos);
    EXPECT_NE(log.find("Total number of exported entries: 30"), std::string::npos);
    EXPECT_EQ(ro_Module().canUnloadNow(), S_FALSE);  // the object still lives
}

TEST_F(ScriptRunTest, EverySinkSeesThePercentRisingToOneHundred) {
    MakeTermbase(30);
    auto first = Advise();
    auto second = Advise();
    EXPECT_EQ(Run(), S_FALSE);
    ASSERT_FALSE(first->calls.empty());
    EXPECT_EQ(first->calls.size(), second->calls.size());
    // Equal percentages in a row are allowed, a falling one is not, and the last message has to
    // carry 100.
    LONG previous = 0;
    for (const auto& call : first->calls) {
        EXPECT_EQ(call.total, 0);
        EXPECT_GE(call.processed, previous);
        EXPECT_LE(call.processed, 100);
        previous = call.processed;
    }
    EXPECT_EQ(first->calls.back().processed, 100);
    EXPECT_EQ(ExportedEntries(), 30u);
}

TEST_F(ScriptRunTest, CancelStopsOnlyWithVariantTrue) {
    MakeTermbase(250);
    auto sink = Advise();
    // VARIANT_TRUE is -1, so 1 is nonzero without being the value that cancels.
    sink->answer = [](VARIANT_BOOL* cancel) { *cancel = 1; };
    EXPECT_EQ(Run(), S_FALSE);
    EXPECT_EQ(ExportedEntries(), 250u);

    // The second run uses the same sink and the same files, so the calls of the first are dropped
    // here.
    sink->calls.clear();
    sink->answer = [](VARIANT_BOOL* cancel) { *cancel = VARIANT_TRUE; };
    EXPECT_EQ(Run(), S_FALSE);
    // How many entries get out before the cancel takes hold is left open; the log has to name the
    // number that the file really holds.
    const std::size_t exported = ExportedEntries();
    EXPECT_LT(exported, 250u);
    // A cancelled run still ends its file and its log.
    const std::string file = co_ReadUtf16(m_folder / "out.xml");
    // On failure the last 40 characters are shown: a file of 100 starts at 60, and a shorter one
    // than 40 is shown whole.
    EXPECT_TRUE(file.ends_with("</lxf>")) << file.substr(file.size() > 40 ? file.size() - 40 : 0);
    EXPECT_NE(co_ReadUtf16(m_folder / "out.log")
                  .find("Total number of exported entries: " + std::to_string(exported)),
              std::string::npos);
}

TEST_F(ScriptRunTest, ThrowingSinkAndUnadvisedSlotDoNotStopTheOthers) {
    MakeTermbase(30);
    auto gone = Advise();
    auto throwing = Advise();
    auto last = Advise();
    ASSERT_EQ(m_point->Unadvise(m_cookies[0]), S_OK);
    // The cookie is spent, so it leaves the list and TearDown does not hand it to Unadvise again.
    m_cookies.erase(m_cookies.begin());
    throwing->answer = [](VARIANT_BOOL*) { throw std::runtime_error("sink failed"); };
    EXPECT_EQ(Run(), S_FALSE);
    EXPECT_TRUE(gone->calls.empty());
    EXPECT_FALSE(throwing->calls.empty());
    // Equal counts mean that the throwing sink is still called for later messages and that its
    // exception keeps none of them from the sink behind it.
    EXPECT_EQ(last->calls.size(), throwing->calls.size());
    EXPECT_EQ(ExportedEntries(), 30u);
}

TEST_F(ScriptRunTest, AnUnwritableExportFileIsAnError) {
    MakeTermbase(3);
    auto* data = new CQ_ExportData();
    // The folder "missing" is not made by the test, so the export file cannot be created in it.
    const CQ_UString output((m_folder / "missing" / "out.xml").string());
    data->v_SetOutput(&output);
    data->v_SetCheckedButton(CQ_ExportData::snc_TypeComplete);
    CQ_PageHandler handler;
    handler.v_SetPageData(data);
    ASSERT_EQ(m_export->InitConnection(m_termbase, m_termbaseName, ec_ScriptProcess), S_OK);
    ASSERT_EQ(m_export->InitObject(handler.xo_SaveData2XML()->Getxml()), S_OK);
    // Clears what earlier calls may have left, so that the information found below comes from
    // ShowWizard.
    SetErrorInfo(0, nullptr);
    const HRESULT hr = m_export->ShowWizard();
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    std::u16string description;
    GUID guid{};
    EXPECT_TRUE(b_TakeErrorInfo(description, guid));
    EXPECT_FALSE(description.empty());
}

TEST_F(ScriptRunTest, EntriesDroppedByErrorsAreToldInTheErrorInformation) {
    MakeTermbase(5);
    // A clean run leaves no error information behind.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(Run(), S_FALSE);
    std::u16string description;
    GUID guid{};
    EXPECT_FALSE(b_TakeErrorInfo(description, guid));

    // A partial export whose field selection stops at entries 2 and 4.
    auto* data = new CQ_ExportData();
    const CQ_UString output((m_folder / "out.xml").string());
    const CQ_UString log((m_folder / "out.log").string());
    // Of the five entries, concept mod 2 is 0 at 2 and 4, where the message ends the
    // transformation; 1, 3 and 5 are copied. That gives the two errors and the three exported
    // entries expected below.
    const CQ_UString order(
        u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        u"<xsl:template match=\"/conceptGrp\"><xsl:if test=\"concept mod 2 = 0\">"
        u"<xsl:message terminate=\"yes\">even entry</xsl:message></xsl:if>"
        u"<xsl:copy-of select=\".\"/></xsl:template></xsl:stylesheet>");
    data->v_SetOutput(&output);
    data->v_SetLog(&log);
    data->v_SetCheckedButton(CQ_ExportData::snc_TypePartial);
    data->v_SetOrderXSLT(&order);
    CQ_PageHandler handler;
    handler.v_SetPageData(data);
    ASSERT_EQ(m_export->InitConnection(m_termbase, m_termbaseName, ec_ScriptProcess), S_OK);
    ASSERT_EQ(m_export->InitObject(handler.xo_SaveData2XML()->Getxml()), S_OK);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(m_export->ShowWizard(), S_FALSE);  // the documented answer of a script-mode run
    ASSERT_TRUE(b_TakeErrorInfo(description, guid));
    const std::string text = lxcom::to_utf8(description);
    EXPECT_TRUE(text.starts_with("Entries not exported because of errors: 2. The first, entry 2: "))
        << text;
    EXPECT_NE(text.find("even entry"), std::string::npos) << text;
    EXPECT_EQ(guid, lxcom::uuidof<ILxExport>());
    EXPECT_EQ(ExportedEntries(), 3u);
}

TEST_F(ScriptRunTest, NonTermbaseObjectLeavesTheConnectionWithoutTermbase) {
    MakeTermbase(3);
    auto sink = RecordingSink::make();  // any object that is not a termbase
    IUnknownPtr notATermbase(static_cast<IDispatch*>(sink.GetInterfacePtr()));
    // The wrong object is accepted here and tells only when the run starts, which answers
    // E_POINTER before an export file is made.
    EXPECT_EQ(m_export->InitConnection(notATermbase, m_termbaseName, ec_ScriptProcess), S_OK);
    EXPECT_EQ(m_export->InitObject(CompleteDefinition()), S_OK);
    EXPECT_EQ(m_export->ShowWizard(), E_POINTER);
    EXPECT_FALSE(fs::exists(m_folder / "out.xml"));
}

}  // namespace
