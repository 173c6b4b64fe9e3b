// The exported functions of libLexicorProduct: class objects of the termbase, kernel and
// termbase-definition classes, unloading, and registration through the registry script.

#include "CQ_KernelObject.h"
#include "CQ_ObjectSupport.h"
#include "CQ_RegistryScript.h"
#include "CQ_TermbaseDefinitionObject.h"
#include "CQ_TermbaseObject.h"

#include <lxcom/class_factory.h>
#include <lxcom/registrar.h>

#define LXPRODUCT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Registering and unregistering run the same script, with MODULE replaced by this library's own
// path, found from the address of this very function. The exported callers have C linkage, so
// exceptions end here as SELFREG_E_CLASS.
HRESULT hr_RunScript(bool registering) noexcept {
    try {
        std::u16string module = lxcom::module_path(reinterpret_cast<const void*>(&hr_RunScript));
        if (module.empty()) {
            return SELFREG_E_CLASS;
        }
        lxcom::Registrar registrar;
        // The registrar has to know the replacement before it is given the script.
        HRESULT hr = registrar.AddReplacement(u"MODULE", module);
        if (FAILED(hr)) {
            return hr;
        }
        return registering
                   ? registrar.StringRegister(std::string_view(lxproduct::g_pszRegistryScript))
                   : registrar.StringUnregister(std::string_view(lxproduct::g_pszRegistryScript));
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace

LXPRODUCT_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    // Each row ties a class id to the factory of the class that serves it; a further class needs
    // its own row.
    static const lxcom::ClassEntry classes[] = {
        {&lxcom::uuidof<LxTermbase>(), &lxcom::ClassFactory<lxproduct::CQ_TermbaseObject>::create},
        {&lxcom::uuidof<LXC::LxCommon>(), &lxcom::ClassFactory<lxproduct::CQ_KernelObject>::create},
        {&lxcom::uuidof<LxTermbaseDefinition>(),
         &lxcom::ClassFactory<lxproduct::CQ_TermbaseDefinitionObject>::create},
    };
    return lxcom::get_class_object(classes, clsid, iid, out);
}

LXPRODUCT_EXPORT HRESULT DllCanUnloadNow() {
    // S_FALSE is a success code too, so a caller must compare with S_OK: SUCCEEDED would also hold
    // while the count is above zero.
    return lxproduct::rco_ModuleLocks().count() == 0 ? S_OK : S_FALSE;
}

LXPRODUCT_EXPORT HRESULT DllRegisterServer() {
    return hr_RunScript(true);
}

LXPRODUCT_EXPORT HRESULT DllUnregisterServer() {
    return hr_RunScript(false);
}
