// Per-thread initialisation, class identifier texts and task memory.
#include <cstdlib>
#include <cstring>
#include <string>

#include "lxcom/runtime.h"
#include "lxcom/utf.h"

namespace {
// Open initialisations of this thread; each thread counts from zero.
thread_local int t_initCount = 0;

bool parse_braced(LPCOLESTR text, GUID& out) {
    if (!text) {
        return false;
    }
    std::string ascii;
    for (const OLECHAR* p = text; *p; ++p) {
        // A braced identifier has 38 characters: 32 hex digits, 4 hyphens and 2 braces. The size
        // test stops an overlong text once 39 are held.
        if (*p >= 0x80 || ascii.size() > 38) {
            return false;
        }
        ascii.push_back(static_cast<char>(*p));
    }
    if (ascii.size() != 38) {
        return false;
    }
    return lxcom::detail::parse_guid(ascii, out);
}
}  // namespace

extern "C" {

HRESULT CoInitialize(LPVOID reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

// The first call on a thread gives S_OK and nested ones S_FALSE. Both raise the count, so each
// needs its own CoUninitialize.
HRESULT CoInitializeEx(LPVOID, DWORD) {
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_initCount > 0) {
        --t_initCount;
    }
}

// Null text yields GUID_NULL and succeeds, a leading brace must be followed by a valid identifier,
// and other text is looked up as a ProgID.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (!clsid) {
        return E_INVALIDARG;
    }
    if (!text) {
        *clsid = GUID_NULL;
        return S_OK;
    }
    if (text[0] == u'{') {
        if (parse_braced(text, *clsid)) {
            return S_OK;
        }
        *clsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return CLSIDFromProgID(text, clsid);
}

// Returns the characters written, terminator included, or 0 with the buffer untouched.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int max) {
    const std::string text = lxcom::to_string(guid);
    const int needed = static_cast<int>(text.size()) + 1;
    if (!buffer || max < needed) {
        return 0;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        buffer[k] = static_cast<OLECHAR>(text[k]);
    }
    buffer[text.size()] = u'\0';
    return needed;
}

LPVOID CoTaskMemAlloc(std::size_t size) {
    // malloc(0) may return null, which a caller would take for lack of memory.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(LPVOID block) {
    std::free(block);
}

}  // extern "C"
