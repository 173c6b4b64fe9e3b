// Object creation through the registry: HKCR\CLSID\{clsid}\InprocServer32 names the module,
// which is loaded once and entered through its exported DllGetClassObject.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>

#include "global_interface_table.h"
#include "lxcom/errorinfo.h"
#include "lxcom/registry.h"
#include "lxcom/runtime.h"
#include "lxcom/utf.h"

namespace {

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFunction = HRESULT (*)();

// Turns class ids and ProgIDs into live objects. Creation runs through class_object, which looks
// up the module path in the registry, gets the module's entry point from load_module and calls it
// for a class object; CoCreateInstance then makes the object from that factory. Loaded modules sit
// in one process-wide map guarded by modules_mutex, and a ModuleUse counts the creations under way
// so that CoFreeUnusedLibraries leaves those modules alone. The ProgID functions read the registry
// alone and load nothing. Module and registry failures also leave a text in the thread's error
// information.
struct LoadedModule {
    void* handle = nullptr;
    GetClassObjectFunction getClassObject = nullptr;
    CanUnloadNowFunction canUnloadNow = nullptr;
    int creating = 0;  // calls between finding the module and releasing its class object
};

std::mutex& modules_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, LoadedModule>& modules() {
    // Never destroyed: modules stay loaded until the process ends.
    static auto* loaded = new std::map<std::string, LoadedModule>;
    return *loaded;
}

std::u16string class_key(REFCLSID clsid) {
    return u"HKEY_CLASSES_ROOT\\CLSID\\" + lxcom::to_utf16(lxcom::to_string(clsid));
}

// Leaves the text as the calling thread's error information. It returns nothing, so a failure in
// here is dropped and the caller's own HRESULT still goes out.
void report(const std::string& text) {
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) {
        return;
    }
    std::u16string description = lxcom::to_utf16(text);
    create->SetDescription(description.data());
    create->SetSource(const_cast<LPOLESTR>(u"lxcom"));
    IErrorInfo* info = nullptr;
    // The error object starts with one reference, the query adds a second and SetErrorInfo a
    // third; the two Release calls bring it back to the one that the thread's slot owns.
    if (SUCCEEDED(
            create->QueryInterface(lxcom::uuidof<IErrorInfo>(), reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
}

// Keeps a module from being unloaded while a creation is under way in it: its class object
// holds no lock of its own until the object exists.
class ModuleUse {
public:
    ModuleUse() = default;
    ModuleUse(const ModuleUse&) = delete;
    ModuleUse& operator=(const ModuleUse&) = delete;
    ~ModuleUse() {
        // A use that never held a module, because the lookup or the load failed, has nothing to
        // count down and skips the lock.
        if (!m_module) {
            return;
        }
        std::lock_guard<std::mutex> lock(modules_mutex());
        --m_module->creating;
    }
    // The caller must already hold modules_mutex, since the count is changed without locking here.
    // The stored pointer stays good because std::map does not move its elements on insertion and
    // an entry is erased only while its count is 0.
    void hold(LoadedModule& module) {
        m_module = &module;
        ++module.creating;
    }

private:
    LoadedModule* m_module = nullptr;
};

// Finds or loads the module and marks it as in use. The lock is kept across dlopen and the
// insertion, so two threads that ask for the same path at once load it once. The key is the path
// text exactly as given: two spellings of one file make two entries.
HRESULT load_module(const std::string& path, GetClassObjectFunction& entry, ModuleUse& use) {
    std::lock_guard<std::mutex> lock(modules_mutex());
    auto& loaded = modules();
    if (const auto it = loaded.find(path); it != loaded.end()) {
        entry = it->second.getClassObject;
        use.hold(it->second);
        return S_OK;
    }
    struct stat info {};
    // Checked ahead of dlopen so that a missing file gets its own result, ERROR_MOD_NOT_FOUND,
    // apart from a file that exists but cannot be loaded.
    if (::stat(path.c_str(), &info) != 0) {
        report("module " + path + " of the class is missing");
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps the
    // module's symbols out of the lookup of others, which matters as the modules export the same
    // function names.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the pointer kept.
        const char* why = dlerror();
        report("cannot load " + path + ": " + (why ? why : "unknown error"));
        return CO_E_ERRORINDLL;
    }
    LoadedModule module;
    module.handle = handle;
    module.getClassObject =
        reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    module.canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    // DllGetClassObject is required, while a missing DllCanUnloadNow is accepted and just keeps
    // the module loaded. The handle is closed here because no map entry exists yet to own it.
    if (!module.getClassObject) {
        dlclose(handle);
        report(path + " exports no DllGetClassObject");
        return CO_E_ERRORINDLL;
    }
    entry = module.getClassObject;
    use.hold(loaded.emplace(path, module).first->second);
    return S_OK;
}

// The use passes in from the caller so that the module stays held after this returns, for as long
// as the caller still works with the class object.
HRESULT class_object(REFCLSID clsid, DWORD context, REFIID iid, LPVOID* object, ModuleUse& use) {
    // Only in-process servers are supported, so a context with neither in-process bit is answered
    // as not registered before the registry is read.
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) {
        return REGDB_E_CLASSNOTREG;
    }
    lxcom::RegistryKey root;
    if (FAILED(lxcom::Registry::read(root))) {
        report("the registry file " + lxcom::Registry::file_path() + " cannot be read");
        return REGDB_E_READREGDB;
    }
    std::u16string key;
    lxcom::normalize_key_path(class_key(clsid) + u"\\InprocServer32", key);
    const lxcom::RegistryKey* server = root.find(key);
    // The unnamed default value of InprocServer32 holds the path. A missing key, a missing value
    // and an empty one all end as class not registered.
    const lxcom::RegistryValue* path = server ? server->value(u"") : nullptr;
    if (!path || path->data.empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    GetClassObjectFunction entry = nullptr;
    const HRESULT hr = load_module(lxcom::to_utf8(path->data), entry, use);
    if (FAILED(hr)) {
        return hr;
    }
    return entry(clsid, iid, object);
}

// A ProgID's class: its CLSID key, or that of its current version (CurVer).
std::optional<CLSID> class_of(std::u16string_view progId, int depth = 0) {
    const std::u16string key = u"HKEY_CLASSES_ROOT\\" + std::u16string(progId);
    if (const auto text = lxcom::Registry::get_value(key + u"\\CLSID")) {
        CLSID clsid{};
        // A braced GUID has 32 digits, 4 hyphens and 2 braces, 38 characters in all, so other
        // lengths are refused. A CLSID value that is present but malformed ends the search without
        // a look at CurVer.
        if (lxcom::detail::parse_guid(lxcom::to_utf8(*text), clsid) && text->size() == 38) {
            return clsid;
        }
        return std::nullopt;
    }
    // One CurVer step is followed at most, so keys that name each other cannot loop. For example,
    // App.Doc without a CLSID and with CurVer App.Doc.2 yields the class of App.Doc.2, whose own
    // CurVer is not read.
    if (depth == 0) {
        if (const auto current = lxcom::Registry::get_value(key + u"\\CurVer")) {
            return class_of(*current, depth + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, LPVOID* object) {
    if (!object) {
        return E_INVALIDARG;
    }
    *object = nullptr;
    ModuleUse use;
    return class_object(clsid, context, iid, object, use);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         LPVOID* object) {
    if (!object) {
        return E_INVALIDARG;
    }
    *object = nullptr;
    // An aggregating caller must ask for IUnknown first, as it needs the inner object's own
    // IUnknown to control it.
    if (outer && iid != IID_IUnknown) {
        return CLASS_E_NOAGGREGATION;
    }
    // The interface table is built in and answered before the registry is consulted, so it needs
    // no registration.
    if (clsid == CLSID_StdGlobalInterfaceTable) {
        if (outer) {
            return CLASS_E_NOAGGREGATION;
        }
        return lxcom::detail::global_interface_table().QueryInterface(iid, object);
    }
    // Declared ahead of the factory work so that it is destroyed after factory->Release(); the
    // module's code is still counted as in use during that call.
    ModuleUse use;
    IClassFactory* factory = nullptr;
    HRESULT hr = class_object(clsid, context, lxcom::uuidof<IClassFactory>(),
                              reinterpret_cast<void**>(&factory), use);
    if (FAILED(hr)) {
        return hr;
    }
    // Covers a module that reports success but hands back no class object.
    if (!factory) {
        return E_UNEXPECTED;
    }
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}

// Unloads the modules that agree to it. The lock is held over the whole pass, so no creation can
// take hold of a module between the test and dlclose.
void CoFreeUnusedLibraries() {
    std::lock_guard<std::mutex> lock(modules_mutex());
    auto& loaded = modules();
    for (auto it = loaded.begin(); it != loaded.end();) {
        // The count is tested first, so a module with a creation under way is not even asked. One
        // without DllCanUnloadNow is never unloaded.
        if (it->second.creating == 0 && it->second.canUnloadNow &&
            it->second.canUnloadNow() == S_OK) {
            dlclose(it->second.handle);
            it = loaded.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid) {
        return E_INVALIDARG;
    }
    *clsid = GUID_NULL;
    const std::u16string name(progId);
    // A backslash would make the name reach into a subkey instead of naming one ProgID.
    if (name.empty() || name.find(u'\\') != std::u16string::npos) {
        return CO_E_CLASSSTRING;
    }
    const std::optional<CLSID> found = class_of(name);
    if (!found) {
        return CO_E_CLASSSTRING;
    }
    *clsid = *found;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId) {
        return E_INVALIDARG;
    }
    *progId = nullptr;
    const std::optional<std::u16string> name =
        lxcom::Registry::get_value(class_key(clsid) + u"\\ProgID");
    if (!name || name->empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    // Room for the terminator is included: a 9-character name takes (9 + 1) * 2 = 20 bytes. The
    // caller owns the block and frees it with CoTaskMemFree.
    const std::size_t bytes = (name->size() + 1) * sizeof(OLECHAR);
    *progId = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (!*progId) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*progId, name->c_str(), bytes);
    return S_OK;
}

}  // extern "C"
