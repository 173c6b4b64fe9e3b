// Runs one script-mode export of a termbase file and reports its speed and peak memory.
//
//   lx_export_bench TERMBASE complete|partial|custom OUTPUT_FOLDER
//
// Prints one line: kind, entries exported, seconds, entries per second, peak resident memory
// of the process in KiB. The product's objects are registered in a registry file inside
// OUTPUT_FOLDER unless LX_REGISTRY names one already.
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <definition/CQ_ExportData.h>
#include <engine/CQ_Kernel.h>
#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>

namespace {

// Binary mode keeps the bytes as they are in the file; an empty file gives an empty string, and
// one that cannot be opened throws with its path in the message.
std::string co_ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// LX_BENCH_STYLESHEETS is a macro set when the program is built and names the stylesheet folder. A
// missing stylesheet raises out of co_ReadFile and ends in main's last handler with exit code 1.
CQ_UString co_Stylesheet(const char* name) {
    return CQ_UString(co_ReadFile(std::string(LX_BENCH_STYLESHEETS) + "/" + name));
}

// Makes the product's classes known to this process, so it must run before main asks for an
// LxTermbase. The folder must exist by then, because the registry file is placed in it. A registry
// the user has already named is left in use.
void v_RegisterProduct(const std::filesystem::path& folder) {
    if (std::getenv("LX_REGISTRY") == nullptr) {
        const std::string registry = (folder / "registry.xml").string();
        ::setenv("LX_REGISTRY", registry.c_str(), 1);
    }
    // The variable is set before this call because loading a module already runs its static
    // constructors. RTLD_NOW makes an unresolved symbol fail here, with a message from dlerror,
    // instead of in the middle of a timed run. The handle is not closed, so the module stays
    // loaded until the process ends.
    void* module = ::dlopen(LX_PRODUCT_MODULE, RTLD_NOW);
    if (module == nullptr) {
        throw std::runtime_error(std::string("cannot load the product: ") + ::dlerror());
    }
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer"));
    // The null test comes first, so a module without the entry point is reported and not called.
    if (reg == nullptr || FAILED(reg())) {
        throw std::runtime_error("cannot register the product's objects");
    }
}

// Never cancels.
class GoOn : public CQ_LxComEventProcessor {
public:
    BOOL vb_OnProgress(LONG, LONG) override { return TRUE; }
};

}  // namespace

// Exit codes: 0 after a finished run, 1 when something raised, 2 for a wrong argument count or an
// unknown kind.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: lx_export_bench TERMBASE complete|partial|custom OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string termbasePath = argv[1];
    const std::string kind = argv[2];
    const std::filesystem::path folder = argv[3];
    try {
        std::filesystem::create_directories(folder);
        v_RegisterProduct(folder);
        (void)CoInitialize(nullptr);

        CQ_ExportData data;
        // The kind names both files: "custom" gives custom.html and custom.log, "partial" gives
        // partial.xml and partial.log.
        const CQ_UString output((folder / (kind + (kind == "custom" ? ".html" : ".xml"))).string());
        const CQ_UString log((folder / (kind + ".log")).string());
        data.v_SetOutput(&output);
        data.v_SetLog(&log);
        if (kind == "complete") {
            data.v_SetCheckedButton(288);
        } else if (kind == "partial") {
            // The partial and custom kinds each need a stylesheet besides the button, one for the
            // order and one for the text; the complete kind needs none.
            data.v_SetCheckedButton(289);
            const CQ_UString order = co_Stylesheet("partial-order.xsl");
            data.v_SetOrderXSLT(&order);
        } else if (kind == "custom") {
            data.v_SetCheckedButton(290);
            const CQ_UString text = co_Stylesheet("custom-text.xsl");
            data.v_SetTextXSLT(&text);
        } else {
            std::cerr << "unknown kind " << kind << "\n";
            return 2;
        }

        ILxTermbaseFilePtr file;
        HRESULT hr = file.CreateInstance(lxcom::uuidof<LxTermbase>());
        if (FAILED(hr)) {
            throw _com_error(hr);
        }
        // The termbase is opened before its name is read and before the clock starts, so the time
        // to open it is not part of the result.
        file->Open(_bstr_t(termbasePath.c_str()));
        ILxTermbasePtr termbase(file);
        const _bstr_t name = file->GetName();

        const CQ_UString english(u"English");
        const CQ_UString englishLocale(u"EN-US");
        const CQ_UString german(u"German");
        const CQ_UString germanLocale(u"DE-DE");
        GoOn progress;
        const auto start = std::chrono::steady_clock::now();
        int nExported = 0;
        {
            // The kernel is given pointers to the locals above, which are declared earlier and so
            // outlive it. The inner block makes its destructor run before the end time is taken,
            // so the seconds cover building, running and tearing down the kernel. The count must
            // be read inside the block for the same reason.
            CQ_Kernel kernel(termbase, name, &data, &english, &englishLocale, &german,
                             &germanLocale, &progress);
            kernel.b_StartExport(TRUE);
            nExported = kernel.n_GetExported();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // ru_maxrss is a high-water mark for the whole process, so it also includes registering
        // the product and opening the termbase. Linux gives it in KiB.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // 5000 entries in 2.5 seconds print as "5000 2.50 2000". A measured time of zero prints a
        // rate of 0 instead of dividing by it.
        std::printf("%s %d %.2f %.0f %ld\n", kind.c_str(), nExported, seconds,
                    seconds > 0 ? nExported / seconds : 0.0, usage.ru_maxrss);
        CoUninitialize();
    } catch (const _com_error& error) {
        std::cerr << "export failed: " << error.ErrorMessage() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
