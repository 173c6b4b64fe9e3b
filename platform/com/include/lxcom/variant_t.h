// _variant_t: a VARIANT that owns its value. Conversions go through VariantChangeType and raise
// _com_error when the value cannot be converted.
#pragma once

#include "bstr_t.h"
#include "unknown.h"

class _variant_t : public tagVARIANT {
public:
    _variant_t() noexcept;
    _variant_t(const VARIANT& other);
    _variant_t(const VARIANT* other);
    _variant_t(const _variant_t& other);
    _variant_t(_variant_t&& other) noexcept;
    // Takes over other when copy is false (other becomes VT_EMPTY).
    _variant_t(VARIANT& other, bool copy);
    _variant_t(bool value) noexcept;
    // VT_I2, or VT_BOOL; any other type raises E_INVALIDARG.
    _variant_t(SHORT value, VARTYPE vt = VT_I2);
    // VT_I4, VT_ERROR or VT_BOOL; any other type raises E_INVALIDARG.
    _variant_t(LONG value, VARTYPE vt = VT_I4);
    // A 64-bit long in the 32-bit VT_I4 range (else DISP_E_OVERFLOW); vt as for LONG.
    _variant_t(long value, VARTYPE vt = VT_I4);
    _variant_t(long long value) noexcept;
    _variant_t(unsigned long long value) noexcept;
    _variant_t(CHAR value) noexcept;
    _variant_t(BYTE value) noexcept;
    _variant_t(USHORT value) noexcept;
    _variant_t(UINT value) noexcept;
    _variant_t(float value) noexcept;
    // VT_R8, or VT_DATE; any other type raises E_INVALIDARG.
    _variant_t(double value, VARTYPE vt = VT_R8);
    _variant_t(const OLECHAR* text);
    _variant_t(const char* utf8);
    _variant_t(const _bstr_t& text);
    _variant_t(IUnknown* object, bool addRef = true) noexcept;
    _variant_t(IDispatch* object, bool addRef = true) noexcept;
    ~_variant_t();

    _variant_t& operator=(const VARIANT& other);
    _variant_t& operator=(const _variant_t& other);
    _variant_t& operator=(_variant_t&& other) noexcept;

    void Clear();
    // Converts src (this variant when null) to vt and stores the result here.
    void ChangeType(VARTYPE vt, const _variant_t* src = nullptr);
    // Takes over other's value; other becomes VT_EMPTY.
    void Attach(VARIANT& other);
    // Hands the value to the caller; this variant becomes VT_EMPTY.
    VARIANT Detach() noexcept;
    VARIANT& GetVARIANT() noexcept { return *this; }
    // Clears the value and gives its address for an [out] argument.
    VARIANT* GetAddress();

    operator short() const;
    operator int() const;
    operator long() const;
    operator long long() const;
    operator BYTE() const;
    operator USHORT() const;
    operator UINT() const;
    operator float() const;
    operator double() const;
    operator bool() const;
    operator _bstr_t() const;
    // The object with no reference added (as the compiler's _variant_t does).
    operator IUnknown*() const;
    operator IDispatch*() const;

    friend bool operator==(const _variant_t& a, const _variant_t& b);
    friend bool operator!=(const _variant_t& a, const _variant_t& b) { return !(a == b); }

private:
    _variant_t converted(VARTYPE vt) const;
};
