#pragma once
// The module object: its object map, the count of live objects and server locks, the class
// objects and the registration of its classes and type library.

#include <lxcom/com.h>
#include <lxcom/object.h>

#include <string>

class CQ_ExportModule {
public:
    // Binds the module to its type library; the module's path is taken from its own file.
    void Init(const GUID* pLibId);
    void Term();

    lxcom::LockCount& ro_GetLockCount() { return m_lockCount; }
    long n_GetLockCount() const { return m_lockCount.count(); }

    // The class object of a class of the map; CLASS_E_CLASSNOTAVAILABLE for any other.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv);
    // Every class of the map through its registry script, then (when asked) the type library.
    HRESULT RegisterServer(BOOL bRegTypeLib);
    HRESULT UnregisterServer(BOOL bUnRegTypeLib);

    // The full path of the module's file and its folder.
    std::u16string co_GetModulePath() const;
    std::u16string co_GetModuleFolder() const;

private:
    HRESULT hr_UpdateTypeLibrary(bool bRegister) const;

    lxcom::LockCount m_lockCount;
    const GUID* m_pLibId = nullptr;
};

extern CQ_ExportModule _Module;
