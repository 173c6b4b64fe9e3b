// lxexport register [--module PATH] and lxexport unregister: the export module's COM
// registration in the registry file.

#include "CQ_HostText.h"
#include "CQ_ModuleRegistry.h"
#include "CQ_Subcommand.h"

#include <lxcom/registry.h>
#include <lxexport/ILxExport.h>

#include <cstdio>
#include <filesystem>

namespace {

// Adds the export module to the COM registry file or removes it from there. Both subcommands
// settle on a module path, pass it to the same CQ_ModuleRegistry call with a flag for the
// direction, and leave the message and exit status to one shared function.
const char kRegisterUsage[] =
    "usage: lxexport register [--module PATH]\n"
    "\n"
    "Registers the export module (by default libLexicorLxExport.so beside lxexport) in the\n"
    "registry file ($LX_REGISTRY, else ~/.config/lexicor/registry.xml).\n";
const char kUnregisterUsage[] =
    "usage: lxexport unregister\n"
    "\n"
    "Removes the export module's registration from the registry file.\n";

// The error text is used only when hr is a failure; otherwise the done text is printed with the
// registry file's path, so the user sees which file was concerned.
int n_Report(const char* subcommand, HRESULT hr, const std::string& error,
             const std::string& done) {
    if (FAILED(hr)) {
        std::fprintf(stderr, "lxexport %s: %s\n", subcommand, error.c_str());
        return g_nExitFailure;
    }
    std::printf("%s\nregistry: %s\n", done.c_str(), lxcom::Registry::file_path().c_str());
    return g_nExitSuccess;
}

int n_RunRegister(const std::vector<std::string>& arguments) {
    // The default holds unless --module replaces it; if the option is repeated, the last value
    // wins.
    std::string module = CQ_ModuleRegistry::sco_DefaultExportModule();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string error;
        if (arguments[i] == "--module") {
            if (i + 1 < arguments.size()) {
                module = arguments[++i];
            } else {
                error = "--module needs a value";
            }
        } else if (arguments[i].starts_with("--module=")) {
            // "--module=" has 9 characters, so "--module=/a/b.so" leaves "/a/b.so".
            module = arguments[i].substr(9);
        } else {
            error = "unknown argument '" + arguments[i] + "'";
        }
        // Catches an empty value in either spelling, such as "--module=" with nothing after it,
        // which the branches above let through.
        if (error.empty() && module.empty()) {
            error = "--module needs a value";
        }
        if (!error.empty()) {
            std::fprintf(stderr, "lxexport register: %s\n%s", error.c_str(), kRegisterUsage);
            return g_nExitUsage;
        }
    }
    // The path is made absolute so that the registration does not depend on the folder the command
    // was run from.
    std::error_code fsError;
    const std::string path = std::filesystem::absolute(module, fsError).string();
    std::string error;
    const HRESULT hr = CQ_ModuleRegistry::shr_Register(path, true, error);
    return n_Report("register", hr, error, "registered " + path);
}

int n_RunUnregister(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "lxexport unregister: unknown argument '%s'\n%s", arguments[0].c_str(),
                     kUnregisterUsage);
        return g_nExitUsage;
    }
    // The module the registry names, which may not be the one beside this program.
    std::string module = CQ_ModuleRegistry::sco_RegisteredModule(CLSID_LxExport);
    std::error_code fsError;
    // A registered path whose file is gone cannot be used, so the default module stands in for it,
    // as it does when nothing is registered. The error code keeps exists from throwing.
    if (module.empty() || !std::filesystem::exists(module, fsError)) {
        module = CQ_ModuleRegistry::sco_DefaultExportModule();
    }
    std::string error;
    // The false flag selects removal, where n_RunRegister passes true.
    const HRESULT hr = CQ_ModuleRegistry::shr_Register(module, false, error);
    return n_Report("unregister", hr, error, "unregistered " + module);
}

// Two registrations share this file, each with its own usage text and entry function.
const CQ_SubcommandRegistration g_register({"register", "[--module PATH]",
                                            "register the export module in the registry file",
                                            kRegisterUsage, &n_RunRegister});
const CQ_SubcommandRegistration g_unregister({"unregister", "",
                                              "remove the export module's registration",
                                              kUnregisterUsage, &n_RunUnregister});

}  // namespace
