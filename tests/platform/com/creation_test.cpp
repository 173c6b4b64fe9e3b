/*
 * Runs the whole path from a registered class to a live object: the module writes its registry
 * entries, CoCreateInstance or the smart pointer's CreateInstance finds and loads it, and
 * DllCanUnloadNow tells when it may go. The fixture loads the module directly to reach its
 * exported functions, and that handle keeps it mapped independently of the runtime. Other tests
 * break one step of the path at a time and check the error code it gives.
 */
#include <dlfcn.h>
#include <limits.h>
#include <lxcom/com.h>

#include <atomic>
#include <thread>
#include <vector>

#include "temp_registry.h"
#include "test_widget.h"

namespace {

using lxcom::Registry;

// Gives each test an initialised COM thread and a registered widget class. CoInitialize must
// answer S_OK, not S_FALSE, so every test has to leave the thread's initialisation count balanced
// for the next one.
class Creation : public lxcom_test::TempRegistry {
protected:
    void SetUp() override {
        TempRegistry::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Registration as a host does it: load the module and let it register itself.
        void* module = dlopen(LXCOM_TEST_WIDGET_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        m_register = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        m_unregister = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllUnregisterServer"));
        m_canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllCanUnloadNow"));
        ASSERT_TRUE(m_register && m_unregister && m_canUnload);
        ASSERT_EQ(m_register(), S_OK);
        m_module = module;
    }
    void TearDown() override {
        // Null if a test has already closed the handle itself.
        if (m_module)
            dlclose(m_module);
        CoUninitialize();
        TempRegistry::TearDown();
    }

    static const CLSID& widget_class() { return lxcom::uuidof<CTestWidgetClass>(); }

    void* m_module = nullptr;
    HRESULT (*m_register)() = nullptr;
    HRESULT (*m_unregister)() = nullptr;
    HRESULT (*m_canUnload)() = nullptr;
};

TEST_F(Creation, ModuleRegistersItsOwnPath) {
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(LXCOM_TEST_WIDGET_MODULE, resolved), nullptr);
    // The class's key holds the module path as its default value. It must be the resolved absolute
    // path, which is why the test runs the build path through realpath.
    const std::u16string key =
        u"HKCR\\CLSID\\" + lxcom::to_utf16(lxcom::to_string(widget_class())) + u"\\InprocServer32";
    EXPECT_EQ(Registry::get_value(key), lxcom::to_utf16(resolved));
}

TEST_F(Creation, CreatedThroughTheRegistryByClassAndByProgId) {
    ITestWidgetPtr byClass;
    ASSERT_EQ(byClass.CreateInstance(widget_class()), S_OK);
    ITestWidgetPtr byName;
    ASSERT_EQ(byName.CreateInstance(kTestWidgetProgId), S_OK);
    EXPECT_FALSE(byClass == byName);  // two objects

    byClass->SetName(_bstr_t(u"first"));
    _bstr_t name;
    // GetAddress gives the call an empty slot to fill, and the wrapper then owns the returned
    // BSTR.
    ASSERT_EQ(byClass->GetName(name.GetAddress()), S_OK);
    EXPECT_EQ(std::u16string(name), u"first");

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(kTestWidgetProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, widget_class());
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(widget_class(), &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), kTestWidgetProgId);
    // The returned text was allocated for the caller with the COM task allocator and has to go
    // back to it.
    CoTaskMemFree(progId);
}

TEST_F(Creation, ModuleStaysLoadedWhileObjectsLive) {
    {
        ITestWidgetPtr widget;
        ASSERT_EQ(widget.CreateInstance(widget_class()), S_OK);
        EXPECT_EQ(m_canUnload(), S_FALSE);
        CoFreeUnusedLibraries();  // must not unload under a live object
        widget->SetName(_bstr_t(u"still here"));
    }
    EXPECT_EQ(m_canUnload(), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(widget_class(), CLSCTX_INPROC_SERVER, nullptr,
                               lxcom::uuidof<IClassFactory>(), reinterpret_cast<void**>(&factory)),
              S_OK);
    // A server lock keeps the module in use even when no widget exists. Once the lock and the
    // factory reference are both given up, it reports S_OK again.
    factory->LockServer(TRUE);
    EXPECT_EQ(m_canUnload(), S_FALSE);
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(m_canUnload(), S_OK);
    CoFreeUnusedLibraries();
    ITestWidgetPtr again;  // loads the module again when needed
    EXPECT_EQ(again.CreateInstance(widget_class()), S_OK);
}

TEST_F(Creation, FailuresForClassesThatCannotBeServed) {
    void* out = nullptr;
    const CLSID unknown = lxcom::guid("{3E0B9A51-6C2D-4F8E-A1B3-0C4D5E6F7AFF}");
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    // The class is registered only as an in-process server, so asking for a local server alone
    // finds nothing.
    EXPECT_EQ(CoCreateInstance(widget_class(), nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    // Here the class is found, but its object does not offer the requested interface; the out
    // pointer must end up null.
    EXPECT_EQ(
        CoCreateInstance(widget_class(), nullptr, CLSCTX_ALL, lxcom::uuidof<IClassFactory>(), &out),
        E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    const std::u16string server =
        u"HKCR\\CLSID\\" + lxcom::to_utf16(lxcom::to_string(unknown)) + u"\\InprocServer32";
    // The same unknown class now gets a server path, first to a file that does not exist and then
    // to a library without the needed export. Each stage must give its own error, not the earlier
    // REGDB_E_CLASSNOTREG.
    ASSERT_EQ(Registry::set_value(server, u"", u"/nonexistent/libmissing.so"), S_OK);
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
              HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    // A library that is no COM module: the runtime itself exports no DllGetClassObject.
    const std::u16string runtime = lxcom::module_path(reinterpret_cast<void*>(&SysAllocString));
    ASSERT_EQ(Registry::set_value(server, u"", runtime), S_OK);
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &out), CO_E_ERRORINDLL);
    IErrorInfoPtr info;
    EXPECT_EQ(GetErrorInfo(0, &info), S_OK);  // says what went wrong

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.ProgId", &clsid), CO_E_CLASSSTRING);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(unknown, &progId), REGDB_E_CLASSNOTREG);
}

TEST_F(Creation, DamagedRegistryIsReportedAsSuch) {
    // Cuts the registry off inside a tag. The widget was registered in SetUp, so the error can
    // only come from the unreadable file and must not be mistaken for a missing class.
    write_file("<registry><key");
    ITestWidgetPtr widget;
    EXPECT_EQ(widget.CreateInstance(widget_class()), REGDB_E_READREGDB);
}

TEST_F(Creation, UnloadingNeverRacesWithCreation) {
    // Only the runtime holds the module now, so an unload really unmaps it.
    dlclose(m_module);
    m_module = nullptr;
    std::atomic<bool> done{false};
    std::thread unloader([&done] {
        while (!done)
            CoFreeUnusedLibraries();
    });
    std::vector<std::thread> creators;
    // Four threads make 200 widgets each, 800 in all. Every widget dies at the end of its round,
    // so the module keeps becoming free to unload while another thread may be about to create from
    // it.
    for (int t = 0; t < 4; ++t) {
        creators.emplace_back([] {
            for (int k = 0; k < 200; ++k) {
                ITestWidgetPtr widget;
                ASSERT_EQ(widget.CreateInstance(widget_class()), S_OK);
                ASSERT_EQ(widget->SetName(_bstr_t(u"x")), S_OK);
            }
        });
    }
    for (auto& c : creators)
        c.join();
    // Set only after the creators have finished, so unloading goes on for as long as they run.
    done = true;
    unloader.join();
}

TEST_F(Creation, UnregisteredClassCannotBeCreated) {
    ASSERT_EQ(m_unregister(), S_OK);
    ITestWidgetPtr widget;
    EXPECT_EQ(widget.CreateInstance(widget_class()), REGDB_E_CLASSNOTREG);
    // Unregistering removes the widget's own entries but must leave the parent key that other
    // classes share.
    EXPECT_TRUE(Registry::key_exists(u"HKCR\\CLSID"));
}

TEST_F(Creation, ThreadsCountTheirInitialisation) {
    // SetUp has already initialised this thread, so a second call answers S_FALSE. It still counts
    // and needs its own CoUninitialize.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    // A new thread starts from zero and therefore gets S_OK, whatever the main thread has done.
    std::thread([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }).join();
}

}  // namespace
