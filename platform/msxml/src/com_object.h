// A reference-counted object with a single interface, for the library's helper objects.
#pragma once

#include <atomic>

#include <lxcom/com.h>

namespace MSXML2::detail {

// Gives a class that implements a single interface its reference count and interface lookup. The
// count starts at one for the creator; attach passes that reference to a smart pointer without
// raising the count, and the Release that takes it to zero deletes the object, so instances have
// to come from new.
template <class Itf>
class ComObject : public Itf {
public:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == lxcom::uuidof<IUnknown>() || iid == lxcom::uuidof<Itf>()) {
            *object = static_cast<Itf*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        // fetch_sub returns the count before the decrement, hence the - 1. Acquire-release order
        // makes what other threads wrote before their own Release visible to the thread that
        // deletes.
        const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // A smart pointer that takes over the creation reference.
    static lxcom::ComPtr<Itf> attach(ComObject* object) {
        lxcom::ComPtr<Itf> result;
        result.Attach(object);
        return result;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

}  // namespace MSXML2::detail
