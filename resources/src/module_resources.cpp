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
extern const std::size_t kResourceScriptSize;
extern const char kRegistryScript103[];
extern const std::size_t kRegistryScript103Size;
extern const char kTypeLibrary[];
extern const std::size_t kTypeLibrarySize;
}  // namespace embedded

std::string_view co_GetResourceScript() {
    return {embedded::kResourceScript, embedded::kResourceScriptSize};
}

HINSTANCE h_GetModuleResources() {
    static const std::unique_ptr<lxmfc::ResourceModule> module = [] {
        std::string error;
        auto parsed = lxmfc::ResourceModule::Parse(co_GetResourceScript(), "built-in", &error);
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

bool b_InstallModuleResources() {
    lxmfc::SetInstanceHandle(h_GetModuleResources());
    return true;
}

}  // namespace lxres
