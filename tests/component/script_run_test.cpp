// Script-mode exports through the loaded module, against real termbases made by the product's
// importer and opened by the product's termbase object, as a host runs them.

#include <definition/CQ_ExportData.h>
#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxwizard/CQ_PageHandler.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "event_test_support.h"
#include "module_test_support.h"

namespace {

using namespace component_test;
namespace fs = std::filesystem;

std::string ReadUtf16(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    std::u16string text;
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {  // after the byte-order mark
        text += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                      (static_cast<unsigned char>(raw[i + 1]) << 8));
    }
    return lxcom::to_utf8(text);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class ScriptRunTest : public TempRegistry {
protected:
    void SetUp() override {
        TempRegistry::SetUp();
        void* product = dlopen(LX_PRODUCT_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(product, nullptr) << dlerror();
        auto registerProduct = reinterpret_cast<HRESULT (*)()>(dlsym(product, "DllRegisterServer"));
        ASSERT_EQ(registerProduct(), S_OK);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        m_export = xo_CreateExport();
        ASSERT_TRUE(m_export);
    }
    void TearDown() override {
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
        std::ostringstream source;
        source << "<termbase name=\"Script run\"><index name=\"English\" locale=\"EN-US\"/>"
               << "<entryClass id=\"1\" name=\"General\"/>\n";
        for (int i = 1; i <= entries; ++i) {
            source << "<conceptGrp><concept>" << i << "</concept>"
                   << "<system type=\"entryClass\">1</system><languageGrp>"
                   << "<language type=\"English\" lang=\"EN-US\"/><termGrp><term>term" << i
                   << "</term></termGrp></languageGrp></conceptGrp>\n";
        }
        source << "</termbase>\n";
        const fs::path sourcePath = m_folder / "source.xml";
        std::ofstream(sourcePath) << source.str();
        lxproduct::CQ_TermbaseImporter::sco_Import(sourcePath.string(),
                                                   (m_folder / "tb.lxtb").string());
        ILxTermbaseFilePtr file;
        ASSERT_EQ(file.CreateInstance(lxcom::uuidof<LxTermbase>()), S_OK);
        file->Open(_bstr_t(lxcom::to_utf16((m_folder / "tb.lxtb").string()).c_str()));
        m_termbaseName = file->GetName();
        m_termbase = file;
    }

    // A complete export into the test's folder.
    _bstr_t CompleteDefinition() {
        auto* data = new CQ_ExportData();
        const CQ_UString output((m_folder / "out.xml").string());
        const CQ_UString log((m_folder / "out.log").string());
        data->v_SetOutput(&output);
        data->v_SetLog(&log);
        data->v_SetCheckedButton(CQ_ExportData::snc_TypeComplete);
        CQ_PageHandler handler;
        handler.v_SetPageData(data);
        return handler.xo_SaveData2XML()->Getxml();
    }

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

    HRESULT Run() {
        EXPECT_EQ(m_export->InitConnection(m_termbase, m_termbaseName, ec_ScriptProcess), S_OK);
        EXPECT_EQ(m_export->InitObject(CompleteDefinition()), S_OK);
        EXPECT_EQ(m_export->SetDefinitionName(_bstr_t(u"Named by the host")), S_OK);
        return m_export->ShowWizard();
    }

    std::size_t ExportedEntries() { return Count(ReadUtf16(m_folder / "out.xml"), "<conceptGrp"); }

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
    const std::string log = ReadUtf16(m_folder / "out.log");
    // The script-mode log shows no definition name, whatever the host set.
    EXPECT_NE(log.find("Export definition: \r\n"), std::string::npos);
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
    sink->answer = [](VARIANT_BOOL* cancel) { *cancel = 1; };
    EXPECT_EQ(Run(), S_FALSE);
    EXPECT_EQ(ExportedEntries(), 250u);

    sink->calls.clear();
    sink->answer = [](VARIANT_BOOL* cancel) { *cancel = VARIANT_TRUE; };
    EXPECT_EQ(Run(), S_FALSE);
    const std::size_t exported = ExportedEntries();
    EXPECT_LT(exported, 250u);
    // A cancelled run still ends its file and its log.
    const std::string file = ReadUtf16(m_folder / "out.xml");
    EXPECT_TRUE(file.ends_with("</lxf>")) << file.substr(file.size() > 40 ? file.size() - 40 : 0);
    EXPECT_NE(ReadUtf16(m_folder / "out.log")
                  .find("Total number of exported entries: " + std::to_string(exported)),
              std::string::npos);
}

TEST_F(ScriptRunTest, ThrowingSinkAndUnadvisedSlotDoNotStopTheOthers) {
    MakeTermbase(30);
    auto gone = Advise();
    auto throwing = Advise();
    auto last = Advise();
    ASSERT_EQ(m_point->Unadvise(m_cookies[0]), S_OK);
    m_cookies.erase(m_cookies.begin());
    throwing->answer = [](VARIANT_BOOL*) { throw std::runtime_error("sink failed"); };
    EXPECT_EQ(Run(), S_FALSE);
    EXPECT_TRUE(gone->calls.empty());
    EXPECT_FALSE(throwing->calls.empty());
    EXPECT_EQ(last->calls.size(), throwing->calls.size());
    EXPECT_EQ(ExportedEntries(), 30u);
}

TEST_F(ScriptRunTest, AnUnwritableExportFileIsAnError) {
    MakeTermbase(3);
    auto* data = new CQ_ExportData();
    const CQ_UString output((m_folder / "missing" / "out.xml").string());
    data->v_SetOutput(&output);
    data->v_SetCheckedButton(CQ_ExportData::snc_TypeComplete);
    CQ_PageHandler handler;
    handler.v_SetPageData(data);
    ASSERT_EQ(m_export->InitConnection(m_termbase, m_termbaseName, ec_ScriptProcess), S_OK);
    ASSERT_EQ(m_export->InitObject(handler.xo_SaveData2XML()->Getxml()), S_OK);
    SetErrorInfo(0, nullptr);
    const HRESULT hr = m_export->ShowWizard();
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    std::u16string description;
    GUID guid{};
    EXPECT_TRUE(b_TakeErrorInfo(description, guid));
    EXPECT_FALSE(description.empty());
}

TEST_F(ScriptRunTest, NonTermbaseObjectLeavesTheConnectionWithoutTermbase) {
    MakeTermbase(3);
    auto sink = RecordingSink::make();  // any object that is not a termbase
    IUnknownPtr notATermbase(static_cast<IDispatch*>(sink.GetInterfacePtr()));
    EXPECT_EQ(m_export->InitConnection(notATermbase, m_termbaseName, ec_ScriptProcess), S_OK);
    EXPECT_EQ(m_export->InitObject(CompleteDefinition()), S_OK);
    EXPECT_EQ(m_export->ShowWizard(), E_POINTER);
    EXPECT_FALSE(fs::exists(m_folder / "out.xml"));
}

}  // namespace
