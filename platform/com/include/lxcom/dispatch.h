// IDispatch driven by a table of members, for dual interfaces and event sinks.
//
//   class CThing : public lxcom::ObjectRoot, public lxcom::DispatchImpl<CThing, IThing> {
//   public:
//       static std::span<const lxcom::DispatchMember<CThing>> dispatch_members() {
//           static const lxcom::DispatchMember<CThing> members[] = {
//               {u"SetName", 6, DISPATCH_METHOD, 1,
//                [](CThing& self, lxcom::DispatchArgs& args, VARIANT*) {
//                    _bstr_t name;
//                    HRESULT hr = args.get_bstr(0, name);
//                    return FAILED(hr) ? hr : self.SetName(name);
//                }},
//           };
//           return members;
//       }
//   };
//
// GetIDsOfNames finds names without regard to case. Invoke checks the member, the call kind
// and the argument count, hands the arguments in declaration order (DISPPARAMS holds them in
// reverse), and turns a raised _com_error or a failed member into DISP_E_EXCEPTION with
// EXCEPINFO filled when the caller gave one.
#pragma once

#include <span>

#include "bstr_t.h"
#include "comptr.h"
#include "unknown.h"
#include "variant_t.h"

namespace lxcom {

class DispatchArgs {
public:
    DispatchArgs(DISPPARAMS* params, UINT* argErr) noexcept;

    UINT count() const noexcept { return m_count; }
    // The argument at index in declaration order (0 is the first parameter).
    const VARIANT& at(UINT index) const noexcept;

    // The argument converted to the wanted type (by-reference arguments are read through);
    // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with the caller's argument index set otherwise.
    HRESULT get_long(UINT index, LONG& out) const;
    HRESULT get_bstr(UINT index, _bstr_t& out) const;
    HRESULT get_variant(UINT index, _variant_t& out) const;
    // An object argument (VT_UNKNOWN or VT_DISPATCH); null stays null. VT_EMPTY reads as null.
    HRESULT get_unknown(UINT index, ComPtr<IUnknown>& out) const;

    // The place an [out] or [in, out] argument points at when it is VT_BYREF | vt, else null.
    void* ref(UINT index, VARTYPE vt) const noexcept;
    VARIANT_BOOL* bool_ref(UINT index) const noexcept {
        return static_cast<VARIANT_BOOL*>(ref(index, VT_BOOL));
    }
    LONG* long_ref(UINT index) const noexcept { return static_cast<LONG*>(ref(index, VT_I4)); }
    BSTR* bstr_ref(UINT index) const noexcept { return static_cast<BSTR*>(ref(index, VT_BSTR)); }
    VARIANT* variant_ref(UINT index) const noexcept {
        return static_cast<VARIANT*>(ref(index, VT_VARIANT));
    }

    // Records the argument at fault for the caller; answers hr.
    HRESULT fail(UINT index, HRESULT hr) const noexcept;

    // The argument converted to vt (what the typed getters build on).
    HRESULT convert(UINT index, VARTYPE vt, _variant_t& out) const;

private:
    DISPPARAMS* m_params;
    UINT* m_argErr;
    UINT m_count;
};

// Stores value as an invocation's result (when the caller wants one).
void put_result(VARIANT* result, _variant_t value) noexcept;

template <class T>
struct DispatchMember {
    const char16_t* name;
    DISPID dispid;
    WORD kinds;     // the DISPATCH_* kinds the member answers
    UINT argCount;  // positional arguments, without an [out, retval] result
    HRESULT (*invoke)(T& object, DispatchArgs& args, VARIANT* result);
};

namespace detail {
bool dispatch_name_equal(const char16_t* a, const char16_t* b) noexcept;
HRESULT dispatch_check(REFIID iid, WORD flags, WORD kinds, UINT argCount,
                       const DISPPARAMS* params) noexcept;
// Finishes an invocation: a failed member's HRESULT, or a raised error, becomes
// DISP_E_EXCEPTION with EXCEPINFO filled from the error.
HRESULT dispatch_failed(HRESULT hr, EXCEPINFO* excepInfo) noexcept;
HRESULT dispatch_raised(const _com_error* error, EXCEPINFO* excepInfo) noexcept;
}  // namespace detail

template <class T, class Interface = IDispatch>
class DispatchImpl : public Interface {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) {
            return E_POINTER;
        }
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) {
            *info = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                            DISPID* dispids) override {
        if (iid != IID_NULL) {
            return DISP_E_UNKNOWNINTERFACE;
        }
        if (!names || !dispids || count == 0) {
            return E_INVALIDARG;
        }
        HRESULT hr = DISP_E_UNKNOWNNAME;
        dispids[0] = DISPID_UNKNOWN;
        for (const DispatchMember<T>& member : T::dispatch_members()) {
            if (names[0] && detail::dispatch_name_equal(member.name, names[0])) {
                dispids[0] = member.dispid;
                hr = S_OK;
                break;
            }
        }
        // Parameter names are not known by name.
        for (UINT k = 1; k < count; ++k) {
            dispids[k] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID iid, LCID, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                     UINT* argErr) override {
        for (const DispatchMember<T>& member : T::dispatch_members()) {
            if (member.dispid != dispid) {
                continue;
            }
            HRESULT hr = detail::dispatch_check(iid, flags, member.kinds, member.argCount, params);
            if (FAILED(hr)) {
                return hr;
            }
            try {
                DispatchArgs args(params, argErr);
                hr = member.invoke(static_cast<T&>(*this), args, result);
                if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND ||
                    hr == DISP_E_OVERFLOW) {
                    return hr;  // the argument at fault is already recorded
                }
                return FAILED(hr) ? detail::dispatch_failed(hr, excepInfo) : hr;
            } catch (const _com_error& error) {
                return detail::dispatch_raised(&error, excepInfo);
            } catch (...) {
                return detail::dispatch_raised(nullptr, excepInfo);
            }
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

}  // namespace lxcom
