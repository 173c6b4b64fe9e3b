// Helpers for implementing COM objects: an interface map, reference counting with support for
// aggregation, and a per-module count of live objects and server locks.
//
//   class CThing : public lxcom::ObjectRoot, public IThing, public ISupportErrorInfo {
//   public:
//       static std::span<const lxcom::InterfaceEntry> interface_map() {
//           static const lxcom::InterfaceEntry map[] = {
//               lxcom::interface_entry<CThing, IThing>(),
//               lxcom::interface_entry<CThing, IDispatch, IThing>(),  // IDispatch through IThing
//               lxcom::interface_entry<CThing, ISupportErrorInfo>(),
//           };
//           return map;
//       }
//       ...the methods of IThing...
//   };
//   lxcom::Object<CThing>::create(outer, iid, &out);  // or create_instance(&object)
//
// CThing leaves QueryInterface, AddRef and Release to Object<CThing>, which delegates them to
// the outer object when aggregated. IUnknown always answers with the object's own identity.
#pragma once

#include <atomic>
#include <new>
#include <span>
#include <utility>

#include "unknown.h"

namespace lxcom {

struct InterfaceEntry {
    const IID* iid;
    void* (*cast)(void* object);  // object is the implementation class
};

// Answers Interface (or iid) with the object's Via base, for interfaces reached through more
// than one base (IDispatch through a dual interface).
template <class Class, class Interface, class Via = Interface>
InterfaceEntry interface_entry(const IID& iid = uuidof<Interface>()) noexcept {
    return {&iid, [](void* object) -> void* {
                return static_cast<Interface*>(static_cast<Via*>(static_cast<Class*>(object)));
            }};
}

// Counts the live objects and server locks of one module, for its DllCanUnloadNow.
class LockCount {
public:
    void lock() noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
    void unlock() noexcept { m_count.fetch_sub(1, std::memory_order_acq_rel); }
    long count() const noexcept { return m_count.load(std::memory_order_acquire); }

private:
    std::atomic<long> m_count{0};
};

template <class T>
class Object;

// Base of an implementation class. The hooks below may be hidden by the class.
class ObjectRoot {
public:
    // Runs after construction, with the object holding one reference; a failure ends creation.
    HRESULT FinalConstruct() { return S_OK; }
    // Runs when the last reference goes, before the destructor.
    void FinalRelease() {}
    // The module's count that every live object and server lock of this class holds.
    static LockCount* lock_count() { return nullptr; }

protected:
    ObjectRoot() = default;
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // The outer object when aggregated, else the object's own IUnknown. Valid from
    // FinalConstruct on.
    IUnknown* GetControllingUnknown() const noexcept { return m_controlling; }
    bool IsAggregated() const noexcept { return m_aggregated; }

private:
    template <class T>
    friend class Object;

    IUnknown* m_controlling = nullptr;
    bool m_aggregated = false;
};

HRESULT query_interface_map(void* object, std::span<const InterfaceEntry> map, REFIID iid,
                            void** out, IUnknown* controlling) noexcept;

// The creatable form of an implementation class T.
template <class T>
class Object final : public T {
public:
    // Creates an object; with outer it is aggregated and iid must be IID_IUnknown.
    template <class... Args>
    static HRESULT create(IUnknown* outer, REFIID iid, void** out, Args&&... args) noexcept {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        if (outer && iid != IID_IUnknown) {
            return CLASS_E_NOAGGREGATION;
        }
        Object* object = nullptr;
        HRESULT hr = construct(outer, object, std::forward<Args>(args)...);
        if (FAILED(hr)) {
            return hr;
        }
        hr = object->m_inner.QueryInterface(iid, out);
        object->m_inner.Release();
        return hr;
    }
    // Creates a stand-alone object and hands it out with one reference, for code that needs
    // the implementation itself.
    template <class... Args>
    static HRESULT create_instance(Object** out, Args&&... args) noexcept {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        return construct(nullptr, *out, std::forward<Args>(args)...);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return this->m_controlling->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return this->m_controlling->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return this->m_controlling->Release(); }

private:
    // The object's own IUnknown: it holds the reference count and answers the map.
    class Inner final : public IUnknown {
    public:
        explicit Inner(Object* self) : m_self(self) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
            if (!out) {
                return E_POINTER;
            }
            if (iid == IID_IUnknown) {
                *out = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            return query_interface_map(static_cast<T*>(m_self), T::interface_map(), iid, out,
                                       m_self->m_controlling);
        }
        ULONG STDMETHODCALLTYPE AddRef() override {
            return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
        }
        ULONG STDMETHODCALLTYPE Release() override {
            const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
            if (left == 0) {
                // Guards against the object's own AddRef/Release pairs while it ends.
                m_refs.store(1, std::memory_order_relaxed);
                m_self->FinalRelease();
                delete m_self;
            }
            return left;
        }

    private:
        Object* m_self;
        std::atomic<ULONG> m_refs{1};
    };

    template <class... Args>
    explicit Object(IUnknown* outer, Args&&... args)
        : T(std::forward<Args>(args)...), m_inner(this) {
        this->m_controlling = outer ? outer : static_cast<IUnknown*>(&m_inner);
        this->m_aggregated = outer != nullptr;
        if (LockCount* count = T::lock_count()) {
            count->lock();
        }
    }
    ~Object() {
        if (LockCount* count = T::lock_count()) {
            count->unlock();
        }
    }

    template <class... Args>
    static HRESULT construct(IUnknown* outer, Object*& object, Args&&... args) noexcept {
        try {
            object = new Object(outer, std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
        HRESULT hr = E_FAIL;
        try {
            hr = object->FinalConstruct();
        } catch (...) {
            hr = E_FAIL;
        }
        if (FAILED(hr)) {
            object->m_inner.Release();
            object = nullptr;
        }
        return hr;
    }

    Inner m_inner;
};

}  // namespace lxcom
