// A BSTR points just past a 32-bit byte count; the text is followed by one zero character.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "lxcom/bstr.h"

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* header_of(BSTR text) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

// A BSTR of byteLength bytes, zero-terminated, with bytes copied in when given (else zeroed).
BSTR allocate(const void* bytes, std::size_t byteLength) {
    // The limit keeps the byte count within the 32-bit prefix and the sum below from wrapping
    // where size_t has 32 bits: 4 prefix bytes and 4 closing bytes leave at most 4294967287 for
    // the text.
    if (byteLength > std::numeric_limits<std::uint32_t>::max() - kPrefix - 2 * sizeof(OLECHAR)) {
        return nullptr;
    }
    // Room for an odd byte count plus a full terminating character.
    const std::size_t total = kPrefix + byteLength + 2 * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(total));
    if (!block) {
        return nullptr;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(byteLength);
    std::memcpy(block, &length, kPrefix);
    char* text = block + kPrefix;
    if (bytes) {
        std::memcpy(text, bytes, byteLength);
    } else {
        std::memset(text, 0, byteLength);
    }
    // Two characters are zeroed because an odd count shifts the end: with 3 bytes of text, bytes 3
    // to 6 become zero, so the aligned character at bytes 4 and 5 is a whole terminator.
    std::memset(text + byteLength, 0, 2 * sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(text);
}

std::size_t length_of(const OLECHAR* text) {
    std::size_t n = 0;
    while (text[n]) {
        ++n;
    }
    return n;
}

}  // namespace

extern "C" {

// Null stays null, while an empty string yields a real BSTR of length zero that must be freed.
BSTR SysAllocString(const OLECHAR* text) {
    if (!text) {
        return nullptr;
    }
    return allocate(text, length_of(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Tested before multiplying, since the product could wrap in a 32-bit size_t; allocate then
    // applies its slightly tighter limit.
    if (length > std::numeric_limits<std::uint32_t>::max() / sizeof(OLECHAR)) {
        return nullptr;
    }
    return allocate(text, std::size_t{length} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength) {
    return allocate(bytes, byteLength);
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
    if (!target) {
        return FALSE;
    }
    // Copied before the old string is freed, so text may point into *target and a failed
    // allocation leaves *target unchanged.
    BSTR copy = SysAllocString(text);
    if (text && !copy) {
        return FALSE;
    }
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
    if (!target) {
        return FALSE;
    }
    // Unlike SysReAllocString, a null text here gives a zeroed string of length characters, so a
    // null copy can only mean failure.
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy) {
        return FALSE;
    }
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}

void SysFreeString(BSTR text) {
    if (text) {
        std::free(header_of(text));
    }
}

UINT SysStringLen(BSTR text) {
    // The division drops an odd last byte: 5 bytes count as 2 characters.
    return text ? *header_of(text) / static_cast<UINT>(sizeof(OLECHAR)) : 0;
}

UINT SysStringByteLen(BSTR text) {
    return text ? *header_of(text) : 0;
}

}  // extern "C"
