/*
 * Serves the resources that are compiled into the program as byte arrays. The resource script is
 * parsed on first use, and the parser fetches the pictures it names through a callback that looks
 * them up in a small table. The parsed module is then kept for the whole run and installed as the
 * instance handle. Because resource.h triggers the installation from a variable's initializer,
 * this code can run before main.
 */
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <resources/module_resources.h>
#include <resources/resource.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lxres {
namespace embedded {
extern const char kResourceScript[];
// The arrays are declared without bounds, so sizeof cannot be applied to them here and each needs
// a separate size.
extern const std::size_t kResourceScriptSize;
extern const char kRegistryScript103[];
extern const std::size_t kRegistryScript103Size;
extern const char kTypeLibrary[];
extern const std::size_t kTypeLibrarySize;
extern const char kWizardBitmap[];
extern const std::size_t kWizardBitmapSize;
extern const char kProgressAnimation[];
extern const std::size_t kProgressAnimationSize;
}  // namespace embedded

namespace {

// The files the built-in script names, compiled in beside it.
bool b_ReadEmbeddedFile(const std::string& fileName, std::string& bytes) {
    static const struct {
        const char* name;
        const char* data;
        // A reference, so the size is read when a file is copied and not when the table is set up.
        const std::size_t& size;
    } files[] = {
        {"LxExportWizard.png", embedded::kWizardBitmap, embedded::kWizardBitmapSize},
        {"LxExportProgress.gif", embedded::kProgressAnimation, embedded::kProgressAnimationSize},
    };
    for (const auto& file : files) {
        if (fileName == file.name) {
            bytes.assign(file.data, file.size);
            return true;
        }
    }
    // An unknown name leaves bytes untouched. Names are compared exactly, including case.
    return false;
}

}  // namespace

std::string_view co_GetResourceScript() {
    return {embedded::kResourceScript, embedded::kResourceScriptSize};
}

HINSTANCE h_GetModuleResources() {
    // A function-local static is initialized on the first call, even one made during static
    // initialization, and concurrent first callers wait for it. It keeps ownership, so callers
    // must not delete the handle.
    static const std::unique_ptr<lxmfc::ResourceModule> module = [] {
        std::string error;
        auto parsed = lxmfc::ResourceModule::Parse(co_GetResourceScript(), "built-in", &error,
                                                   b_ReadEmbeddedFile);
        if (!parsed) {
            // The script is checked by the tests; a broken one must not pass unnoticed.
            std::fprintf(stderr, "LxExport resources: %s\n", error.c_str());
            std::abort();
        }
        return parsed;
    }();
    return module.get();
}

std::string_view co_GetRegistryScript(UINT id) {
    if (id == IDR_LXEXPORT) {
        return {embedded::kRegistryScript103, embedded::kRegistryScript103Size};
    }
    return {};
}

std::string_view co_GetTypeLibraryDescription() {
    return {embedded::kTypeLibrary, embedded::kTypeLibrarySize};
}

// The constant result lets the call initialize g_bModuleResourcesInstalled. Calling it again sets
// the same handle.
bool b_InstallModuleResources() {
    lxmfc::SetInstanceHandle(h_GetModuleResources());
    return true;
}

}  // namespace lxres
