// Per-thread error information and the error object that CreateErrorInfo makes.
#include <atomic>
#include <new>

#include "lxcom/bstr.h"
#include "lxcom/errorinfo.h"

namespace {

// Keeps one error object per thread and supplies the standard object to put there. A caller makes
// an object with CreateErrorInfo, fills it through ICreateErrorInfo, queries it for IErrorInfo and
// hands that to SetErrorInfo. The thread's slot owns one reference, which GetErrorInfo passes on
// to its caller, leaving the slot empty. The reference count is atomic, but the text fields have
// no lock.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        // Both bases carry an IUnknown of their own, so IUnknown is always answered through
        // IErrorInfo; COM compares these pointers to tell whether two interfaces belong to one
        // object.
        if (iid == IID_IUnknown || iid == lxcom::uuidof<IErrorInfo>()) {
            *object = static_cast<IErrorInfo*>(this);
        } else if (iid == lxcom::uuidof<ICreateErrorInfo>()) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied to a local because the member no longer exists after delete this.
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
        if (!guid) {
            return E_INVALIDARG;
        }
        *guid = m_guid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* text) override { return give(m_source, text); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* text) override {
        return give(m_description, text);
    }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* text) override { return give(m_helpFile, text); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* context) override {
        if (!context) {
            return E_INVALIDARG;
        }
        *context = m_helpContext;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
        m_guid = guid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR text) override { return take(m_source, text); }
    HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR text) override {
        return take(m_description, text);
    }
    HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR text) override { return take(m_helpFile, text); }
    HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD context) override {
        m_helpContext = context;
        return S_OK;
    }

private:
    // Private, so that the object can end only through Release and cannot be placed on the stack.
    ~ErrorObject() {
        SysFreeString(m_source);
        SysFreeString(m_description);
        SysFreeString(m_helpFile);
    }
    // Hands out a fresh copy that the caller frees. A field that was never set gives a null string
    // with S_OK, so null means failure only together with E_OUTOFMEMORY. SysStringLen supplies the
    // length, which keeps embedded nulls.
    static HRESULT give(BSTR field, BSTR* out) {
        if (!out) {
            return E_INVALIDARG;
        }
        *out = field ? SysAllocStringLen(field, SysStringLen(field)) : nullptr;
        return field && !*out ? E_OUTOFMEMORY : S_OK;
    }
    // SysReAllocString frees the old string and stores a copy of the new one, so a setter may be
    // called repeatedly and the caller keeps its own text.
    static HRESULT take(BSTR& field, LPOLESTR text) {
        return SysReAllocString(&field, text) ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1: this is the reference that CreateErrorInfo gives to its caller.
    std::atomic<ULONG> m_refs{1};
    GUID m_guid = GUID_NULL;
    BSTR m_source = nullptr;
    BSTR m_description = nullptr;
    BSTR m_helpFile = nullptr;
    DWORD m_helpContext = 0;
};

// Holds the thread's error object and releases it when the thread ends.
struct ThreadErrorSlot {
    IErrorInfo* info = nullptr;
    ~ThreadErrorSlot() {
        if (info) {
            info->Release();
        }
    }
};

// Built on the thread's first use and destroyed at its end, so no lock is needed around the slot.
ThreadErrorSlot& thread_slot() {
    thread_local ThreadErrorSlot slot;
    return slot;
}

}  // namespace

extern "C" {

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
    ThreadErrorSlot& slot = thread_slot();
    // The new object is referenced before the old one is released. Setting the object that is
    // already in the slot thus goes from 1 to 2 and back to 1; the other order would destroy it at
    // 0. A null argument just clears the slot.
    if (info) {
        info->AddRef();
    }
    IErrorInfo* previous = slot.info;
    // The slot is updated before the old object is released, since that release may run code that
    // uses the slot again.
    slot.info = info;
    if (previous) {
        previous->Release();
    }
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info) {
    if (!info) {
        return E_INVALIDARG;
    }
    ThreadErrorSlot& slot = thread_slot();
    *info = slot.info;
    // The slot's reference moves to the caller, hence no AddRef. A second call in a row gives null
    // and S_FALSE.
    slot.info = nullptr;
    return *info ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
    if (!info) {
        return E_INVALIDARG;
    }
    *info = new (std::nothrow) ErrorObject;
    return *info ? S_OK : E_OUTOFMEMORY;
}

}  // extern "C"
