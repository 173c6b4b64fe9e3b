/*
 * Makes the termbases and definitions that the export tests run on, and reads back the files and
 * error information a run leaves. The product's classes have to be registered before a termbase is
 * opened, since the termbase object is created by its class id. The path an import answers goes on
 * to the opening call. Text files come back as UTF-8, so that tests can search them with plain
 * strings.
 */
#include "script_run_support.h"

#include <definition/CQ_ExportData.h>
#include <gtest/gtest.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxwizard/CQ_PageHandler.h>

#include <dlfcn.h>

#include <fstream>
#include <sstream>

namespace component_test {

namespace fs = std::filesystem;

// The module handle is not closed, so the classes stay loaded for the rest of the process and a
// further call gets the same module. A failed assertion leaves only this function, not the calling
// fixture.
void v_RegisterProduct() {
    void* product = dlopen(LX_PRODUCT_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(product, nullptr) << dlerror();
    auto registerProduct = reinterpret_cast<HRESULT (*)()>(dlsym(product, "DllRegisterServer"));
    ASSERT_EQ(registerProduct(), S_OK);
}

fs::path co_MakeTermbase(const fs::path& folder, int entries) {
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
    const fs::path sourcePath = folder / "source.xml";
    // The unnamed stream closes at the end of this statement, so the importer finds the whole text
    // on disk.
    std::ofstream(sourcePath) << source.str();
    const fs::path termbase = folder / "tb.lxtb";
    lxproduct::CQ_TermbaseImporter::sco_Import(sourcePath.string(), termbase.string());
    return termbase;
}

ILxTermbasePtr xo_OpenTermbase(const fs::path& path, _bstr_t& name) {
    ILxTermbaseFilePtr file;
    EXPECT_EQ(file.CreateInstance(lxcom::uuidof<LxTermbase>()), S_OK);
    // ASSERT cannot return from a function with a result, so a failed creation is recorded above
    // and answered with null.
    if (!file) {
        return nullptr;
    }
    file->Open(_bstr_t(lxcom::to_utf16(path.string()).c_str()));
    name = file->GetName();
    return file;
}

_bstr_t co_CompleteDefinition(const fs::path& output, const fs::path& log) {
    auto* data = new CQ_ExportData();
    const CQ_UString outputText(output.string());
    const CQ_UString logText(log.string());
    data->v_SetOutput(&outputText);
    data->v_SetLog(&logText);
    data->v_SetCheckedButton(CQ_ExportData::snc_TypeComplete);
    CQ_PageHandler handler;
    handler.v_SetPageData(data);
    return handler.xo_SaveData2XML()->Getxml();
}

// Low byte first: after the mark, the bytes 41 00 give "A". A missing file gives an empty text,
// and an odd last byte is dropped.
std::string co_ReadUtf16(const fs::path& path) {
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

bool b_TakeErrorInfo(std::u16string& description, GUID& guid, std::u16string* pSource) {
    IErrorInfo* info = nullptr;
    // GetErrorInfo also takes the information off the thread, so a second call answers false until
    // something sets it anew.
    if (GetErrorInfo(0, &info) != S_OK || !info) {
        return false;
    }
    BSTR text = nullptr;
    info->GetDescription(&text);
    description.assign(text ? text : u"", SysStringLen(text));
    SysFreeString(text);
    info->GetGUID(&guid);
    if (pSource) {
        BSTR source = nullptr;
        info->GetSource(&source);
        pSource->assign(source ? source : u"", SysStringLen(source));
        SysFreeString(source);
    }
    info->Release();
    return true;
}

std::size_t n_Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Going on from at + 1 counts overlapping matches too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace component_test
