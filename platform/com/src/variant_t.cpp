/*
 * Gives a VARIANT the behaviour of an owning C++ value: constructors fill in the payload and its
 * tag, copies duplicate strings and add object references, moves empty their source, and the
 * destructor releases what is held. The work is done by the Variant functions, whose failures pass
 * through check to _com_issue_error; the code after such a call counts on it not returning. Typed
 * reads convert into a temporary variant, so the original keeps its type and value.
 */
#include <limits>

#include "bstr_copy.h"
#include "lxcom/issue_error.h"
#include "lxcom/utf.h"
#include "lxcom/variant_t.h"

namespace {

// Only failing codes are raised; other success codes such as S_FALSE pass.
void check(HRESULT hr) {
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }
}

// Matters where long has 64 bits and LONG has 32: 3000000000 is then reported as an overflow
// instead of being cut down to a wrong value.
LONG narrowed(long value) {
    if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) {
        _com_issue_error(DISP_E_OVERFLOW);
    }
    return static_cast<LONG>(value);
}

}  // namespace

using lxcom::detail::copy_of;
using lxcom::detail::length_of;

_variant_t::_variant_t() noexcept {
    VariantInit(this);
}

_variant_t::_variant_t(const VARIANT& other) {
    // Must come first: VariantCopy clears its destination and would otherwise act on a random tag.
    // The other constructors that copy need the same order.
    VariantInit(this);
    check(VariantCopy(this, &other));
}

_variant_t::_variant_t(const VARIANT* other) {
    VariantInit(this);
    if (!other) {
        _com_issue_error(E_POINTER);
    }
    check(VariantCopy(this, other));
}

// The cast selects the VARIANT constructor; without it this constructor would delegate to itself.
_variant_t::_variant_t(const _variant_t& other) : _variant_t(static_cast<const VARIANT&>(other)) {}

_variant_t::_variant_t(_variant_t&& other) noexcept : tagVARIANT(other) {
    // Both variants hold the same pointers at this point, so the source is emptied to keep its
    // destructor from freeing them too.
    VariantInit(&other);
}

// With copy false the contents are taken over, string or object included, and other is left empty.
_variant_t::_variant_t(VARIANT& other, bool copy) {
    VariantInit(this);
    if (copy) {
        check(VariantCopy(this, &other));
    } else {
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
}

_variant_t::_variant_t(bool value) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The tag is set only once type is accepted, so it always matches the field that was written. Any
// nonzero value becomes VARIANT_TRUE.
_variant_t::_variant_t(SHORT value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_I2) {
        iVal = value;
    } else if (type == VT_BOOL) {
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        _com_issue_error(E_INVALIDARG);
    }
    vt = type;
}

_variant_t::_variant_t(LONG value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_I4) {
        lVal = value;
    } else if (type == VT_ERROR) {
        scode = value;
    } else if (type == VT_BOOL) {
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        _com_issue_error(E_INVALIDARG);
    }
    vt = type;
}

// The range is checked before the type, so a value that does not fit is an overflow even when type
// is also invalid.
_variant_t::_variant_t(long value, VARTYPE type) : _variant_t(narrowed(value), type) {}

_variant_t::_variant_t(long long value) noexcept {
    VariantInit(this);
    vt = VT_I8;
    llVal = value;
}

_variant_t::_variant_t(unsigned long long value) noexcept {
    VariantInit(this);
    vt = VT_UI8;
    ullVal = value;
}

_variant_t::_variant_t(CHAR value) noexcept {
    VariantInit(this);
    vt = VT_I1;
    cVal = value;
}

_variant_t::_variant_t(BYTE value) noexcept {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

_variant_t::_variant_t(USHORT value) noexcept {
    VariantInit(this);
    vt = VT_UI2;
    uiVal = value;
}

_variant_t::_variant_t(UINT value) noexcept {
    VariantInit(this);
    vt = VT_UI4;
    ulVal = value;
}

_variant_t::_variant_t(float value) noexcept {
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE type) {
    VariantInit(this);
    if (type != VT_R8 && type != VT_DATE) {
        _com_issue_error(E_INVALIDARG);
    }
    vt = type;
    dblVal = value;
}

// Null text still gives a VT_BSTR, with a null string, and not an empty variant.
_variant_t::_variant_t(const OLECHAR* text) {
    VariantInit(this);
    bstrVal = text ? copy_of(text, length_of(text)) : nullptr;
    vt = VT_BSTR;
}

_variant_t::_variant_t(const char* utf8) {
    VariantInit(this);
    if (utf8) {
        // Malformed UTF-8 does not fail: to_utf16 puts U+FFFD in its place.
        const std::u16string wide = lxcom::to_utf16(utf8);
        bstrVal = copy_of(wide.data(), static_cast<UINT>(wide.size()));
    }
    vt = VT_BSTR;
}

_variant_t::_variant_t(const _bstr_t& text) {
    VariantInit(this);
    bstrVal = text.copy();
    vt = VT_BSTR;
}

// With addRef false the caller hands over a reference it already holds. Either way the destructor
// releases one.
_variant_t::_variant_t(IUnknown* object, bool addRef) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object && addRef) {
        object->AddRef();
    }
}

_variant_t::_variant_t(IDispatch* object, bool addRef) noexcept {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object && addRef) {
        object->AddRef();
    }
}

_variant_t::~_variant_t() {
    // The result can be ignored, since VariantClear fails only for a null pointer.
    VariantClear(this);
}

_variant_t& _variant_t::operator=(const VARIANT& other) {
    // Self-assignment is harmless because VariantCopy returns at once when both addresses are
    // equal.
    check(VariantCopy(this, &other));
    return *this;
}

_variant_t& _variant_t::operator=(const _variant_t& other) {
    check(VariantCopy(this, &other));
    return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& other) noexcept {
    // Without this test, moving a variant onto itself would clear its value.
    if (this != &other) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

void _variant_t::Clear() {
    check(VariantClear(this));
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* src) {
    // Without src the variant is converted in place, and a failure leaves it unchanged. The flags
    // are 0, so a boolean turns into the text "-1" or "0" and not into a word.
    check(VariantChangeType(this, src ? src : this, 0, type));
}

// Takes over the contents without copying them. The old value is released first, and other is
// emptied so that there is one owner.
void _variant_t::Attach(VARIANT& other) {
    check(VariantClear(this));
    static_cast<VARIANT&>(*this) = other;
    VariantInit(&other);
}

// The caller becomes the owner and must pass the result to VariantClear.
VARIANT _variant_t::Detach() noexcept {
    VARIANT value = *this;
    VariantInit(this);
    return value;
}

VARIANT* _variant_t::GetAddress() {
    // Empties the variant first, so that a function writing through the pointer does not overwrite
    // a string or object still owned here.
    Clear();
    return this;
}

// The result owns its value, and its destructor frees it once the operators below have read their
// field.
_variant_t _variant_t::converted(VARTYPE type) const {
    _variant_t result;
    if (vt == type) {
        result = *this;
    } else {
        result.ChangeType(type, this);
    }
    return result;
}

_variant_t::operator short() const {
    // Conversion follows the VariantChangeType rules: a double 2.5 reads as 2, and 70000 raises
    // DISP_E_OVERFLOW.
    return converted(VT_I2).iVal;
}
_variant_t::operator int() const {
    return converted(VT_I4).lVal;
}
_variant_t::operator long() const {
    // Goes through VT_I4, so a value beyond 32 bits is an overflow even where long is wider.
    return converted(VT_I4).lVal;
}
_variant_t::operator long long() const {
    return converted(VT_I8).llVal;
}
_variant_t::operator BYTE() const {
    return converted(VT_UI1).bVal;
}
_variant_t::operator USHORT() const {
    return converted(VT_UI2).uiVal;
}
_variant_t::operator UINT() const {
    return converted(VT_UI4).ulVal;
}
_variant_t::operator float() const {
    return converted(VT_R4).fltVal;
}
_variant_t::operator double() const {
    return converted(VT_R8).dblVal;
}
_variant_t::operator bool() const {
    return converted(VT_BOOL).boolVal != VARIANT_FALSE;
}
_variant_t::operator _bstr_t() const {
    return _bstr_t(*this);
}

_variant_t::operator IUnknown*() const {
    _variant_t object = converted(VT_UNKNOWN);
    return object.punkVal;  // the object stays alive through this variant's own reference
}

_variant_t::operator IDispatch*() const {
    if (vt == VT_DISPATCH) {
        // The pointer is borrowed: no reference is added for the caller.
        return pdispVal;
    }
    _variant_t object = converted(VT_DISPATCH);
    return object.pdispVal;
}

// Nothing is converted, so a VT_I2 of 1 and a VT_I4 of 1 are unequal.
bool operator==(const _variant_t& a, const _variant_t& b) {
    if (a.vt != b.vt) {
        return false;
    }
    switch (a.vt) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_BSTR:
            // Passing true makes the temporaries copy the strings; otherwise they would free
            // strings that the variants still own.
            return _bstr_t(a.bstrVal, true) == _bstr_t(b.bstrVal, true);
        case VT_I1:
        case VT_UI1:
            // The tags are already known to be equal, so comparing the raw bits as one type serves
            // signed and unsigned alike.
            return a.bVal == b.bVal;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return a.iVal == b.iVal;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
            return a.lVal == b.lVal;
        case VT_R4:
            return a.fltVal == b.fltVal;
        case VT_R8:
        case VT_DATE:
            // Compared as numbers, so NaN differs even from itself.
            return a.dblVal == b.dblVal;
        default:
            // Compares the raw payload, which for objects means the same pointer, not equal
            // contents.
            return a.llVal == b.llVal;
    }
}
