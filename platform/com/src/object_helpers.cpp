// The non-template parts of the object helpers: interface maps, error information, dispatch
// argument handling and connection points.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "lxcom/class_factory.h"
#include "lxcom/connection_point.h"
#include "lxcom/dispatch.h"
#include "lxcom/error_helpers.h"
#include "lxcom/errorinfo.h"

namespace lxcom {

// Supplies the shared machinery behind COM objects: interface lookup, error reporting, IDispatch
// argument handling and connection points. For a dispatch call, dispatch_check validates the
// request, DispatchArgs reads and converts the arguments, put_result stores the answer, and
// dispatch_failed or dispatch_raised turns a failure into an EXCEPINFO. Text stored by
// set_error_info stays with the thread until dispatch_failed takes it out or it is replaced or
// cleared. Connection points keep their sinks in numbered slots under a mutex, and the enumerators
// work on snapshots of them.
HRESULT query_interface_map(void* object, std::span<const InterfaceEntry> map, REFIID iid,
                            void** out, IUnknown* controlling) noexcept {
    for (const InterfaceEntry& entry : map) {
        if (*entry.iid == iid) {
            *out = entry.cast(object);
            // The reference is taken on the controlling object, which may differ from the one that
            // owns the map, as with an aggregated object whose lifetime is its outer's.
            controlling->AddRef();
            return S_OK;
        }
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// ---- error information ----

HRESULT set_error_info(HRESULT hr, std::u16string_view description, REFGUID guid,
                       std::u16string_view source) noexcept {
    // The hr comes back unchanged on every path, so a caller can write the call straight into its
    // return statement, and a failure to record the details never hides the real error.
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) {
        return hr;
    }
    // The function is noexcept, so a failed string copy must be caught here. The copies are needed
    // because a view need not end in a null and the setters take a writable pointer. After a
    // failure the object is still published, with the GUID and whatever text was already set.
    try {
        std::u16string text(description);
        std::u16string from(source);
        create->SetDescription(text.data());
        if (!from.empty()) {
            create->SetSource(from.data());
        }
    } catch (...) {
    }
    create->SetGUID(guid);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(uuidof<IErrorInfo>(), reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
    return hr;
}

void clear_error_info() noexcept {
    SetErrorInfo(0, nullptr);
}

// ---- dispatch ----

DispatchArgs::DispatchArgs(DISPPARAMS* params, UINT* argErr) noexcept
    : m_params(params), m_argErr(argErr), m_count(params ? params->cArgs : 0) {}

// COM stores arguments last to first, so the index is turned round: with 3 arguments, at(0) reads
// rgvarg[2] and at(2) reads rgvarg[0]. The index must be below m_count, else the unsigned
// subtraction wraps.
const VARIANT& DispatchArgs::at(UINT index) const noexcept {
    return m_params->rgvarg[m_count - 1 - index];
}

// Reports the position in rgvarg, not the one in the call: a bad first argument of 3 gives 2.
// Nothing is written if the caller passed no argErr. The hr is handed back for use in a return
// statement.
HRESULT DispatchArgs::fail(UINT index, HRESULT hr) const noexcept {
    if (m_argErr && index < m_count) {
        *m_argErr = m_count - 1 - index;
    }
    return hr;
}

HRESULT DispatchArgs::convert(UINT index, VARTYPE vt, _variant_t& out) const {
    if (index >= m_count) {
        return DISP_E_PARAMNOTFOUND;
    }
    const HRESULT hr = VariantChangeType(&out, &at(index), 0, vt);
    if (FAILED(hr)) {
        // Overflow keeps its own code, so that a number too large is told apart from a wrong type;
        // every other conversion failure becomes a type mismatch.
        return fail(index, hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH);
    }
    return S_OK;
}

namespace {
// The argument converted to vt and its value taken from the matching member of the variant.
template <class T>
HRESULT get_converted(const DispatchArgs& args, UINT index, VARTYPE vt, T VARIANT::*member,
                      T& out) {
    // The conversion goes into a temporary that frees itself, and out is left as it was on
    // failure. The caller must pair vt with the member that this type uses, as get_long does with
    // VT_I4 and lVal.
    _variant_t value;
    const HRESULT hr = args.convert(index, vt, value);
    if (SUCCEEDED(hr)) {
        out = value.*member;
    }
    return hr;
}
}  // namespace

HRESULT DispatchArgs::get_long(UINT index, LONG& out) const {
    return get_converted(*this, index, VT_I4, &VARIANT::lVal, out);
}

HRESULT DispatchArgs::get_bstr(UINT index, _bstr_t& out) const {
    _variant_t value;
    const HRESULT hr = convert(index, VT_BSTR, value);
    if (SUCCEEDED(hr)) {
        out.Attach(value.bstrVal);
        // The string now belongs to out. Without the Detach, the temporary would free the same
        // string when it goes out of scope.
        value.Detach();
    }
    return hr;
}

HRESULT DispatchArgs::get_variant(UINT index, _variant_t& out) const {
    if (index >= m_count) {
        return DISP_E_PARAMNOTFOUND;
    }
    _variant_t value;
    // VariantCopyInd follows a by-reference argument and copies the value behind it, so out does
    // not depend on the caller's variable.
    const HRESULT hr = VariantCopyInd(&value, &at(index));
    if (FAILED(hr)) {
        return fail(index, DISP_E_TYPEMISMATCH);
    }
    out = std::move(value);
    return S_OK;
}

HRESULT DispatchArgs::get_unknown(UINT index, ComPtr<IUnknown>& out) const {
    if (index >= m_count) {
        return DISP_E_PARAMNOTFOUND;
    }
    // A plain VARIANT does not release its content, so the exits that may leave one in it call
    // VariantClear themselves.
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = VariantCopyInd(&value, &at(index));
    if (FAILED(hr)) {
        return fail(index, DISP_E_TYPEMISMATCH);
    }
    // An empty argument counts as a null object and succeeds; VT_NULL does not and ends as a type
    // mismatch below.
    if (value.vt == VT_EMPTY) {
        out = nullptr;
        return S_OK;
    }
    // VT_DISPATCH is accepted as well because IDispatch derives from IUnknown.
    if (value.vt != VT_UNKNOWN && value.vt != VT_DISPATCH) {
        VariantClear(&value);
        return fail(index, DISP_E_TYPEMISMATCH);
    }
    out = ComPtr<IUnknown>(value);
    VariantClear(&value);
    return S_OK;
}

// Gives the caller's own variable for an output argument. The type must match exactly, without
// conversion: for VT_I4 only VT_BYREF | VT_I4 will do. A missing index and a wrong type both give
// null.
void* DispatchArgs::ref(UINT index, VARTYPE vt) const noexcept {
    if (index >= m_count) {
        return nullptr;
    }
    const VARIANT& value = at(index);
    return value.vt == (VT_BYREF | vt) ? value.byref : nullptr;
}

// Ownership of the value moves to the result. The old content is overwritten, not cleared, so it
// must hold nothing that needs freeing. If the caller wants no result, the value is freed with the
// parameter.
void put_result(VARIANT* result, _variant_t value) noexcept {
    if (result) {
        *result = value.Detach();
    }
}

namespace detail {

// Compares whole null-terminated strings by Unicode case folding, which does not depend on the
// locale, so Value equals VALUE. An ICU error counts as not equal.
bool dispatch_name_equal(const char16_t* a, const char16_t* b) noexcept {
    UErrorCode status = U_ZERO_ERROR;
    return u_strCaseCompare(a, -1, b, -1, U_FOLD_CASE_DEFAULT, &status) == 0 && U_SUCCESS(status);
}

HRESULT dispatch_check(REFIID iid, WORD flags, WORD kinds, UINT argCount,
                       const DISPPARAMS* params) noexcept {
    if (iid != IID_NULL) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    // One common bit is enough. Callers may send DISPATCH_METHOD | DISPATCH_PROPERTYGET (1 | 2 =
    // 3), and for a property with kinds 2 the test gives 3 & 2 = 2, so the member matches.
    if (!(flags & kinds)) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const UINT named = params ? params->cNamedArgs : 0;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A property put passes its new value as a named argument, so exactly that one is allowed. It
    // is part of cArgs too, which means argCount must include the value: 1 for a property without
    // an index.
    if (named > 0 && !(put && named == 1 && params->rgdispidNamedArgs &&
                       params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT)) {
        return DISP_E_NONAMEDARGS;
    }
    // Null params pass as a call with no arguments. If argCount is above 0 they fail here, which
    // is why the next test can read params without checking it.
    if ((params ? params->cArgs : 0) != argCount) {
        return DISP_E_BADPARAMCOUNT;
    }
    if (argCount > 0 && !params->rgvarg) {
        return E_INVALIDARG;
    }
    return S_OK;
}

// With an EXCEPINFO to fill, the real code goes into scode and the result is DISP_E_EXCEPTION,
// which sends the caller there. Without one, hr itself is returned, as it would be lost otherwise.
HRESULT dispatch_failed(HRESULT hr, EXCEPINFO* excepInfo) noexcept {
    if (!excepInfo) {
        return hr;
    }
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = hr;
    IErrorInfo* info = nullptr;
    // GetErrorInfo also empties the thread's slot, so this text cannot turn up again with a later
    // failure. The strings are copies that the receiver of the EXCEPINFO frees.
    if (GetErrorInfo(0, &info) == S_OK && info) {
        info->GetSource(&excepInfo->bstrSource);
        info->GetDescription(&excepInfo->bstrDescription);
        info->GetHelpFile(&excepInfo->bstrHelpFile);
        info->GetHelpContext(&excepInfo->dwHelpContext);
        info->Release();
    }
    return DISP_E_EXCEPTION;
}

HRESULT dispatch_raised(const _com_error* error, EXCEPINFO* excepInfo) noexcept {
    if (excepInfo) {
        *excepInfo = EXCEPINFO{};
        // A null error stands for an exception without COM details and is reported as E_FAIL. The
        // code is stored before the strings are copied, so it survives if a copy throws.
        excepInfo->scode = error ? error->Error() : E_FAIL;
        if (error) {
            try {
                excepInfo->bstrSource = error->Source().copy();
                excepInfo->bstrDescription = error->Description().copy();
            } catch (...) {
            }
        }
    }
    return DISP_E_EXCEPTION;
}

}  // namespace detail

// ---- connection points ----

namespace {

// A snapshot enumerator: it holds its own references to the items it will hand out.
template <class Enum, class Item>
class Enumerator final : public Enum {
public:
    using AddRefItem = void (*)(const Item&);
    using ReleaseItem = void (*)(const Item&);

    // The items arrive without references of their own, so the caller must keep them alive until
    // this constructor has added them. The destructor gives back one for each item.
    Enumerator(std::vector<Item> items, AddRefItem addRef, ReleaseItem release)
        : m_items(std::move(items)), m_addRef(addRef), m_release(release) {
        for (const Item& item : m_items) {
            m_addRef(item);
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == uuidof<Enum>()) {
            *out = static_cast<Enum*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override {
        // The caller may leave out fetched only if it asks for a single item, since S_OK or
        // S_FALSE then already tells whether it got one.
        if (!items || (count > 1 && !fetched)) {
            return E_POINTER;
        }
        ULONG n = 0;
        while (n < count && m_pos < m_items.size()) {
            items[n] = m_items[m_pos++];
            // Each item handed out carries a reference for the caller, on top of the enumerator's
            // own. With 3 items and position 2, Next(2) gives one item, sets fetched to 1 and
            // returns S_FALSE.
            m_addRef(items[n]);
            ++n;
        }
        if (fetched) {
            *fetched = n;
        }
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // The step is limited to what is left, so the position never passes the end: at 2 of 3,
        // Skip(5) moves by 1 to 3 and returns S_FALSE.
        const std::size_t left = m_items.size() - m_pos;
        m_pos += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_pos = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Enum** copy) override {
        if (!copy) {
            return E_POINTER;
        }
        auto* clone = new (std::nothrow) Enumerator(m_items, m_addRef, m_release);
        if (!clone) {
            return E_OUTOFMEMORY;
        }
        // The constructor starts at 0, so the position is carried over; from there the two
        // enumerators advance separately.
        clone->m_pos = m_pos;
        *copy = clone;
        return S_OK;
    }

private:
    ~Enumerator() {
        for (const Item& item : m_items) {
            m_release(item);
        }
    }

    std::vector<Item> m_items;
    AddRefItem m_addRef;
    ReleaseItem m_release;
    std::size_t m_pos = 0;
    std::atomic<ULONG> m_refs{1};
};

using ConnectionEnumerator = Enumerator<IEnumConnections, CONNECTDATA>;
using PointEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*>;

}  // namespace

// The pointers are copied and referenced, so the span is needed only during the call. The entries
// must not be null, because the lambdas call them unchecked.
HRESULT make_connection_point_enumerator(std::span<IConnectionPoint* const> points,
                                         IEnumConnectionPoints** out) noexcept {
    if (!out) {
        return E_POINTER;
    }
    *out = nullptr;
    try {
        *out = new PointEnumerator(
            std::vector<IConnectionPoint*>(points.begin(), points.end()),
            [](IConnectionPoint* const& p) { p->AddRef(); },
            [](IConnectionPoint* const& p) { p->Release(); });
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

ConnectionPoint::~ConnectionPoint() {
    for (IUnknown* sink : m_sinks) {
        if (sink) {
            sink->Release();
        }
    }
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out) {
    if (!out) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == uuidof<IConnectionPoint>()) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// A point has no count of its own: its references count on the container, which keeps both alive
// together. While the container pointer is null, a constant 1 is returned and nothing is counted,
// and Release follows the same rule.
ULONG ConnectionPoint::AddRef() {
    IConnectionPointContainer* container = m_container.load(std::memory_order_relaxed);
    return container ? container->AddRef() : 1;
}

ULONG ConnectionPoint::Release() {
    IConnectionPointContainer* container = m_container.load(std::memory_order_relaxed);
    return container ? container->Release() : 1;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) {
        return E_POINTER;
    }
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) {
        return E_POINTER;
    }
    *container = m_container.load(std::memory_order_relaxed);
    if (!*container) {
        return E_UNEXPECTED;
    }
    (*container)->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) {
        return E_POINTER;
    }
    *cookie = 0;
    if (!sink) {
        return E_POINTER;
    }
    IUnknown* held = nullptr;
    // The sink is asked for the point's own interface before the lock is taken, as this runs the
    // sink's code. The slot keeps the reference that the query returned.
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&held))) || !held) {
        return CONNECT_E_CANNOTCONNECT;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A freed slot is reused before the list grows. With slots A, empty, C the new sink goes to
    // slot 1 and gets cookie 1 + 1 = 2. The offset of one keeps 0 free to mean no connection.
    auto empty = std::find(m_sinks.begin(), m_sinks.end(), nullptr);
    try {
        if (empty == m_sinks.end()) {
            empty = m_sinks.insert(m_sinks.end(), nullptr);
        }
    } catch (...) {
        // The list could not grow, so the reference from the query is given back here; no slot
        // would ever release it.
        held->Release();
        return E_OUTOFMEMORY;
    }
    *empty = held;
    *cookie = static_cast<DWORD>(empty - m_sinks.begin()) + 1;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    IUnknown* held = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (cookie == 0 || cookie > m_sinks.size() || !m_sinks[cookie - 1]) {
            return CONNECT_E_NOCONNECTION;
        }
        // The slot is emptied but not erased, since erasing would shift later sinks and make their
        // cookies point at the wrong ones. The old cookie may be given out again by a later
        // Advise.
        held = std::exchange(m_sinks[cookie - 1], nullptr);
    }
    held->Release();  // outside the lock: the sink may call back into this point
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (!connections) {
        return E_POINTER;
    }
    *connections = nullptr;
    try {
        std::vector<CONNECTDATA> items;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Empty slots are left out, and the cookies are the same slot + 1 values that Advise
            // returned, so they can be passed to Unadvise.
            for (std::size_t slot = 0; slot < m_sinks.size(); ++slot) {
                if (m_sinks[slot]) {
                    items.push_back({m_sinks[slot], static_cast<DWORD>(slot + 1)});
                }
            }
            // The enumerator takes its references while the slots cannot change.
            *connections = new ConnectionEnumerator(
                std::move(items), [](const CONNECTDATA& c) { c.pUnk->AddRef(); },
                [](const CONNECTDATA& c) { c.pUnk->Release(); });
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Counts the empty slots too, so it is the upper bound for a walk with sink_at and not the number
// of connected sinks.
std::size_t ConnectionPoint::slot_count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sinks.size();
}

// The pointer is wrapped while the lock is held, so Unadvise cannot empty the slot in between. An
// empty slot and one past the end both give an empty pointer, so a walk must test each result.
ComPtr<IUnknown> ConnectionPoint::sink_at(std::size_t slot) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return slot < m_sinks.size() ? ComPtr<IUnknown>(m_sinks[slot]) : ComPtr<IUnknown>();
}

}  // namespace lxcom
