// Object creation through the registry. (Filled in with the registry.)
#include "lxcom/runtime.h"

extern "C" {

HRESULT CoCreateInstance(REFCLSID, IUnknown*, DWORD, REFIID, LPVOID* object) {
    if (object)
        *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoGetClassObject(REFCLSID, DWORD, LPVOID, REFIID, LPVOID* object) {
    if (object)
        *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

void CoFreeUnusedLibraries() {}

HRESULT CLSIDFromProgID(LPCOLESTR, CLSID* clsid) {
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR* progId) {
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    return REGDB_E_CLASSNOTREG;
}

}  // extern "C"
