// A class factory for an implementation class, and the lookup that DllGetClassObject makes.
//
//   STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
//       static const lxcom::ClassEntry classes[] = {lxcom::class_entry<CThing>()};
//       return lxcom::get_class_object(classes, clsid, iid, out);
//   }
//
// The class's identifier comes from LXCOM_DEFINE_CLSID(CThing, "{...}").
#pragma once

#include <span>

#include "interfaces.h"
#include "object.h"

namespace lxcom {

// Makes objects of T on request and counts its own references. With construction and destruction
// private, create is the only way to get a factory and Release the way it ends.
template <class T>
class ClassFactory final : public IClassFactory {
public:
    static HRESULT create(REFIID iid, void** out) noexcept {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        auto* factory = new (std::nothrow) ClassFactory;
        if (!factory) {
            return E_OUTOFMEMORY;
        }
        // The new factory starts with one reference. QueryInterface adds the caller's, then
        // Release drops the first: 1, 2, 1 on success. For an unsupported iid it goes from 1 to 0,
        // which deletes the factory.
        const HRESULT hr = factory->QueryInterface(iid, out);
        factory->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == uuidof<IClassFactory>()) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The acq_rel order makes other threads' earlier work on the factory visible before the
        // delete. The count is returned from a local because the members are gone by then.
        const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        return Object<T>::create(outer, iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // A class without a lock count ignores the call and still answers S_OK. Otherwise each
        // lock needs its matching unlock.
        if (LockCount* count = T::lock_count()) {
            if (lock) {
                count->lock();
            } else {
                count->unlock();
            }
        }
        return S_OK;
    }

private:
    ClassFactory() = default;
    ~ClassFactory() = default;
    std::atomic<ULONG> m_refs{1};
};

// Pairs a class identifier with the function that makes its factory, so that classes of different
// types fit in one list.
struct ClassEntry {
    const CLSID* clsid;
    HRESULT (*get_class_object)(REFIID iid, void** out);
};

template <class T>
ClassEntry class_entry() noexcept {
    // Keeps the identifier's address, not a copy of it.
    return {&uuidof<T>(), &ClassFactory<T>::create};
}

// The class object for clsid; CLASS_E_CLASSNOTAVAILABLE for a class not in the list.
inline HRESULT get_class_object(std::span<const ClassEntry> classes, REFCLSID clsid, REFIID iid,
                                void** out) noexcept {
    if (!out) {
        return E_POINTER;
    }
    *out = nullptr;
    // The first entry with the identifier decides, and its result is passed on unchanged, an
    // E_NOINTERFACE included.
    for (const ClassEntry& entry : classes) {
        if (*entry.clsid == clsid) {
            return entry.get_class_object(iid, out);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace lxcom
