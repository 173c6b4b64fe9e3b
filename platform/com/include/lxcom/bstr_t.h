// _bstr_t: a shared, reference-counted BSTR. A null BSTR and an empty one both read as "".
#pragma once

#include <atomic>
#include <string>

#include "bstr.h"

class _variant_t;

class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& other) noexcept;
    _bstr_t(_bstr_t&& other) noexcept;
    _bstr_t(const OLECHAR* text);
    _bstr_t(const char* utf8);
    // Takes over text when copy is false, else copies it.
    _bstr_t(BSTR text, bool copy);
    // The variant's value as text; raises when it has none.
    explicit _bstr_t(const _variant_t& value);
    ~_bstr_t();

    _bstr_t& operator=(const _bstr_t& other) noexcept;
    _bstr_t& operator=(_bstr_t&& other) noexcept;
    _bstr_t& operator=(const OLECHAR* text);
    _bstr_t& operator=(const char* utf8);
    _bstr_t& operator=(const _variant_t& value);

    // Never null: a null BSTR reads as "".
    operator const OLECHAR*() const noexcept;
    // The BSTR itself, null when there is none, for passing as an [in] argument.
    operator OLECHAR*() const noexcept;

    UINT length() const noexcept;
    // A new BSTR owned by the caller (copy true), or the shared one (copy false).
    BSTR copy(bool copy = true) const;
    // Takes over text, dropping this wrapper's share of its previous text.
    void Attach(BSTR text);
    // The BSTR, now owned by the caller; a text shared with other wrappers is copied first.
    BSTR Detach();
    // A reference to the BSTR slot, unshared first so writes affect only this wrapper.
    BSTR& GetBSTR();
    // Frees the current text and gives the slot's address for an [out] argument.
    BSTR* GetAddress();

    _bstr_t& operator+=(const _bstr_t& other);
    friend _bstr_t operator+(const _bstr_t& a, const _bstr_t& b);
    friend _bstr_t operator+(const OLECHAR* a, const _bstr_t& b);
    friend _bstr_t operator+(const char* a, const _bstr_t& b);

    // True when there is no BSTR at all.
    bool operator!() const noexcept;
    friend bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept;
    friend bool operator!=(const _bstr_t& a, const _bstr_t& b) noexcept { return !(a == b); }
    friend bool operator<(const _bstr_t& a, const _bstr_t& b) noexcept;
    friend bool operator>(const _bstr_t& a, const _bstr_t& b) noexcept { return b < a; }
    friend bool operator<=(const _bstr_t& a, const _bstr_t& b) noexcept { return !(b < a); }
    friend bool operator>=(const _bstr_t& a, const _bstr_t& b) noexcept { return !(a < b); }
    friend bool operator==(const _bstr_t& a, const OLECHAR* b) { return a == _bstr_t(b); }
    friend bool operator!=(const _bstr_t& a, const OLECHAR* b) { return !(a == _bstr_t(b)); }

private:
    struct Data {
        BSTR text = nullptr;
        std::atomic<long> refs{1};
    };
    explicit _bstr_t(Data* data) noexcept : m_data(data) {}
    static Data* make(BSTR owned);
    void release() noexcept;
    void unshare();

    Data* m_data = nullptr;
};
