// A module with one creatable class, built on the object helpers, registered and created
// through the registry as a real module would be.
#include <string>

#include "test_widget.h"

namespace {

// Shared by the whole module: the class hands its address to the object helpers through
// lock_count, and DllCanUnloadNow reads it to decide whether the library may go.
lxcom::LockCount g_locks;

class CTestWidget : public lxcom::ObjectRoot,
                    public lxcom::DispatchImpl<CTestWidget, ITestWidget>,
                    public lxcom::SupportErrorInfoImpl<ITestWidget>,
                    public lxcom::ConnectionPointContainerImpl<CTestWidget, ITestWidgetEvents>,
                    public lxcom::ConnectionPointImpl<CTestWidget, ITestWidgetEvents> {
public:
    static lxcom::LockCount* lock_count() { return &g_locks; }

    // The table is static because the span only points at it; a local array would be gone when the
    // caller reads the rows. IDispatch is listed through ITestWidget, the dual interface that
    // dispatch_members serves.
    static std::span<const lxcom::InterfaceEntry> interface_map() {
        static const lxcom::InterfaceEntry map[] = {
            lxcom::interface_entry<CTestWidget, ITestWidget>(),
            lxcom::interface_entry<CTestWidget, IDispatch, ITestWidget>(),
            lxcom::interface_entry<CTestWidget, ISupportErrorInfo>(),
            lxcom::interface_entry<CTestWidget, IConnectionPointContainer>(),
        };
        return map;
    }

    // A row holds the name, the dispatch id, the accepted call kinds, the argument count and the
    // code to run. SetName takes one argument, the other two none. Ping has no row, so this table
    // offers no late-bound way to it.
    static std::span<const lxcom::DispatchMember<CTestWidget>> dispatch_members() {
        static const lxcom::DispatchMember<CTestWidget> members[] = {
            {u"SetName", 1, DISPATCH_METHOD, 1,
             [](CTestWidget& self, lxcom::DispatchArgs& args, VARIANT*) {
                 _bstr_t name;
                 // An argument that can't be read as text ends the call with its own error before
                 // SetName runs, so the stored name stays as it was.
                 const HRESULT hr = args.get_bstr(0, name);
                 return FAILED(hr) ? hr : self.SetName(name);
             }},
            {u"GetName", 2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0,
             [](CTestWidget& self, lxcom::DispatchArgs&, VARIANT* result) {
                 BSTR name = nullptr;
                 const HRESULT hr = self.GetName(&name);
                 // Passing false makes the _bstr_t take over the string that GetName allocated
                 // instead of copying it, so the temporary frees it. With true the original would
                 // leak.
                 lxcom::put_result(result, _variant_t(_bstr_t(name, false)));
                 return hr;
             }},
            {u"Refuse", 3, DISPATCH_METHOD, 0,
             [](CTestWidget& self, lxcom::DispatchArgs&, VARIANT*) { return self.Refuse(); }},
        };
        return members;
    }

    HRESULT STDMETHODCALLTYPE SetName(BSTR name) override {
        // Passing true copies the text, so the caller keeps ownership of its own BSTR.
        m_name = _bstr_t(name, true);
        return S_OK;
    }
    // Returns a fresh string that the caller must free. Allocating by length rather than up to a
    // terminator keeps zeros embedded in the name.
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override {
        if (!name)
            return E_POINTER;
        *name = SysAllocStringLen(m_name, m_name.length());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Refuse() override {
        return lxcom::set_error_info(E_FAIL, u"widget refused", lxcom::uuidof<ITestWidget>(),
                                     u"TestWidget");
    }
    // Calls the connected sinks one after another in slot order. They share one cancel flag by
    // reference, so a later sink sees what an earlier one wrote and may overwrite it. With no
    // sinks the answer is VARIANT_FALSE.
    HRESULT STDMETHODCALLTYPE Ping(LONG value, VARIANT_BOOL* cancelled) override {
        if (!cancelled)
            return E_POINTER;
        VARIANT_BOOL cancel = VARIANT_FALSE;
        for (std::size_t slot = 0; slot < sink_slots(); ++slot) {
            // The smart pointer holds the sink for the length of the call. An empty slot gives a
            // null pointer and is skipped.
            IDispatchPtr sink(sink_at(slot));
            if (!sink)
                continue;
            VARIANTARG args[2];
            args[0].vt = VT_BYREF | VT_BOOL;  // reverse order: the last parameter first
            args[0].pboolVal = &cancel;
            args[1].vt = VT_I4;
            args[1].lVal = value;
            DISPPARAMS params{args, nullptr, 2, 0};
            // The result is not looked at, so a sink that fails does not keep the following ones
            // from being called.
            sink->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                         nullptr, nullptr);
        }
        *cancelled = cancel;
        return S_OK;
    }

private:
    _bstr_t m_name;
};

// NoRemove protects the CLSID key, which other classes share, when the script is undone;
// ForceRemove clears the widget's own key before it is written. MODULE is filled in by run_script.
const char kScript[] = R"(
HKCR
{
    LxCom.TestWidget = s 'Test Widget'
    {
        CLSID = s '{3E0B9A51-6C2D-4F8E-A1B3-0C4D5E6F7A03}'
    }
    NoRemove CLSID
    {
        ForceRemove {3e0b9a51-6c2d-4f8e-a1b3-0c4d5e6f7a03} = s 'Test Widget'
        {
            ProgID = s 'LxCom.TestWidget'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
    }
}
)";

// The address of this function lies inside this library, so module_path finds the library's own
// file and not the program that loaded it. The replacement must be added before the script runs,
// since the script refers to it.
HRESULT run_script(bool registering) {
    lxcom::Registrar registrar;
    registrar.AddReplacement(u"MODULE", lxcom::module_path(reinterpret_cast<void*>(&run_script)));
    return registering ? registrar.StringRegister(std::string_view(kScript))
                       : registrar.StringUnregister(std::string_view(kScript));
}

// Must stay equal to the class id that kScript writes in two places, or a lookup through the
// registry would ask DllGetClassObject for a class it does not list.
LXCOM_DEFINE_CLSID(CTestWidget, "{3E0B9A51-6C2D-4F8E-A1B3-0C4D5E6F7A03}")

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    static const lxcom::ClassEntry classes[] = {lxcom::class_entry<CTestWidget>()};
    return lxcom::get_class_object(classes, clsid, iid, out);
}

STDAPI DllCanUnloadNow() {
    return g_locks.count() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
    return run_script(true);
}

STDAPI DllUnregisterServer() {
    return run_script(false);
}
