// The module's four exported functions.

#include <component/CQ_ExportModule.h>
#include <lxcom/com.h>

// S_OK only when no object or server lock of the module remains.
STDAPI DllCanUnloadNow() {
    return _Module.n_GetLockCount() == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    return _Module.GetClassObject(rclsid, riid, ppv);
}

STDAPI DllRegisterServer() {
    return _Module.RegisterServer(TRUE);
}

STDAPI DllUnregisterServer() {
    return _Module.UnregisterServer(TRUE);
}
