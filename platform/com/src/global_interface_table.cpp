// The global interface table. Every thread of the process shares one address space and the
// objects accept calls from any thread, so an entry simply holds a reference to the interface;
// each thread that asks for it gets its own reference.
#include "global_interface_table.h"

#include <mutex>
#include <unordered_map>

namespace lxcom::detail {

namespace {

class GlobalInterfaceTable final : public IGlobalInterfaceTable {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == uuidof<IGlobalInterfaceTable>()) {
            *object = static_cast<IGlobalInterfaceTable*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The table lives as long as the process.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE RegisterInterfaceInGlobal(IUnknown* object, REFIID iid,
                                                        DWORD* cookie) override {
        if (!cookie) {
            return E_INVALIDARG;
        }
        *cookie = 0;
        if (!object) {
            return E_INVALIDARG;
        }
        IUnknown* held = nullptr;
        const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&held));
        if (FAILED(hr) || !held) {
            return FAILED(hr) ? hr : E_NOINTERFACE;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        do {
            *cookie = m_next++;
        } while (*cookie == 0 || m_entries.count(*cookie));
        m_entries.emplace(*cookie, held);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE RevokeInterfaceFromGlobal(DWORD cookie) override {
        IUnknown* held = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto it = m_entries.find(cookie);
            if (it == m_entries.end()) {
                return E_INVALIDARG;
            }
            held = it->second;
            m_entries.erase(it);
        }
        held->Release();  // outside the lock: the object's destructor may use the table
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetInterfaceFromGlobal(DWORD cookie, REFIID iid,
                                                     void** object) override {
        if (!object) {
            return E_INVALIDARG;
        }
        *object = nullptr;
        IUnknown* held = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto it = m_entries.find(cookie);
            if (it == m_entries.end()) {
                return E_INVALIDARG;
            }
            held = it->second;
            held->AddRef();
        }
        const HRESULT hr = held->QueryInterface(iid, object);
        held->Release();
        return hr;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<DWORD, IUnknown*> m_entries;
    DWORD m_next = 1;
};

}  // namespace

IGlobalInterfaceTable& global_interface_table() {
    // Never destroyed: entries may be revoked from static destructors of other libraries.
    static auto* table = new GlobalInterfaceTable;
    return *table;
}

}  // namespace lxcom::detail
