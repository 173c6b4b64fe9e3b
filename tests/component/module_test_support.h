#pragma once
// The export module as a host meets it: loaded with dlopen and used only through its four
// exported functions and COM calls.

#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxexport/ILxExport.h>

#include <filesystem>
#include <string>

namespace component_test {

struct ModuleExports {
    HRESULT (*canUnloadNow)() = nullptr;
    HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT (*registerServer)() = nullptr;
    HRESULT (*unregisterServer)() = nullptr;
};

// The module built beside the tests, loaded once for the process.
const ModuleExports& ro_Module();
std::string co_ModulePath();

// A new object of the class through the module's class object.
ILxExportPtr xo_CreateExport(IUnknown* outer = nullptr);

// A registry file of its own in a temporary folder for each test ($LX_REGISTRY).
class TempRegistry : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path m_folder;
};

}  // namespace component_test
