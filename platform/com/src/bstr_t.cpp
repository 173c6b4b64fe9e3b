/*
 * Lets copies of a _bstr_t share one BSTR through a reference-counted Data block, which is freed
 * with its text when the last holder lets go. Constructors from text put a fresh copy into a block
 * through make, while copying and assigning a _bstr_t only raises the count. Methods that expose
 * the BSTR slot for writing first give the object a block of its own, so other holders keep their
 * text. A null string is either no block or a block with null text; both have length zero and
 * compare equal to an empty string.
 */
#include <algorithm>
#include <new>
#include <utility>

#include "bstr_copy.h"
#include "lxcom/bstr_t.h"
#include "lxcom/issue_error.h"
#include "lxcom/utf.h"
#include "lxcom/variant_t.h"

using lxcom::detail::copy_of;
using lxcom::detail::length_of;

// Takes ownership of the string even on failure: it is freed before the error is raised, so
// callers can pass a fresh copy without keeping track of it.
_bstr_t::Data* _bstr_t::make(BSTR owned) {
    Data* data = new (std::nothrow) Data;
    if (!data) {
        SysFreeString(owned);
        _com_issue_error(E_OUTOFMEMORY);
    }
    data->text = owned;
    return data;
}

void _bstr_t::release() noexcept {
    // The decrement and the test are one atomic step, so when several threads let go of the block
    // at once just one of them sees zero and frees it.
    if (m_data && --m_data->refs == 0) {
        SysFreeString(m_data->text);
        delete m_data;
    }
    m_data = nullptr;
}

void _bstr_t::unshare() {
    if (!m_data) {
        m_data = make(nullptr);
    } else if (m_data->refs.load() > 1) {
        // The private copy is complete before the shared block is released; if an allocation
        // raises, this object still holds its old text.
        Data* own =
            make(m_data->text ? copy_of(m_data->text, SysStringLen(m_data->text)) : nullptr);
        release();
        m_data = own;
    }
}

_bstr_t::_bstr_t(const _bstr_t& other) noexcept : m_data(other.m_data) {
    if (m_data) {
        ++m_data->refs;
    }
}

_bstr_t::_bstr_t(_bstr_t&& other) noexcept : m_data(std::exchange(other.m_data, nullptr)) {}

_bstr_t::_bstr_t(const OLECHAR* text) {
    if (text) {
        m_data = make(copy_of(text, length_of(text)));
    }
}

_bstr_t::_bstr_t(const char* utf8) {
    if (utf8) {
        const std::u16string wide = lxcom::to_utf16(utf8);
        m_data = make(copy_of(wide.data(), static_cast<UINT>(wide.size())));
    }
}

_bstr_t::_bstr_t(BSTR text, bool copy) {
    if (copy) {
        if (text) {
            m_data = make(copy_of(text, SysStringLen(text)));
        }
    } else {
        // The caller's string is adopted as it is, even when null, and is freed with the block.
        m_data = make(text);
    }
}

_bstr_t::_bstr_t(const _variant_t& value) {
    // A string variant is copied by its stored length, which keeps embedded zeros; a null one
    // leaves this object without a block.
    if (value.vt == VT_BSTR) {
        if (value.bstrVal) {
            m_data = make(copy_of(value.bstrVal, SysStringLen(value.bstrVal)));
        }
        return;
    }
    _variant_t text;
    text.ChangeType(VT_BSTR, &value);
    m_data = make(text.bstrVal);
    text.Detach();
}

_bstr_t::~_bstr_t() {
    release();
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) noexcept {
    // Equal pointers cover self-assignment and objects that already share a block; otherwise the
    // new block is counted before the old one is dropped.
    if (m_data != other.m_data) {
        if (other.m_data) {
            ++other.m_data->refs;
        }
        release();
        m_data = other.m_data;
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(const OLECHAR* text) {
    return *this = _bstr_t(text);
}
_bstr_t& _bstr_t::operator=(const char* utf8) {
    return *this = _bstr_t(utf8);
}
_bstr_t& _bstr_t::operator=(const _variant_t& value) {
    return *this = _bstr_t(value);
}

_bstr_t::operator const OLECHAR*() const noexcept {
    // Null reads as an empty string here, so comparing and joining need no null checks; the
    // non-const conversion below answers null instead.
    return m_data && m_data->text ? m_data->text : u"";
}

_bstr_t::operator OLECHAR*() const noexcept {
    return m_data ? m_data->text : nullptr;
}

UINT _bstr_t::length() const noexcept {
    return m_data ? SysStringLen(m_data->text) : 0;
}

BSTR _bstr_t::copy(bool copy) const {
    if (!m_data || !m_data->text) {
        return nullptr;
    }
    // Without copy the pointer still belongs to this object and must not be freed by the caller.
    return copy ? copy_of(m_data->text, SysStringLen(m_data->text)) : m_data->text;
}

void _bstr_t::Attach(BSTR text) {
    // The new block is made first, so a failure leaves the current value in place.
    Data* own = make(text);
    release();
    m_data = own;
}

BSTR _bstr_t::Detach() {
    if (!m_data) {
        return nullptr;
    }
    BSTR text = nullptr;
    // A shared text has to stay with the other holders, so the caller gets a copy; a sole holder
    // gives up its own pointer, and release then frees a block with null text.
    if (m_data->refs.load() > 1) {
        text = copy();
    } else {
        text = std::exchange(m_data->text, nullptr);
    }
    release();
    return text;
}

BSTR& _bstr_t::GetBSTR() {
    unshare();
    return m_data->text;
}

BSTR* _bstr_t::GetAddress() {
    // The old text is dropped first because an [out] argument overwrites the pointer without
    // freeing it; other holders keep theirs.
    release();
    m_data = make(nullptr);
    return &m_data->text;
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& other) {
    const UINT a = length();
    const UINT b = other.length();
    BSTR joined = SysAllocStringLen(nullptr, a + b);
    if (!joined) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    // Both operands are read before Attach releases the old block, so s += s works. For "ab" and
    // "c", 3 characters are allocated and the "c" lands at index 2.
    std::copy_n(static_cast<const OLECHAR*>(*this), a, joined);
    std::copy_n(static_cast<const OLECHAR*>(other), b, joined + a);
    Attach(joined);
    return *this;
}

_bstr_t operator+(const _bstr_t& a, const _bstr_t& b) {
    // This shares a's block at first; += then attaches a new one, which leaves a unchanged.
    _bstr_t result(a);
    result += b;
    return result;
}

_bstr_t operator+(const OLECHAR* a, const _bstr_t& b) {
    return _bstr_t(a) + b;
}
_bstr_t operator+(const char* a, const _bstr_t& b) {
    return _bstr_t(a) + b;
}

bool _bstr_t::operator!() const noexcept {
    return !m_data || !m_data->text;
}

bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept {
    const UINT n = a.length();
    if (n != b.length()) {
        return false;
    }
    const OLECHAR* x = a;
    const OLECHAR* y = b;
    return std::equal(x, x + n, y);
}

bool operator<(const _bstr_t& a, const _bstr_t& b) noexcept {
    const OLECHAR* x = a;
    const OLECHAR* y = b;
    // Orders by UTF-16 code unit, with regard to case: "Z" (0x5A) comes before "a" (0x61), and
    // "ab" before "abc".
    return std::lexicographical_compare(x, x + a.length(), y, y + b.length());
}
