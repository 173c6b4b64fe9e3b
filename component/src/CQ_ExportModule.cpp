/*
 * Finds and registers the module's classes by walking one table, kObjectMap. A request for a class
 * object goes to the entry with the same CLSID, while registration runs each entry's registry
 * script and then, if asked, a script made from the type library's description. Both kinds of
 * script need the module's own path, which is found from the address of a function inside it. A
 * failing step ends registration at once, and steps already done are not undone.
 */
#include <component/CLxExport.h>
#include <component/CQ_ExportModule.h>
#include <component/TypeLibraryScript.h>
#include <lxcom/class_factory.h>
#include <lxcom/registrar.h>
#include <resources/module_resources.h>

namespace {

// The object map: one class, created stand-alone or aggregated, registered by its script.
struct ObjectMapEntry {
    lxcom::ClassEntry classEntry;
    HRESULT (*updateRegistry)(BOOL bRegister);
};

// A class added here becomes both creatable and registered, as every loop below walks this table.
const ObjectMapEntry kObjectMap[] = {
    {lxcom::class_entry<CLxExport>(), &CLxExport::UpdateRegistry},
};

// An address inside this module, to find its file.
void v_ModuleAnchor() {}

}  // namespace

void CQ_ExportModule::Init(const GUID* pLibId) {
    m_pLibId = pLibId;
}

void CQ_ExportModule::Term() {
    m_pLibId = nullptr;
}

HRESULT CQ_ExportModule::GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    for (const ObjectMapEntry& entry : kObjectMap) {
        if (*entry.classEntry.clsid == clsid) {
            // The output was set to null above, so a caller does not see a stale pointer when no
            // class matches.
            return entry.classEntry.get_class_object(iid, ppv);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CQ_ExportModule::RegisterServer(BOOL bRegTypeLib) {
    for (const ObjectMapEntry& entry : kObjectMap) {
        const HRESULT hr = entry.updateRegistry(TRUE);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return bRegTypeLib ? hr_UpdateTypeLibrary(true) : S_OK;
}

HRESULT CQ_ExportModule::UnregisterServer(BOOL bUnRegTypeLib) {
    for (const ObjectMapEntry& entry : kObjectMap) {
        const HRESULT hr = entry.updateRegistry(FALSE);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return bUnRegTypeLib ? hr_UpdateTypeLibrary(false) : S_OK;
}

HRESULT CQ_ExportModule::hr_UpdateTypeLibrary(bool bRegister) const {
    std::u16string script;
    // Both directions build the script from the same description, so registering and unregistering
    // work on the same set of keys.
    HRESULT hr = hr_MakeTypeLibraryScript(lxres::co_GetTypeLibraryDescription(), script);
    if (FAILED(hr)) {
        return hr;
    }
    lxcom::Registrar registrar;
    // The replacements must be in place before the script runs, because it names the module only
    // as %MODULE% and %MODULEDIR%.
    registrar.AddReplacement(u"MODULE", co_GetModulePath());
    registrar.AddReplacement(u"MODULEDIR", co_GetModuleFolder());
    hr = bRegister ? registrar.StringRegister(std::u16string_view(script))
                   : registrar.StringUnregister(std::u16string_view(script));
    return hr;
}

std::u16string CQ_ExportModule::co_GetModulePath() const {
    // The anchor's address lies in this module, so the path is the module's own and not that of
    // the program that loaded it.
    return lxcom::module_path(reinterpret_cast<const void*>(&v_ModuleAnchor));
}

std::u16string CQ_ExportModule::co_GetModuleFolder() const {
    const std::u16string path = co_GetModulePath();
    // "/opt/lx/export.so" gives "/opt/lx", without the slash at the end; a path with no slash
    // gives an empty folder.
    const std::size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}
