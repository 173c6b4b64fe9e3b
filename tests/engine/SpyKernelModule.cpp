// A stand-in module for the product's kernel class: each object it makes passes every call on
// to a real kernel object of the product's module and records the calls, so tests see which
// kernel objects the engine creates and how it sets up its filter and merges homonyms.
//
// A test registers this module under the kernel's class id and reads the record through
// lx_spy_kernel_calls ("<object number>:<operation>", in call order, with the texts given to
// MatchFilter and MergeConcept behind tabs).
#include <dlfcn.h>

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include <lxcom/com.h>
#include <lxproduct/ILxCommon.h>
#include <lxproduct/ILxConceptGroups.h>

namespace {

// Guards g_aCalls, which any thread that holds a spy object may append to while a test copies or
// clears it.
std::mutex g_mtxCalls;
std::vector<std::string> g_aCalls;
// Counts up for the life of the process. lx_spy_kernel_clear leaves it alone, so after a clear the
// next object's number follows the last one and does not start at 1 again.
std::atomic<int> g_nObjects{0};

// Adds one line to the record. For object 2, MatchFilter with the text "<cG/>" becomes
// "2:MatchFilter", a tab and "<cG/>".
void v_Record(int nObject, const char* pszOperation, std::initializer_list<BSTR> texts = {}) {
    std::string coCall = std::to_string(nObject) + ":" + pszOperation;
    for (BSTR bstrText : texts) {
        // The tab goes in ahead of each text, even a null one, which is recorded as empty. The
        // second text of MergeConcept therefore stays behind the second tab when the first is
        // missing.
        coCall += '\t';
        coCall += lxcom::to_utf8(bstrText ? std::u16string_view(bstrText, SysStringLen(bstrText))
                                          : std::u16string_view());
    }
    // The line is put together before the lock is taken, so the conversion to UTF-8 does not hold
    // up other threads.
    std::lock_guard lock(g_mtxCalls);
    g_aCalls.push_back(std::move(coCall));
}

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

// Goes the usual COM way by hand: load the module, find its entry point, get the class factory,
// create one object. On success the caller owns the one reference in ppReal.
HRESULT hr_CreateRealKernel(LXC::ILxCommon** ppReal) {
    // Loaded on the first call and never closed, since the code of the real objects lives in it.
    // The result is kept either way: after a failed load every later call returns E_FAIL without
    // trying again.
    static void* s_pModule = ::dlopen(LX_PRODUCT_MODULE, RTLD_NOW);
    if (s_pModule == nullptr) {
        return E_FAIL;
    }
    // Looked up through the handle of the product's module. This module exports a function of the
    // same name, and finding that one would make the spy create itself without end.
    auto fn = reinterpret_cast<GetClassObjectFn>(::dlsym(s_pModule, "DllGetClassObject"));
    if (fn == nullptr) {
        return E_FAIL;
    }
    IClassFactory* pFactory = nullptr;
    HRESULT hr = fn(lxcom::uuidof<LXC::LxCommon>(), lxcom::uuidof<IClassFactory>(),
                    reinterpret_cast<void**>(&pFactory));
    if (FAILED(hr)) {
        return hr;
    }
    hr = pFactory->CreateInstance(nullptr, lxcom::uuidof<LXC::ILxCommon>(),
                                  reinterpret_cast<void**>(ppReal));
    // The created object holds its own reference, so the factory can go, also when the creation
    // failed.
    pFactory->Release();
    return hr;
}

class SpyKernel final : public LXC::ILxCommon {
public:
    // Takes over the caller's reference to the real object without an AddRef; the last Release
    // gives it back.
    explicit SpyKernel(LXC::ILxCommon* pReal) : m_pReal(pReal), m_nObject(++g_nObjects) {
        v_Record(m_nObject, "create");
    }

    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (ppv == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == lxcom::uuidof<LXC::ILxCommon>()) {
            *ppv = static_cast<LXC::ILxCommon*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == lxcom::uuidof<LXC::ILxConceptGroups>()) {
            *ppv = nullptr;  // merges go through MergeConcept, where they are recorded
            return E_NOINTERFACE;
        }
        return m_pReal->QueryInterface(iid, ppv);  // the real object's error information
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        const ULONG nRefs = --m_nRefs;
        if (nRefs == 0) {
            m_pReal->Release();
            delete this;
        }
        return nRefs;
    }

    HRESULT GetTypeInfoCount(UINT* count) override { return m_pReal->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT n, LCID lcid, ITypeInfo** info) override {
        return m_pReal->GetTypeInfo(n, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        return m_pReal->GetIDsOfNames(iid, names, n, lcid, ids);
    }
    // Forwarded without a record, so a kernel operation called by its dispatch id does not show up
    // there.
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* arg) override {
        return m_pReal->Invoke(id, iid, lcid, flags, params, result, info, arg);
    }

    HRESULT raw_SetTermbase(BSTR bindingText) override {
        // Recorded before the call is passed on, here and in the other recorded operations, so a
        // call that fails in the real object is in the record too.
        v_Record(m_nObject, "SetTermbase");
        return m_pReal->raw_SetTermbase(bindingText);
    }
    HRESULT raw_GetIndexList(BSTR* list) override { return m_pReal->raw_GetIndexList(list); }
    HRESULT raw_GetLocale(BSTR languageName, BSTR* locale) override {
        v_Record(m_nObject, "GetLocale");
        return m_pReal->raw_GetLocale(languageName, locale);
    }
    HRESULT raw_GetStylesheet(BSTR tree, long mode, BSTR* stylesheet) override {
        return m_pReal->raw_GetStylesheet(tree, mode, stylesheet);
    }
    HRESULT raw_MatchFilter(BSTR shortEntryXml, VARIANT_BOOL* matches) override {
        v_Record(m_nObject, "MatchFilter", {shortEntryXml});
        return m_pReal->raw_MatchFilter(shortEntryXml, matches);
    }
    HRESULT raw_InitSortedFilter(BSTR definition, BSTR source, BSTR target) override {
        v_Record(m_nObject, "InitSortedFilter");
        return m_pReal->raw_InitSortedFilter(definition, source, target);
    }
    HRESULT raw_GetThreadHandle(long* handle) override {
        return m_pReal->raw_GetThreadHandle(handle);
    }
    HRESULT raw_ExportMultimedia(BSTR entryXml, BSTR folder, IUnknown* termbase, BSTR name,
                                 BSTR* exported) override {
        return m_pReal->raw_ExportMultimedia(entryXml, folder, termbase, name, exported);
    }
    HRESULT raw_MergeConcept(BSTR mergeInfo, BSTR entryXml, BSTR pendingXml,
                             BSTR* merged) override {
        // Only the two entries are kept as texts; mergeInfo is passed on but left out of the
        // record.
        v_Record(m_nObject, "MergeConcept", {entryXml, pendingXml});
        return m_pReal->raw_MergeConcept(mergeInfo, entryXml, pendingXml, merged);
    }
    HRESULT raw_InitFilter(BSTR definition, BSTR source, BSTR target) override {
        v_Record(m_nObject, "InitFilter");
        return m_pReal->raw_InitFilter(definition, source, target);
    }

private:
    // Private, so that an object can end only through Release.
    ~SpyKernel() = default;

    LXC::ILxCommon* m_pReal;
    const int m_nObject;
    // Starts at one for the creator, the reference that CreateInstance gives up at its end.
    std::atomic<ULONG> m_nRefs{1};
};

class SpyFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (ppv == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == lxcom::uuidof<IClassFactory>()) {
            *ppv = static_cast<IClassFactory*>(this);
            // No AddRef is needed, as the factory's count is a constant.
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the process.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
        if (ppv == nullptr) {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        LXC::ILxCommon* pReal = nullptr;
        // The real object comes first: if it can't be made, no spy exists, no number is used up
        // and no "create" is recorded.
        const HRESULT hr = hr_CreateRealKernel(&pReal);
        if (FAILED(hr)) {
            return hr;
        }
        auto* pSpy = new SpyKernel(pReal);
        const HRESULT hrQuery = pSpy->QueryInterface(iid, ppv);
        // Drops the creator's reference. After a successful query the count has gone from 1 to 2
        // and back to 1, the caller's; after a failed one it reaches 0 and both the spy and the
        // real object are released.
        pSpy->Release();
        return hrQuery;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

SpyFactory g_coFactory;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                 LPVOID* ppv) {
    if (clsid != lxcom::uuidof<LXC::LxCommon>()) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_coFactory.QueryInterface(iid, ppv);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return S_FALSE;  // the record must outlive every object
}

// Hands out a copy, so the test can read it while calls go on. The vector crosses the module
// border, so test and module must be built with the same standard library.
__attribute__((visibility("default"))) void lx_spy_kernel_calls(std::vector<std::string>* pOut) {
    std::lock_guard lock(g_mtxCalls);
    *pOut = g_aCalls;
}

__attribute__((visibility("default"))) void lx_spy_kernel_clear() {
    std::lock_guard lock(g_mtxCalls);
    g_aCalls.clear();
}
}
