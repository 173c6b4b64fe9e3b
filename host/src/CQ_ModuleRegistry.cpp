/*
 * Looks up the module file registered for a class and, when it is missing, has the library beside
 * the program register itself. sb_EnsureRegistered drives this for the export class and then the
 * termbase class, and stops at the first failure. Because an unreadable registry looks the same as
 * an empty one, a failure is then checked against sco_WhyUnreachable, whose answer replaces the
 * registration error.
 */
#include "CQ_ModuleRegistry.h"

#include "CQ_HostText.h"

#include <lxcom/registry.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The /proc link names the running program's file, so the result does not depend on the current
// folder; if it cannot be read, the current folder is used.
std::string co_ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : program.parent_path().string();
}

// The error_code overload does not throw: a module path that cannot be examined counts as missing
// and leads to a new registration.
bool b_NeedsRegistration(REFCLSID clsid) {
    const std::string module = CQ_ModuleRegistry::sco_RegisteredModule(clsid);
    std::error_code error;
    return module.empty() || !std::filesystem::exists(module, error);
}

}  // namespace

std::string CQ_ModuleRegistry::sco_DefaultExportModule() {
    return co_ProgramFolder() + "/libLexicorLxExport.so";
}

std::string CQ_ModuleRegistry::sco_DefaultProductModule() {
    return co_ProgramFolder() + "/libLexicorProduct.so";
}

std::string CQ_ModuleRegistry::sco_RegisteredModule(REFCLSID clsid) {
    const std::u16string key = u"HKEY_CLASSES_ROOT\\CLSID\\" +
                               lxcom::to_utf16(lxcom::to_string(clsid)) + u"\\InprocServer32";
    const std::optional<std::u16string> module = lxcom::Registry::get_value(key);
    return module ? lxcom::to_utf8(*module) : std::string();
}

HRESULT CQ_ModuleRegistry::shr_Register(const std::string& modulePath, bool bRegister,
                                        std::string& error) {
    // RTLD_NOW resolves the module's functions here, so an unresolved one fails the load with a
    // reason instead of ending the program at a later call.
    void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "cannot load " + modulePath + ": " + (reason ? reason : "unknown reason");
        return CO_E_DLLNOTFOUND;
    }
    using Entry = HRESULT (*)();
    auto entry = reinterpret_cast<Entry>(
        dlsym(handle, bRegister ? "DllRegisterServer" : "DllUnregisterServer"));
    HRESULT hr = CO_E_ERRORINDLL;
    if (!entry) {
        error = modulePath + " is not a COM module (it exports no DllRegisterServer)";
    } else {
        // Clears error information left by an earlier call, which co_HResult would otherwise
        // report as the reason for this failure.
        SetErrorInfo(0, nullptr);
        hr = entry();
        if (FAILED(hr)) {
            error = (bRegister ? "registering " : "unregistering ") + modulePath +
                    " failed: " + host_text::co_HResult(hr);
        }
    }
    // Unloads only after the error text is built, since an error object implemented in the module
    // would still need its code.
    dlclose(handle);
    return hr;
}

std::string CQ_ModuleRegistry::sco_WhyUnreachable() {
    // Opening /dev/null serves as a probe for a free descriptor, so running out is told apart from
    // trouble with the registry file itself.
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        std::string why = std::string("too few file descriptors: no further file can be opened (") +
                          std::strerror(errno);
        // EMFILE is the limit of this process and ENFILE that of the whole system, so the ulimit
        // hint is given for the first alone.
        if (struct rlimit limit{}; errno == EMFILE && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            why += "; this process may have " + std::to_string(limit.rlim_cur) +
                   " open at once, see ulimit -n";
        }
        return why + ")";
    }
    if (fd >= 0) {
        ::close(fd);
    }
    const std::string registry = lxcom::Registry::file_path();
    fd = ::open(registry.c_str(), O_RDONLY | O_CLOEXEC);
    // An absent registry file is no obstacle; it just means that nothing is registered yet.
    if (fd < 0 && errno != ENOENT) {
        return "the registry file " + registry + " cannot be read: " + std::strerror(errno);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return {};
}

bool CQ_ModuleRegistry::sb_EnsureRegistered(std::string& error) {
    const struct {
        const CLSID& clsid;
        std::string module;
    } needed[] = {
        {CLSID_LxExport, sco_DefaultExportModule()},
        {lxcom::uuidof<LxTermbase>(), sco_DefaultProductModule()},
    };
    for (const auto& item : needed) {
        if (b_NeedsRegistration(item.clsid) && FAILED(shr_Register(item.module, true, error))) {
            if (const std::string why = sco_WhyUnreachable(); !why.empty()) {
                error = why;
            }
            return false;
        }
    }
    return true;
}
