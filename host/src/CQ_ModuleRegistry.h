#pragma once
// The host's view of the COM registration of the export module and the product's objects:
// registering a module through its own DllRegisterServer, and registering the ones installed
// beside the program when the registry lacks them.

#include <lxcom/com.h>

#include <string>

class CQ_ModuleRegistry {
public:
    // The export module and the product's library installed beside this program.
    static std::string sco_DefaultExportModule();
    static std::string sco_DefaultProductModule();

    // The module file the registry names for a class; empty when the class is not registered.
    static std::string sco_RegisteredModule(REFCLSID clsid);

    // Loads the module and runs its DllRegisterServer (or DllUnregisterServer). On failure
    // `error` says why (a module that cannot be loaded, or the HRESULT and its text).
    static HRESULT shr_Register(const std::string& modulePath, bool bRegister, std::string& error);

    // Registers the export module and the product's library beside the program when the
    // registry names none, or a module file that no longer exists. False with `error` set when
    // a registration was needed and failed.
    static bool sb_EnsureRegistered(std::string& error);

    // Why the registry or a module cannot be reached now though it may be registered: no
    // further file can be opened (the limit of open files), or the registry file cannot be
    // read. Empty when neither holds. A failed look-up says this rather than "not registered".
    static std::string sco_WhyUnreachable();
};
