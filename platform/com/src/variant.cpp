// VARIANT lifetime and type conversion.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "lxcom/bstr.h"
#include "lxcom/unknown.h"

// Byte count of a fixed-size value held in place in the union. Zero means the type has no such
// form (strings, objects, a nested VARIANT, or a type with flag bits still set), so dereference
// strips VT_BYREF before asking and treats 0 as an unsupported type.
std::size_t lxcom::variant_scalar_size(VARTYPE vt) noexcept {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_R4:
            return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_DATE:
        case VT_CY:
            return 8;
        default:
            return 0;
    }
}

namespace {

// Compares the whole tag, so a by-reference object (VT_BYREF | VT_UNKNOWN) does not match.
// VariantCopy depends on this: such a variant holds the address of a pointer, on which AddRef must
// not be called.
bool is_object(VARTYPE vt) {
    return vt == VT_UNKNOWN || vt == VT_DISPATCH;
}

// A by-reference variant as a shallow variant of the value it points at.
HRESULT dereference(const VARIANT& src, VARIANT& out) {
    // The result borrows any BSTR or object from the source without copying it or adding a
    // reference, so callers must not pass it to VariantClear. A by-value source, even an array,
    // goes through unchanged.
    out = src;
    if (!(src.vt & VT_BYREF)) {
        return S_OK;
    }
    if (src.vt & VT_ARRAY) {
        return DISP_E_BADVARTYPE;
    }
    if (!src.byref) {
        return E_INVALIDARG;
    }
    const VARTYPE base = static_cast<VARTYPE>(src.vt & ~VT_BYREF);
    // The VARIANT pointed at may itself be by reference, so the search goes on until it reaches a
    // by-value variant or an error.
    if (base == VT_VARIANT) {
        return dereference(*src.pvarVal, out);
    }
    out.vt = base;
    // Clears the address copied from src. Without this, a two-byte VT_I2 would sit beside six
    // leftover bytes of the pointer.
    out.llVal = 0;
    switch (base) {
        case VT_BSTR:
            out.bstrVal = *src.pbstrVal;
            return S_OK;
        case VT_UNKNOWN:
            out.punkVal = *src.ppunkVal;
            return S_OK;
        case VT_DISPATCH:
            out.pdispVal = *src.ppdispVal;
            return S_OK;
        default:
            break;
    }
    const std::size_t size = lxcom::variant_scalar_size(base);
    if (size == 0) {
        return DISP_E_BADVARTYPE;
    }
    // The union members share one starting address, so copying size bytes to llVal fills whichever
    // field belongs to base.
    std::memcpy(&out.llVal, src.byref, size);
    return S_OK;
}

// A numeric value read from a variant: exact for integers, double for the rest.
struct Number {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    // Only the field named by kind carries the value, and the others stay zero. to_bool relies on
    // this when it tests i and u together.
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
};

// Narrows the text to one char per UTF-16 unit and strips blanks at both ends. A null BSTR has
// length 0 and so gives an empty string, as does text made only of blanks.
std::string ascii_trimmed(BSTR text) {
    std::string out;
    const UINT n = SysStringLen(text);
    for (UINT k = 0; k < n; ++k) {
        const char16_t c = text[k];
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');  // non-ASCII never parses
    }
    const auto first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = out.find_last_not_of(" \t\r\n");
    return out.substr(first, last - first + 1);
}

// Only a is folded to lower case, so b must already be lower case.
bool equals_ignoring_case(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        // The cast matters because tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[k])) != b[k]) {
            return false;
        }
    }
    return true;
}

// Tries an exact integer first and falls back to double, so "-5" becomes Signed, "5" Unsigned and
// "2.5" Real. An integer too long for 64 bits, such as "99999999999999999999", also ends up Real,
// with the precision of a double.
HRESULT parse_number(BSTR text, Number& out) {
    std::string s = ascii_trimmed(text);
    if (s.empty()) {
        return DISP_E_TYPEMISMATCH;
    }
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars accepts a leading minus but not a plus, so one plus is skipped by hand. The test
    // below then refuses a lone "+", "++5" and "+-5".
    const char* digits = begin + (*begin == '+' ? 1 : 0);
    if (digits == end || *digits == '+' || (digits != begin && *digits == '-')) {
        return DISP_E_TYPEMISMATCH;
    }
    if (*begin == '-') {
        long long v = 0;
        auto [p, ec] = std::from_chars(begin, end, v);
        // Requiring p == end rejects a partial match: "2.5" stops at the point here and is left to
        // the double parse below.
        if (ec == std::errc() && p == end) {
            out = {Number::Signed, v, 0, 0};
            return S_OK;
        }
    } else {
        unsigned long long v = 0;
        auto [p, ec] = std::from_chars(digits, end, v);
        if (ec == std::errc() && p == end) {
            out = {Number::Unsigned, 0, v, 0};
            return S_OK;
        }
    }
    double v = 0;
    auto [p, ec] = std::from_chars(digits, end, v);
    // Leftover characters make the text no number at all, whereas text that is well formed but
    // outside the range of double, such as "1e400", is reported as overflow.
    if (p != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return DISP_E_TYPEMISMATCH;
    }
    if (ec == std::errc::result_out_of_range) {
        return DISP_E_OVERFLOW;
    }
    if (!std::isfinite(v)) {
        return DISP_E_TYPEMISMATCH;  // "inf" and "nan" are not numbers here
    }
    out = {Number::Real, 0, 0, v};
    return S_OK;
}

// Expects a by-value variant, since a tag with VT_BYREF falls to the default case. An empty
// variant reads as 0, while VT_NULL, VT_ERROR and objects have no numeric value and give a type
// mismatch.
HRESULT read_number(const VARIANT& v, Number& out) {
    switch (v.vt) {
        case VT_EMPTY:
            out = {};
            return S_OK;
        case VT_I1:
            out = {Number::Signed, v.cVal, 0, 0};
            return S_OK;
        case VT_UI1:
            out = {Number::Unsigned, 0, v.bVal, 0};
            return S_OK;
        case VT_I2:
            out = {Number::Signed, v.iVal, 0, 0};
            return S_OK;
        case VT_UI2:
            out = {Number::Unsigned, 0, v.uiVal, 0};
            return S_OK;
        case VT_I4:
        case VT_INT:
            out = {Number::Signed, v.lVal, 0, 0};
            return S_OK;
        case VT_UI4:
        case VT_UINT:
            out = {Number::Unsigned, 0, v.ulVal, 0};
            return S_OK;
        case VT_I8:
            out = {Number::Signed, v.llVal, 0, 0};
            return S_OK;
        case VT_UI8:
            out = {Number::Unsigned, 0, v.ullVal, 0};
            return S_OK;
        case VT_BOOL:
            // True reads as -1, not 1, whatever nonzero value boolVal holds.
            out = {Number::Signed, v.boolVal ? -1 : 0, 0, 0};
            return S_OK;
        case VT_R4:
            out = {Number::Real, 0, 0, v.fltVal};
            return S_OK;
        case VT_R8:
        case VT_DATE:
            out = {Number::Real, 0, 0, v.dblVal};
            return S_OK;
        case VT_CY:
            // Currency is a 64-bit integer counting ten-thousandths, so a stored 12345 reads as
            // 1.2345.
            out = {Number::Real, 0, 0, static_cast<double>(v.cyVal.int64) / 10000.0};
            return S_OK;
        case VT_BSTR:
            return parse_number(v.bstrVal, out);
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

// The number as an integer in [lo, hi]; reals round half to even, as automation does.
HRESULT to_integer(const Number& n, long double lo, long double hi, long long& si,
                   unsigned long long& ui, bool wantUnsigned) {
    if (n.kind == Number::Real) {
        if (!std::isfinite(n.d)) {
            return DISP_E_OVERFLOW;
        }
        // Rounding comes before the range test, so the limit applies to the rounded value. In the
        // default rounding mode 2.5 gives 2 and 3.5 gives 4; for a VT_UI1 target 254.5 fits as
        // 254, but 255.5 becomes 256 and overflows.
        const long double r = std::nearbyint(static_cast<long double>(n.d));
        if (r < lo || r > hi) {
            return DISP_E_OVERFLOW;
        }
        // Only the requested result is written, because casting a real to an integer type that
        // cannot hold it is undefined. 1e19, for example, fits unsigned long long but not long
        // long.
        if (wantUnsigned) {
            ui = static_cast<unsigned long long>(r);
        } else {
            si = static_cast<long long>(r);
        }
        return S_OK;
    }
    if (n.kind == Number::Signed) {
        if (static_cast<long double>(n.i) < lo || static_cast<long double>(n.i) > hi) {
            return DISP_E_OVERFLOW;
        }
        // Both forms are filled in, and store_integer picks the one that matches its field. The
        // range test has already ensured that this one holds the right value.
        si = n.i;
        ui = static_cast<unsigned long long>(n.i);
        return S_OK;
    }
    // No lower test is needed: n.u is at least 0, and lo, the minimum of an integer type, is never
    // above 0.
    if (static_cast<long double>(n.u) > hi) {
        return DISP_E_OVERFLOW;
    }
    ui = n.u;
    si = static_cast<long long>(n.u);
    return S_OK;
}

// Takes the allowed range from the type of the VARIANT field itself, so the field passed in
// decides what overflows. The text "-1" fails for an unsigned field because its minimum is 0. The
// field is left untouched on failure.
template <class T>
HRESULT store_integer(const Number& n, T& field) {
    long long si = 0;
    unsigned long long ui = 0;
    constexpr bool isUnsigned = std::numeric_limits<T>::is_signed == false;
    const HRESULT hr =
        to_integer(n, static_cast<long double>(std::numeric_limits<T>::min()),
                   static_cast<long double>(std::numeric_limits<T>::max()), si, ui, isUnsigned);
    if (FAILED(hr)) {
        return hr;
    }
    field = isUnsigned ? static_cast<T>(ui) : static_cast<T>(si);
    return S_OK;
}

// Integers beyond 2^53 in magnitude may be rounded to the nearest double.
double as_double(const Number& n) {
    switch (n.kind) {
        case Number::Signed:
            return static_cast<double>(n.i);
        case Number::Unsigned:
            return static_cast<double>(n.u);
        default:
            return n.d;
    }
}

// Text may be the word true or false in any case, or else a number: "TRUE" and "0.5" give
// VARIANT_TRUE, "0" gives VARIANT_FALSE. Other text, including empty text, is a type mismatch.
HRESULT to_bool(const VARIANT& v, VARIANT_BOOL& out) {
    if (v.vt == VT_BSTR) {
        const std::string s = ascii_trimmed(v.bstrVal);
        if (equals_ignoring_case(s, "true")) {
            out = VARIANT_TRUE;
            return S_OK;
        }
        if (equals_ignoring_case(s, "false")) {
            out = VARIANT_FALSE;
            return S_OK;
        }
    }
    Number n;
    const HRESULT hr = read_number(v, n);
    if (FAILED(hr)) {
        return hr;
    }
    const bool nonzero = n.kind == Number::Real ? n.d != 0 : (n.i != 0 || n.u != 0);
    out = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Widens char by char, which is right only for ASCII: other bytes would not become the characters
// they encode. The caller owns the BSTR.
HRESULT make_text(const std::string& ascii, BSTR& out) {
    std::u16string wide(ascii.begin(), ascii.end());
    out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return out ? S_OK : E_OUTOFMEMORY;
}

// digits counts significant digits. %G drops trailing zeros and turns to an exponent for very
// large or small values: with 15 digits, 1.5 gives "1.5" and 1e20 gives "1E+20".
std::string format_real(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return buffer;
}

HRESULT to_text(const VARIANT& v, USHORT flags, BSTR& out) {
    switch (v.vt) {
        case VT_EMPTY:
            // Empty becomes an allocated string of length 0, so a null result can only mean that
            // memory ran out.
            out = SysAllocStringLen(nullptr, 0);
            return out ? S_OK : E_OUTOFMEMORY;
        case VT_BOOL:
            if (flags & VARIANT_ALPHABOOL) {
                return make_text(v.boolVal ? "True" : "False", out);
            }
            return make_text(v.boolVal ? "-1" : "0", out);
        case VT_R4:
            // Seven digits hide the noise of widening a float to double: 0.1f prints as "0.1"
            // rather than 0.100000001490116.
            return make_text(format_real(v.fltVal, 7), out);
        case VT_R8:
            return make_text(format_real(v.dblVal, 15), out);
        case VT_CY:
            return make_text(format_real(static_cast<double>(v.cyVal.int64) / 10000.0, 19), out);
        case VT_DATE:
        case VT_ERROR:
            return DISP_E_TYPEMISMATCH;
        default:
            break;
    }
    Number n;
    const HRESULT hr = read_number(v, n);
    if (FAILED(hr)) {
        return hr;
    }
    // n is never Real here: the real types returned above, and convert copies a VT_BSTR source
    // before it gets this far.
    return make_text(n.kind == Number::Signed ? std::to_string(n.i) : std::to_string(n.u), out);
}

// Sets out.vt itself, unlike the other helpers of convert. A null object pointer converts to a
// null pointer of the new type.
HRESULT to_object(const VARIANT& v, VARTYPE vt, VARIANT& out) {
    if (!is_object(v.vt)) {
        return DISP_E_TYPEMISMATCH;
    }
    IUnknown* source = v.vt == VT_UNKNOWN ? v.punkVal : v.pdispVal;
    out.vt = vt;
    out.punkVal = nullptr;
    if (!source) {
        return S_OK;
    }
    if (v.vt == vt) {
        source->AddRef();
        out.punkVal = source;
        return S_OK;
    }
    void* result = nullptr;
    const HRESULT hr =
        source->QueryInterface(vt == VT_UNKNOWN ? IID_IUnknown : IID_IDispatch, &result);
    if (FAILED(hr)) {
        return E_NOINTERFACE;
    }
    if (vt == VT_UNKNOWN) {
        out.punkVal = static_cast<IUnknown*>(result);
    } else {
        out.pdispVal = static_cast<IDispatch*>(result);
    }
    return S_OK;
}

// Converts a by-value source into out, which receives its own copy of any BSTR or object.
HRESULT convert(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT& out) {
    VariantInit(&out);
    // Equal types are copied without conversion. This is the one way in which VT_NULL, VT_ERROR
    // and VT_CY can be targets for a source of the same type, and it makes VT_NULL convertible
    // only to itself.
    if (v.vt == vt) {
        return VariantCopy(&out, &v);
    }
    if (v.vt == VT_NULL) {
        return DISP_E_TYPEMISMATCH;
    }
    Number n;
    HRESULT hr = S_OK;
    // Reads the source into n and leaves the outcome in hr, so a failed read skips the store and
    // reaches the common failure exit below.
    auto number = [&]() { return hr = read_number(v, n), SUCCEEDED(hr); };
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
            if (v.vt != VT_EMPTY) {
                return DISP_E_TYPEMISMATCH;
            }
            break;
        case VT_BOOL:
            hr = to_bool(v, out.boolVal);
            break;
        case VT_BSTR:
            hr = to_text(v, flags, out.bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            hr = to_object(v, vt, out);
            if (FAILED(hr)) {
                VariantInit(&out);
            }
            // Returns here because to_object has already set the tag; on failure the tag is reset
            // to empty.
            return hr;
        case VT_I1:
            if (number()) {
                hr = store_integer(n, out.cVal);
            }
            break;
        case VT_UI1:
            if (number()) {
                hr = store_integer(n, out.bVal);
            }
            break;
        case VT_I2:
            if (number()) {
                hr = store_integer(n, out.iVal);
            }
            break;
        case VT_UI2:
            if (number()) {
                hr = store_integer(n, out.uiVal);
            }
            break;
        case VT_I4:
        case VT_INT:
            if (number()) {
                hr = store_integer(n, out.lVal);
            }
            break;
        case VT_UI4:
        case VT_UINT:
            if (number()) {
                hr = store_integer(n, out.ulVal);
            }
            break;
        case VT_I8:
            if (number()) {
                hr = store_integer(n, out.llVal);
            }
            break;
        case VT_UI8:
            if (number()) {
                hr = store_integer(n, out.ullVal);
            }
            break;
        case VT_R4:
            if (number()) {
                const double d = as_double(n);
                // A finite value too large for float, such as 1e39, is an overflow, but infinities
                // and NaN pass through as they are.
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                    hr = DISP_E_OVERFLOW;
                } else {
                    out.fltVal = static_cast<float>(d);
                }
            }
            break;
        case VT_R8:
        case VT_DATE:
            // Text is never parsed as a date, although the same text may be read as a plain
            // double. Other numeric sources become the date's day number unchanged.
            if (v.vt == VT_BSTR && vt == VT_DATE) {
                return DISP_E_TYPEMISMATCH;
            }
            if (number()) {
                out.dblVal = as_double(n);
            }
            break;
        default:
            return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) {
        // Resetting without freeing is enough, since a helper that fails leaves no string or
        // object in out.
        VariantInit(&out);
        return hr;
    }
    // The tag is set last, once the field that it describes holds a valid value.
    out.vt = vt;
    return S_OK;
}

}  // namespace

extern "C" {

// Overwrites without releasing anything. Use it on raw storage or after ownership has moved
// elsewhere; on a variant that still owns a string or object it would leak.
void VariantInit(VARIANTARG* var) {
    if (!var) {
        return;
    }
    var->vt = VT_EMPTY;
    var->wReserved1 = var->wReserved2 = var->wReserved3 = 0;
    var->llVal = 0;
}

// Frees only what the variant owns. A by-reference tag matches none of the cases, so the value it
// points at is left alone. The variant ends up empty, so clearing it again does nothing.
HRESULT VariantClear(VARIANTARG* var) {
    if (!var) {
        return E_INVALIDARG;
    }
    switch (var->vt) {
        case VT_BSTR:
            SysFreeString(var->bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            // punkVal serves both tags, since IDispatch derives from IUnknown and the two pointers
            // share the same storage.
            if (var->punkVal) {
                var->punkVal->Release();
            }
            break;
        default:
            break;
    }
    VariantInit(var);
    return S_OK;
}

// Does not follow references: a by-reference source yields a second variant with the same address.
// dest must be initialised, because its old contents are cleared.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
    if (!dest || !src) {
        return E_INVALIDARG;
    }
    if (dest == src) {
        return S_OK;
    }
    if (src->vt & VT_ARRAY) {
        return DISP_E_BADVARTYPE;
    }
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        // Copies by byte length, so embedded nulls and an odd trailing byte survive.
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal),
                                             SysStringByteLen(src->bstrVal));
        if (!copy.bstrVal) {
            return E_OUTOFMEMORY;
        }
    } else if (is_object(src->vt) && src->punkVal) {
        src->punkVal->AddRef();
    }
    // dest is cleared only after the copy is complete. A failed allocation thus leaves it intact,
    // and an object held by both variants keeps a reference throughout.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
    if (!dest || !src) {
        return E_INVALIDARG;
    }
    VARIANT value;
    HRESULT hr = dereference(*src, value);
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT copy;
    // VariantCopy clears its destination, so an uninitialised tag here could make it free a
    // garbage pointer.
    VariantInit(&copy);
    hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) {
        return hr;
    }
    // Clearing comes last because src may be dest itself or refer to data that dest owns.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) {
        return E_INVALIDARG;
    }
    if (vt & (VT_BYREF | VT_ARRAY)) {
        return DISP_E_BADVARTYPE;
    }
    VARIANT value;
    HRESULT hr = dereference(*src, value);
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT result;
    // convert initialises result before anything else and leaves it empty on failure, so an early
    // return has nothing to free and dest keeps its old value.
    hr = convert(value, flags, vt, result);
    if (FAILED(hr)) {
        return hr;
    }
    VariantClear(dest);  // safe when dest is src: result holds its own copies
    *dest = result;
    return S_OK;
}

}  // extern "C"
