/*
 * Drives the built export module as a COM host would: class object, unload check, registration,
 * and the exported object's texts, interfaces, aggregation, errors and late-bound calls. Most
 * objects come from xo_CreateExport, and registration tests work on the registry file that
 * TempRegistry sets up. The tests in this process share one loaded module, so an object or lock
 * left behind by one test would upset the canUnloadNow checks of another. The language module test
 * loads a copy in a child process instead.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxcom/registry.h>
#include <lxexport/ILxExport.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "event_test_support.h"
#include "module_test_support.h"
#include "script_run_support.h"

namespace {

using namespace component_test;
namespace fs = std::filesystem;

// Starts with the five characters of the root, HKCR and a backslash. substr(5) cuts them off where
// a path relative to the root is needed.
const std::u16string kClassKey = u"HKCR\\CLSID\\{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}";

// Takes the getter as a member pointer, so one helper serves the different text getters. The
// getter hands over a BSTR that is freed here after copying; a null BSTR has length 0 and reads as
// an empty text.
std::u16string Get(const ILxExportPtr& object, HRESULT (ILxCommonAccess::*getter)(BSTR*)) {
    BSTR text = nullptr;
    EXPECT_EQ(((*object.GetInterfacePtr()).*getter)(&text), S_OK);
    std::u16string copy(text ? text : u"", SysStringLen(text));
    SysFreeString(text);
    return copy;
}

TEST(ModuleTest, UnknownClassIsNotAvailable) {
    // Starts as a non-null value, so the null check below proves that the failing call cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ro_Module().getClassObject(lxcom::guid("{11111111-2222-3333-4444-555555555555}"),
                                         lxcom::uuidof<IClassFactory>(), &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
}

TEST(ModuleTest, CanUnloadOnlyWithoutObjectsOrLocks) {
    // Also requires that earlier tests in this process released their objects and locks.
    EXPECT_EQ(ro_Module().canUnloadNow(), S_OK);
    {
        ILxExportPtr object = xo_CreateExport();
        ASSERT_TRUE(object);
        EXPECT_EQ(ro_Module().canUnloadNow(), S_FALSE);
    }
    // The smart pointer gave up the object at the end of the block, so nothing holds the module
    // any more.
    EXPECT_EQ(ro_Module().canUnloadNow(), S_OK);

    IClassFactoryPtr factory;
    ASSERT_EQ(ro_Module().getClassObject(CLSID_LxExport, lxcom::uuidof<IClassFactory>(),
                                         reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(ro_Module().canUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    // `factory` is still held here, so a reference to the class object alone does not keep the
    // module loaded; created objects and LockServer do.
    EXPECT_EQ(ro_Module().canUnloadNow(), S_OK);
}

class RegistrationTest : public TempRegistry {};

TEST_F(RegistrationTest, RegisterTwiceThenUnregisterKeepsSharedKeys) {
    // A key of another class under CLSID must survive.
    ASSERT_EQ(lxcom::Registry::set_value(u"HKCR\\CLSID\\{00000000-0000-0000-0000-000000000001}",
                                         u"", u"Other"),
              S_OK);
    ASSERT_EQ(ro_Module().registerServer(), S_OK);
    // Planted between the two registrations: it disappears only if the second one removes the old
    // class key instead of writing over it.
    ASSERT_EQ(lxcom::Registry::set_value(kClassKey + u"\\Stale", u"", u"left over"), S_OK);
    ASSERT_EQ(ro_Module().registerServer(), S_OK);

    lxcom::RegistryKey root;
    // Reads the whole tree, because counting subkeys needs more than a lookup of known names. In
    // the tree the root has its full name, HKEY_CLASSES_ROOT, while the Registry calls accept
    // HKCR.
    ASSERT_EQ(lxcom::Registry::read(root), S_OK);
    const lxcom::RegistryKey* classKey =
        root.find(u"HKEY_CLASSES_ROOT\\CLSID\\{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}");
    ASSERT_NE(classKey, nullptr);
    // The class key is rewritten whole: exactly its three subkeys remain.
    EXPECT_EQ(classKey->subkeys().size(), 3u);
    EXPECT_EQ(classKey->find(u"Stale"), nullptr);
    // One registry value: `key` is relative to HKCR, and an empty `name` means the key's default
    // value.
    struct Expected {
        std::u16string key;
        std::u16string name;
        std::u16string value;
    };
    const Expected expected[] = {
        {u"Test.LxExport.8.5", u"", u"LxExport Class"},
        {u"Test.LxExport.8.5\\CLSID", u"", u"{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}"},
        {u"Test.LxExport", u"", u"LxExport Class"},
        {u"Test.LxExport\\CLSID", u"", u"{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}"},
        {kClassKey.substr(5), u"", u"LxExport Class"},
        {kClassKey.substr(5) + u"\\ProgID", u"", u"Test.LxExport.8.5"},
        {kClassKey.substr(5) + u"\\VersionIndependentProgID", u"", u"Test.LxExport"},
        {kClassKey.substr(5) + u"\\InprocServer32", u"",
         lxcom::to_utf16(fs::canonical(co_ModulePath()).string())},
        {kClassKey.substr(5) + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {u"TypeLib\\{5A0F41A5-6706-4306-AB7D-6CFCE03E440C}\\8.5\\HELPDIR", u"",
         lxcom::to_utf16(fs::canonical(co_ModulePath()).parent_path().string())},
        {u"Interface\\{CB4D26A2-420C-413B-9C8F-666342C79866}\\TypeLib", u"",
         u"{5A0F41A5-6706-4306-AB7D-6CFCE03E440C}"},
    };
    for (const Expected& e : expected) {
        // For the ProgID row, CLSID\{...}\ProgID becomes HKCR\CLSID\{...}\ProgID again, and the
        // default value is read.
        const auto value = lxcom::Registry::get_value(u"HKCR\\" + e.key, e.name);
        // Stops here if the value does not exist, because the next line dereferences it.
        ASSERT_TRUE(value) << lxcom::to_utf8(e.key);
        EXPECT_EQ(*value, e.value) << lxcom::to_utf8(e.key);
    }
    CLSID clsid{};
    // Has to run before unregisterServer, which takes the ProgID keys away.
    EXPECT_EQ(CLSIDFromProgID(u"Test.LxExport", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_LxExport);

    ASSERT_EQ(ro_Module().unregisterServer(), S_OK);
    for (const char16_t* gone :
         {u"HKCR\\Test.LxExport", u"HKCR\\Test.LxExport.8.5", kClassKey.c_str(),
          u"HKCR\\TypeLib\\{5A0F41A5-6706-4306-AB7D-6CFCE03E440C}",
          u"HKCR\\Interface\\{CB4D26A2-420C-413B-9C8F-666342C79866}"}) {
        EXPECT_FALSE(lxcom::Registry::key_exists(gone)) << lxcom::to_utf8(gone);
    }
    // CLSID is shared with other classes, so only this class's own key below it may go.
    EXPECT_TRUE(lxcom::Registry::key_exists(u"HKCR\\CLSID"));
    EXPECT_TRUE(
        lxcom::Registry::key_exists(u"HKCR\\CLSID\\{00000000-0000-0000-0000-000000000001}"));
}

TEST(ExportObjectTest, AccessorsCopyTextsInAndOut) {
    ILxExportPtr object = xo_CreateExport();
    ASSERT_TRUE(object);
    // A new object holds no definition and answers an empty text with S_OK, not an error.
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetObject), u"");
    _bstr_t definition(u"<ExportDefinition/>");
    EXPECT_EQ(object->InitObject(definition), S_OK);
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetObject), u"<ExportDefinition/>");
    // A new connection starts without a definition.
    EXPECT_EQ(object->InitConnection(nullptr, _bstr_t(u"tb"), ec_ScriptProcess), S_OK);
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetObject), u"");

    EXPECT_EQ(object->SetDefinitionName(_bstr_t(u"name")), S_OK);
    EXPECT_EQ(object->SetDescription(nullptr), S_OK);  // a null BSTR is an empty text
    EXPECT_EQ(object->SetAdditionalInfo(_bstr_t(u"kept as given")), S_OK);
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetDefinitionName), u"name");
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetDescription), u"");
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetAdditionalInfo), u"kept as given");
    // A null out pointer is refused with E_POINTER and not written through.
    EXPECT_EQ(object->GetObject(nullptr), E_POINTER);

    // Init does nothing.
    object->InitObject(definition);
    // The definition was set again just before, so the last check can show that Init left it as it
    // was.
    IUnknownPtr unknown(object);
    EXPECT_EQ(object->Init(unknown, ec_PerformProcess), E_NOTIMPL);
    EXPECT_EQ(Get(object, &ILxCommonAccess::GetObject), u"<ExportDefinition/>");
}

TEST(ExportObjectTest, AnswersItsInterfacesAndErrorInfoForILxExportOnly) {
    ILxExportPtr object = xo_CreateExport();
    ASSERT_TRUE(object);
    for (const IID* iid :
         {&IID_IUnknown, &lxcom::uuidof<IDispatch>(), &lxcom::uuidof<ILxCommonAccess>(),
          &lxcom::uuidof<ISupportErrorInfo>(), &lxcom::uuidof<IConnectionPointContainer>()}) {
        // Declared inside the loop, so each answered reference is released before the next query.
        IUnknownPtr answered;
        EXPECT_EQ(object->QueryInterface(*iid, reinterpret_cast<void**>(&answered)), S_OK);
    }
    // _ICommonEvents is the outgoing interface: sinks implement it and the object only calls it.
    // QueryInterface therefore refuses it, while FindConnectionPoint below finds its connection
    // point.
    IUnknownPtr events;
    EXPECT_EQ(
        object->QueryInterface(lxcom::uuidof<_ICommonEvents>(), reinterpret_cast<void**>(&events)),
        E_NOINTERFACE);
    ISupportErrorInfoPtr support(object);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(lxcom::uuidof<ILxExport>()), S_OK);
    // The answer goes by the exact IID: ILxCommonAccess is refused although its methods can be
    // called on an ILxExport pointer.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(lxcom::uuidof<ILxCommonAccess>()), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(lxcom::uuidof<IDispatch>()), S_FALSE);

    IConnectionPointContainerPtr container(object);
    IConnectionPointPtr point;
    EXPECT_EQ(container->FindConnectionPoint(lxcom::uuidof<_ICommonEvents>(), &point), S_OK);
    IConnectionPointPtr none;
    EXPECT_EQ(container->FindConnectionPoint(lxcom::uuidof<IDispatch>(), &none),
              CONNECT_E_NOCONNECTION);
}

// An outer object that counts the references the inner one passes to it.
class Outer : public IUnknown {
public:
    // Refuses each query, so the test has to ask the inner object's own IUnknown for interfaces.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Only counts and deletes nothing, since the test keeps this object on the stack.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    ULONG refs = 1;
};

TEST(ExportObjectTest, AggregatedObjectDelegatesToItsOuterObject) {
    IClassFactoryPtr factory;
    ASSERT_EQ(ro_Module().getClassObject(CLSID_LxExport, lxcom::uuidof<IClassFactory>(),
                                         reinterpret_cast<void**>(&factory)),
              S_OK);
    Outer outer;
    void* out = nullptr;
    // COM lets an aggregated object be created only through IID_IUnknown, because the outer object
    // must receive the inner one's own, non-delegating IUnknown. Asking for ILxExport directly has
    // to fail.
    EXPECT_EQ(factory->CreateInstance(&outer, lxcom::uuidof<ILxExport>(), &out),
              CLASS_E_NOAGGREGATION);
    IUnknown* inner = nullptr;
    // This pointer counts on the inner object, so outer.refs stays 1 until an interface is
    // queried.
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)),
              S_OK);
    ILxExport* exporter = nullptr;
    ASSERT_EQ(
        inner->QueryInterface(lxcom::uuidof<ILxExport>(), reinterpret_cast<void**>(&exporter)),
        S_OK);
    EXPECT_EQ(outer.refs, 2u);  // the interface's reference went to the outer object
    exporter->Release();
    EXPECT_EQ(outer.refs, 1u);
    // The last reference of the inner object itself. Its release destroys the object, which the
    // unload check then confirms.
    inner->Release();
    EXPECT_EQ(ro_Module().canUnloadNow(), S_OK);
}

TEST(ExportObjectTest, ShowWizardRefusesWhatItCannotDo) {
    ILxExportPtr object = xo_CreateExport();
    ASSERT_TRUE(object);
    std::u16string description;
    GUID guid{};

    // A definition sorted by the source placeholder without a source language.
    const _bstr_t definition(
        u"<ExportDefinition xmlns:dt='urn:schemas-microsoft-com:datatypes'>"
        u"<SortLang dt:dt='boolean'>1</SortLang><SortLanguage>Source</SortLanguage>"
        u"</ExportDefinition>");
    IConnectionPointContainerPtr container(object);
    IConnectionPointPtr point;
    ASSERT_EQ(container->FindConnectionPoint(lxcom::uuidof<_ICommonEvents>(), &point), S_OK);
    // Listens during the failing runs, to show that they end before any progress is fired.
    auto sink = RecordingSink::make();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.GetInterfacePtr()), &cookie), S_OK);
    // Both modes must fail alike. Script mode has no termbase here either, yet the language error
    // is the one reported, so that check comes first.
    for (et_Processing option : {ec_ScriptProcess, ec_PerformProcess}) {
        // InitConnection clears the definition, so InitObject has to follow it.
        object->InitConnection(nullptr, _bstr_t(u"tb"), option);
        object->InitObject(definition);
        // Only the target language is given; the null source leaves the placeholder without a
        // language to stand for.
        EXPECT_EQ(object->SetSourceTarget(nullptr, nullptr, _bstr_t(u"German"), nullptr), S_OK);
        // Empties the thread's error information, so whatever is found after ShowWizard was set by
        // that call.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(object->ShowWizard(), LXEXPORT_E_SOURCETARGET);
        ASSERT_TRUE(b_TakeErrorInfo(description, guid));
        // An error object exists but has neither text nor GUID, so a host can tell this failure
        // only by its HRESULT.
        EXPECT_EQ(description, u"");
        EXPECT_EQ(guid, GUID_NULL);
        // The refused run left the definition unchanged.
        EXPECT_EQ(Get(object, &ILxCommonAccess::GetObject), std::u16string(definition));
    }
    EXPECT_TRUE(sink->calls.empty());
    point->Unadvise(cookie);

    // With the languages given, the wizard itself cannot be shown in this process.
    object->SetSourceTarget(_bstr_t(u"English"), nullptr, _bstr_t(u"German"), nullptr);
    // The loop's last round left ec_PerformProcess and the definition in place, so the added
    // source language is what carries this call past the earlier error.
    EXPECT_EQ(object->ShowWizard(), static_cast<HRESULT>(0x80070032));
    ASSERT_TRUE(b_TakeErrorInfo(description, guid));
    EXPECT_NE(description.find(u"cannot be shown"), std::u16string::npos);

    // Script mode without a termbase says so.
    object->InitConnection(nullptr, _bstr_t(u"tb"), ec_ScriptProcess);
    EXPECT_EQ(object->ShowWizard(), E_POINTER);
    ASSERT_TRUE(b_TakeErrorInfo(description, guid));
    EXPECT_NE(description.find(u"termbase"), std::u16string::npos);
}

TEST(ExportObjectTest, ScriptHostDrivesMethodsByName) {
    ILxExportPtr object = xo_CreateExport();
    ASSERT_TRUE(object);
    IDispatchPtr dispatch(object);
    ASSERT_TRUE(dispatch);
    // Looks up one name. `id` starts as DISPID_UNKNOWN, so a lookup that writes nothing cannot
    // match an expected number.
    auto dispid = [&](const char16_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        return id;
    };
    // The three names differ in case from one another's style, which shows that the lookup ignores
    // case.
    EXPECT_EQ(dispid(u"showwizard"), 1);
    EXPECT_EQ(dispid(u"SETSOURCETARGET"), 9);
    EXPECT_EQ(dispid(u"InitConnection"), 0x16);

    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = SysAllocString(u"from a script");
    // One positional argument and no named ones.
    DISPPARAMS params{&argument, nullptr, 1, 0};
    EXPECT_EQ(dispatch->Invoke(dispid(u"setadditionalinfo"), IID_NULL, LOCALE_USER_DEFAULT,
                               DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    // Frees the caller's string before the text is read back, so the value below must come from
    // the object's own copy.
    VariantClear(&argument);

    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Read as a property, this dispid answers the text that setadditionalinfo stored.
    EXPECT_EQ(dispatch->Invoke(0x14, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                               &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"from a script");
    VariantClear(&result);

    // A failing method comes back as an exception with its code.
    EXCEPINFO exception{};
    // Init takes two arguments and gets none, so the call is turned down before the method runs
    // and no exception is reported.
    EXPECT_EQ(dispatch->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                               &exception, nullptr),
              DISP_E_BADPARAMCOUNT);
    // Index 1 is the first declared parameter and stays VT_EMPTY. The call still reaches Init, as
    // its E_NOTIMPL in scode shows.
    VARIANT initArgs[2];
    VariantInit(&initArgs[0]);
    VariantInit(&initArgs[1]);
    initArgs[0].vt = VT_I4;  // eo_option (arguments come last first)
    initArgs[0].lVal = 3;
    DISPPARAMS initParams{initArgs, nullptr, 2, 0};
    EXPECT_EQ(dispatch->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &initParams,
                               nullptr, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_NOTIMPL);
    // The caller owns the three strings of EXCEPINFO; SysFreeString accepts a null one.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

// Loads a copy of the module from a folder without language modules in a child process and
// answers what it wrote to standard error.
std::string LoadWithoutLanguageModule(const fs::path& folder, int& status) {
    // The copy is a separate file, so the child's dlopen loads it afresh although a forked child
    // inherits the libraries its parent has already loaded.
    const fs::path copy = folder / "libLexicorLxExport.so";
    fs::copy_file(co_ModulePath(), copy, fs::copy_options::overwrite_existing);
    const fs::path errors = folder / "stderr.txt";
    // A child process keeps the redirected standard error and the second module out of the test
    // process.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Exit code 0 means that the module loaded and exports its class object function. _exit
        // skips the exit handlers and stream buffers inherited from the parent, which exit would
        // run and flush a second time.
        _exit(handle && dlsym(handle, "DllGetClassObject") ? 0 : 1);
    }
    ::waitpid(child, &status, 0);
    // Read only after waitpid, when the child has finished writing.
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(RegistrationTest, MissingLanguageModuleIsReportedOnceAndTheModuleStillLoads) {
    int status = -1;
    const std::string errors = LoadWithoutLanguageModule(m_folder, status);
    // The exit code has a meaning only after a normal exit, so a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Compares the whole output, so a repeated message or any other line fails too.
    EXPECT_EQ(errors, "LNG is missing!\n");
}

}  // namespace
