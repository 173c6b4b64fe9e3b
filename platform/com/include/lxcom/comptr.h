// ComPtr: a typed smart pointer to an interface, with the behaviour of the compiler's
// _com_ptr_t: construction from another interface queries for this one, calls through an empty
// pointer raise _com_error(E_POINTER).
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "com_error.h"
#include "runtime.h"
#include "utf.h"
#include "variant.h"

namespace lxcom {

template <class I>
class ComPtr {
public:
    using Interface = I;

    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    ComPtr(I* p) noexcept : m_p(p) { add_ref(); }
    ComPtr(I* p, bool addRef) noexcept : m_p(p) {
        if (addRef) {
            add_ref();
        }
    }
    ComPtr(const ComPtr& other) noexcept : m_p(other.m_p) { add_ref(); }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    // Another interface: queried for I; empty when the object does not support it.
    template <class Q, class = std::enable_if_t<!std::is_same_v<Q, I>>>
    ComPtr(Q* p) noexcept {
        query_from(p);
    }
    template <class Q, class = std::enable_if_t<!std::is_same_v<Q, I>>>
    ComPtr(const ComPtr<Q>& other) noexcept {
        query_from(other.GetInterfacePtr());
    }
    // An object held in a variant (VT_UNKNOWN or VT_DISPATCH, also by reference).
    explicit ComPtr(const VARIANT& value) noexcept {
        VARTYPE vt = value.vt;
        IUnknown* object = nullptr;
        if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            object = vt == VT_UNKNOWN ? value.punkVal : static_cast<IUnknown*>(value.pdispVal);
        } else if (vt == (VT_BYREF | VT_UNKNOWN) && value.ppunkVal) {
            object = *value.ppunkVal;
        } else if (vt == (VT_BYREF | VT_DISPATCH) && value.ppdispVal) {
            object = *value.ppdispVal;
        }
        query_from(object);
    }
    ~ComPtr() { release(); }

    ComPtr& operator=(const ComPtr& other) noexcept {
        if (m_p != other.m_p) {
            ComPtr(other).swap(*this);
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != std::addressof(other)) {
            ComPtr(std::move(other)).swap(*this);
        }
        return *this;
    }
    ComPtr& operator=(I* p) noexcept {
        if (m_p != p) {
            ComPtr(p).swap(*this);
        }
        return *this;
    }
    template <class Q, class = std::enable_if_t<!std::is_same_v<Q, I>>>
    ComPtr& operator=(Q* p) noexcept {
        ComPtr(p).swap(*this);
        return *this;
    }
    template <class Q, class = std::enable_if_t<!std::is_same_v<Q, I>>>
    ComPtr& operator=(const ComPtr<Q>& other) noexcept {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        release();
        return *this;
    }

    void swap(ComPtr& other) noexcept { std::swap(m_p, other.m_p); }

    // Takes over p's reference (or adds one when addRef is true).
    void Attach(I* p, bool addRef = false) noexcept {
        release();
        m_p = p;
        if (addRef) {
            add_ref();
        }
    }
    // Hands the reference to the caller.
    I* Detach() noexcept { return std::exchange(m_p, nullptr); }

    I* GetInterfacePtr() const noexcept { return m_p; }
    I*& GetInterfacePtr() noexcept { return m_p; }
    operator I*() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool operator!() const noexcept { return m_p == nullptr; }

    I* operator->() const {
        if (!m_p) {
            _com_issue_error(E_POINTER);
        }
        return m_p;
    }
    I& operator*() const {
        if (!m_p) {
            _com_issue_error(E_POINTER);
        }
        return *m_p;
    }
    // Releases the current interface and gives the slot for an [out] argument.
    I** operator&() noexcept {
        release();
        return &m_p;
    }

    // Releases the held reference; nothing happens when the pointer is empty.
    void Release() noexcept { release(); }
    void AddRef() {
        if (!m_p) {
            _com_issue_error(E_POINTER);
        }
        m_p->AddRef();
    }

    HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer = nullptr,
                           DWORD context = CLSCTX_ALL) noexcept {
        release();
        if (!outer) {
            return CoCreateInstance(clsid, nullptr, context, uuidof<I>(),
                                    reinterpret_cast<void**>(&m_p));
        }
        // An aggregated object can only be created for its controlling IUnknown.
        IUnknown* inner = nullptr;
        HRESULT hr = CoCreateInstance(clsid, outer, context, uuidof<IUnknown>(),
                                      reinterpret_cast<void**>(&inner));
        if (FAILED(hr)) {
            return hr;
        }
        hr = inner->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&m_p));
        inner->Release();
        return hr;
    }
    // A ProgID, or a class identifier in its "{...}" form.
    HRESULT CreateInstance(const OLECHAR* progId, IUnknown* outer = nullptr,
                           DWORD context = CLSCTX_ALL) noexcept {
        if (!progId) {
            return E_INVALIDARG;
        }
        CLSID clsid{};
        HRESULT hr =
            progId[0] == u'{' ? CLSIDFromString(progId, &clsid) : CLSIDFromProgID(progId, &clsid);
        if (FAILED(hr)) {
            return hr;
        }
        return CreateInstance(clsid, outer, context);
    }
    HRESULT CreateInstance(const char* progId, IUnknown* outer = nullptr,
                           DWORD context = CLSCTX_ALL) noexcept {
        if (!progId) {
            return E_INVALIDARG;
        }
        try {
            return CreateInstance(to_utf16(progId).c_str(), outer, context);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    template <class T>
    HRESULT QueryInterface(REFIID iid, T** out) const noexcept {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        if (!m_p) {
            return E_POINTER;
        }
        return m_p->QueryInterface(iid, reinterpret_cast<void**>(out));
    }
    template <class T>
    HRESULT QueryInterface(REFIID iid, T*& out) const noexcept {
        return QueryInterface(iid, &out);
    }

    // Identity comparison: two pointers are equal when they reach the same object.
    template <class Q>
    bool operator==(Q* p) const noexcept {
        return same_object(m_p, p);
    }
    template <class Q>
    bool operator==(const ComPtr<Q>& other) const noexcept {
        return same_object(m_p, other.GetInterfacePtr());
    }
    bool operator==(std::nullptr_t) const noexcept { return m_p == nullptr; }
    template <class Q>
    bool operator!=(const Q& other) const noexcept {
        return !(*this == other);
    }

private:
    void add_ref() noexcept {
        if (m_p) {
            m_p->AddRef();
        }
    }
    void release() noexcept {
        if (I* p = std::exchange(m_p, nullptr)) {
            p->Release();
        }
    }
    template <class Q>
    void query_from(Q* p) noexcept {
        release();
        if (p) {
            p->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&m_p));
        }
    }
    template <class Q>
    static bool same_object(I* a, Q* b) noexcept {
        if (static_cast<const void*>(a) == static_cast<const void*>(b)) {
            return true;
        }
        if (!a || !b) {
            return false;
        }
        IUnknown* ua = nullptr;
        IUnknown* ub = nullptr;
        a->QueryInterface(uuidof<IUnknown>(), reinterpret_cast<void**>(&ua));
        b->QueryInterface(uuidof<IUnknown>(), reinterpret_cast<void**>(&ub));
        const bool same = ua && ua == ub;
        if (ua) {
            ua->Release();
        }
        if (ub) {
            ub->Release();
        }
        return same;
    }

    I* m_p = nullptr;
};

}  // namespace lxcom

#define LXCOM_SMARTPTR_TYPEDEF(Interface) using Interface##Ptr = ::lxcom::ComPtr<Interface>
