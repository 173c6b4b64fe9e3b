// Fuzz target: an export definition of any bytes runs as a script-mode export of a tiny termbase,
// through the export module and the product's objects as a host reaches them. Whatever the run
// answers, the termbase is left byte for byte as it was, and the run's folder holds nothing but
// the termbase, the export file, its log and its media folder. The definition's export and log
// files are moved into that folder first, so the run writes nowhere else.

#include <definition/CQ_ExportData.h>
#include <lxcom/com.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxwizard/CQ_PageHandler.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void v_Fault(const std::string& what) {
    std::fprintf(stderr, "export fault: %s\n", what.c_str());
    std::abort();
}

// Two homonyms, synonyms, entry classes, both filters' kinds of condition and a picture: enough
// for every step of a dictionary run to have something to do.
constexpr std::string_view g_svSource = R"(<termbase name="Tiny">
<index name="English" locale="EN-US"/><index name="German" locale="DE-DE"/>
<index name="French" locale="FR-FR"/>
<entryClass id="1" name="General"/><entryClass id="2" name="Finance"/>
<filter id="1" name="Fruit only">descripGrp/descrip[@type='Subject'] = 'Fruit'</filter>
<filter id="2" name="With a target term">languageGrp[language/@type = $target]/termGrp</filter>
<conceptGrp><concept>1</concept><system type="entryClass">1</system>
<descripGrp><descrip type="Subject">Fruit</descrip></descripGrp>
<descripGrp><descrip type="Picture" multimedia="apple.png"/></descripGrp>
<languageGrp><language type="English"/><termGrp><term>apple</term>
<descripGrp><descrip type="Part of speech">noun</descrip></descripGrp></termGrp>
<termGrp><term>eating apple</term></termGrp></languageGrp>
<languageGrp><language type="German"/><termGrp><term>Apfel</term></termGrp></languageGrp>
</conceptGrp>
<conceptGrp><concept>2</concept><system type="entryClass">2</system>
<descripGrp><descrip type="Definition">A place for money &amp; &lt;loans&gt;</descrip></descripGrp>
<languageGrp><language type="English"/><termGrp><term>bank</term></termGrp></languageGrp>
<languageGrp><language type="German"/><termGrp><term>Bank</term></termGrp></languageGrp>
<languageGrp><language type="French"/><termGrp><term>banque</term></termGrp></languageGrp>
</conceptGrp>
<conceptGrp><concept>3</concept><system type="entryClass">1</system>
<languageGrp><language type="English"/><termGrp><term>bank</term></termGrp>
<termGrp><term>riverside</term></termGrp></languageGrp>
<languageGrp><language type="German"/><termGrp><term>Ufer</term></termGrp></languageGrp>
</conceptGrp>
<conceptGrp><concept>4</concept>
<descripGrp><descrip type="Subject">Fruit</descrip></descripGrp>
<languageGrp><language type="English"/><termGrp><term>Äpfelchen</term></termGrp></languageGrp>
<languageGrp><language type="French"/><termGrp><term>pomme</term></termGrp></languageGrp>
</conceptGrp>
</termbase>
)";

std::string co_Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void v_Register(const char* module) {
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        v_Fault(std::string("cannot load ") + module + ": " + dlerror());
    }
    auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllRegisterServer"));
    if (registerServer == nullptr || FAILED(registerServer())) {
        v_Fault(std::string("cannot register ") + module);
    }
}

// The run's folder with the termbase in it, and the termbase object opened on it; made once and
// kept for the whole fuzzing run (in memory when the system has /dev/shm).
struct CQ_Setting {
    fs::path folder;
    fs::path termbasePath;
    std::string termbaseBytes;
    ILxTermbasePtr xoTermbase;
    _bstr_t bstrName;
};

const CQ_Setting& rco_Setting() {
    static const CQ_Setting* const s_pSetting = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "lx-fuzz-export-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            v_Fault("no work folder");
        }
        // Never destroyed, so that it is still there when the program's end removes the folder.
        auto* setting = new CQ_Setting;
        setting->folder = pattern;
        const fs::path sources = setting->folder / "source";
        fs::create_directories(sources);
        std::ofstream(sources / "apple.png", std::ios::binary) << "\x89PNG apple";
        std::ofstream(sources / "tiny.xml", std::ios::binary) << g_svSource;
        setting->termbasePath = setting->folder / "run" / "tiny.lxtb";
        fs::create_directories(setting->termbasePath.parent_path());
        lxproduct::CQ_TermbaseImporter::sco_Import((sources / "tiny.xml").string(),
                                                   setting->termbasePath.string());
        fs::remove_all(sources);
        setting->termbaseBytes = co_Bytes(setting->termbasePath);

        ::setenv("LX_REGISTRY", (setting->folder / "registry.xml").c_str(), 1);
        CoInitialize(nullptr);
        v_Register(LX_PRODUCT_MODULE);
        v_Register(LX_EXPORT_MODULE);
        ILxTermbaseFilePtr xoFile;
        if (FAILED(xoFile.CreateInstance(lxcom::uuidof<LxTermbase>()))) {
            v_Fault("no termbase object");
        }
        xoFile->Open(_bstr_t(lxcom::to_utf16(setting->termbasePath.string()).c_str()));
        setting->bstrName = xoFile->GetName();
        setting->xoTermbase = xoFile;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(s_pSetting->folder, ignored);
        });
        return setting;
    }();
    return *s_pSetting;
}

// The definition's settings with its export and log files in the run's folder, keeping the
// export file's extension where it decides the mode (RTF); empty when the text is refused.
std::u16string co_Confined(std::string_view bytes, const fs::path& run) {
    CQ_PageHandler handler;
    auto* data = new CQ_ExportData;
    handler.v_SetPageData(data);
    try {
        handler.v_ReadDataFromObject(CQ_UString::sco_FromUtf8(bytes));
        const bool bRtf = data->co_GetOutput().co_GetUtf8().ends_with(".rtf");
        const CQ_UString output((run / (bRtf ? "out.rtf" : "out.html")).string());
        data->v_SetOutput(&output);
        if (!data->co_GetLog().b_IsEmpty()) {
            const CQ_UString log((run / "out.log").string());
            data->v_SetLog(&log);
        }
        const _bstr_t text = handler.xo_SaveData2XML()->Getxml();
        return std::u16string(static_cast<const OLECHAR*>(text), text.length());
    } catch (const _com_error&) {
        return {};
    }
}

void v_CheckAndClearRun(const CQ_Setting& setting) {
    if (co_Bytes(setting.termbasePath) != setting.termbaseBytes) {
        v_Fault("the export changed the termbase");
    }
    static const std::set<std::string> s_allowed = {"tiny.lxtb", "out.html", "out.rtf", "out.log",
                                                    "media_out"};
    for (const auto& item : fs::directory_iterator(setting.termbasePath.parent_path())) {
        const std::string name = item.path().filename().string();
        if (!s_allowed.contains(name)) {
            v_Fault("the export left '" + name + "' in its folder");
        }
        if (name != "tiny.lxtb") {
            fs::remove_all(item.path());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CQ_Setting& setting = rco_Setting();
    const std::u16string definition =
        co_Confined(std::string_view(reinterpret_cast<const char*>(data), size),
                    setting.termbasePath.parent_path());
    if (definition.empty()) {
        return 0;  // refused as a definition: the definition reader's own target covers it
    }
    ILxExportPtr xoExport;
    if (FAILED(xoExport.CreateInstance(CLSID_LxExport))) {
        v_Fault("no export object");
    }
    // Whatever the definition asks, each call answers an HRESULT; a failure is a refusal.
    if (SUCCEEDED(
            xoExport->InitConnection(setting.xoTermbase, setting.bstrName, ec_ScriptProcess)) &&
        SUCCEEDED(xoExport->InitObject(_bstr_t(definition.c_str()))) &&
        SUCCEEDED(xoExport->SetSourceTarget(_bstr_t(u"English"), _bstr_t(u"EN-US"),
                                            _bstr_t(u"German"), _bstr_t(u"DE-DE")))) {
        xoExport->ShowWizard();
    }
    xoExport = nullptr;
    v_CheckAndClearRun(setting);
    return 0;
}
