/*
 * Connects the tests to the export module: it loads the library, looks up its entry points,
 * creates objects through the class factory and gives registry tests a folder of their own. The
 * library handle is not closed, so the function pointers stay valid until the process ends.
 */
#include "module_test_support.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace component_test {

std::string co_ModulePath() {
    return LX_EXPORT_MODULE;
}

const ModuleExports& ro_Module() {
    // The initializer runs once, at the first call. A failed load is kept as well: later callers
    // get the same null pointers.
    static const ModuleExports exports = [] {
        ModuleExports found;
        void* handle = dlopen(LX_EXPORT_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            ADD_FAILURE() << dlerror();
            return found;
        }
        found.canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
        found.getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
            dlsym(handle, "DllGetClassObject"));
        found.registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllRegisterServer"));
        found.unregisterServer =
            reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllUnregisterServer"));
        return found;
    }();
    return exports;
}

ILxExportPtr xo_CreateExport(IUnknown* outer) {
    IClassFactoryPtr factory;
    EXPECT_EQ(ro_Module().getClassObject(CLSID_LxExport, lxcom::uuidof<IClassFactory>(),
                                         reinterpret_cast<void**>(&factory)),
              S_OK);
    ILxExportPtr object;
    // Without a factory the answer is a null pointer, which callers test before use.
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(outer, lxcom::uuidof<ILxExport>(),
                                          reinterpret_cast<void**>(&object)),
                  S_OK);
    }
    return object;
}

void TempRegistry::SetUp() {
    // Process id and test name keep parallel runs and different tests apart.
    m_folder = std::filesystem::temp_directory_path() /
               ("lxexport_component_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_folder);
    ::setenv("LX_REGISTRY", (m_folder / "registry.xml").c_str(), 1);
}

void TempRegistry::TearDown() {
    ::unsetenv("LX_REGISTRY");
    // Takes registry.xml and whatever else the test left in the folder.
    std::filesystem::remove_all(m_folder);
}

}  // namespace component_test
