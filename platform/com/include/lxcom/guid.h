// GUID, its text form and the compile-time identity of interfaces and classes.
#pragma once

#include <compare>
#include <stdexcept>
#include <string>
#include <string_view>

#include "types.h"

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr bool operator<(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1) {
            return a.Data1 < b.Data1;
        }
        if (a.Data2 != b.Data2) {
            return a.Data2 < b.Data2;
        }
        if (a.Data3 != b.Data3) {
            return a.Data3 < b.Data3;
        }
        for (int i = 0; i < 8; ++i) {
            if (a.Data4[i] != b.Data4[i]) {
                return a.Data4[i] < b.Data4[i];
            }
        }
        return false;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace lxcom {

namespace detail {
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" with optional braces; false on any other form.
constexpr bool parse_guid(std::string_view text, GUID& out) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') {
            return false;
        }
        text = text.substr(1, 36);
    }
    if (text.size() != 36) {
        return false;
    }
    std::uint8_t bytes[16] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (pos == 8 || pos == 13 || pos == 18 || pos == 23) {
            if (text[pos] != '-') {
                return false;
            }
            ++pos;
        }
        const int hi = hex_digit(text[pos]);
        const int lo = hex_digit(text[pos + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    out.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                (std::uint32_t{bytes[2]} << 8) | bytes[3];
    out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        out.Data4[i] = bytes[8 + i];
    }
    return true;
}
}  // namespace detail

// A GUID from its text form; in a constant expression a malformed text fails the build.
constexpr GUID guid(std::string_view text) {
    GUID result{};
    if (!detail::parse_guid(text, result)) {
        throw std::invalid_argument("malformed GUID text");
    }
    return result;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string to_string(REFGUID id);

// Tag type through which LXCOM_DEFINE_IID attaches an identifier to an interface or class; it is
// exact per type, so an interface without its own identifier never silently gets its base's.
template <class T>
struct uuid_tag {};

template <class T>
concept has_uuid = requires {
    lxcom_uuidof(uuid_tag<T>{});
};

template <class T>
requires has_uuid<T>
const GUID& uuidof() {
    return lxcom_uuidof(uuid_tag<T>{});
}

}  // namespace lxcom

// Use at namespace scope, in the namespace of the type (found by argument-dependent lookup).
#define LXCOM_DEFINE_IID(Type, text)                             \
    inline const ::GUID& lxcom_uuidof(::lxcom::uuid_tag<Type>) { \
        static constexpr ::GUID kId = ::lxcom::guid(text);       \
        return kId;                                              \
    }
#define LXCOM_DEFINE_CLSID(Type, text) LXCOM_DEFINE_IID(Type, text)
