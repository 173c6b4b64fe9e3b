/*
 * Prepares what the object tests share and gives them access to it. Before the first test a global
 * gtest environment points the registry at a file in a temporary folder, loads the product
 * library, registers its classes and imports a small termbase. The path of that termbase and the
 * library handle are kept in static members, which the free functions below read, so these
 * functions work only once SetUp has run. The order in SetUp matters, because registration needs
 * both the registry path and the loaded library.
 */
#include "ProductEnvironment.h"

#include <lxproduct/store/CQ_TermbaseImporter.h>

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace lxproduct::testing {

namespace {

// The tests count on these numbers: three entries, and four English terms, namely apple, bank,
// bank and riverbank. Entries 2 and 3 share the term bank so that merging and paging through equal
// terms can be tested. Only entry 1 has a German group, which is what filter 2 tells apart.
const char* const kSource = R"(<termbase name="Fruit">
  <index name="English" locale="EN-US"/>
  <index name="German" locale="DE-DE"/>
  <entryClass id="1" name="Food &amp; Kitchen"/>
  <filter id="1" name="Fruit only">descripGrp/descrip[@type='Subject'] = 'Fruit'</filter>
  <filter id="2" name="With a target term">languageGrp[language/@type = $target]</filter>
  <conceptGrp><concept>1</concept><system type="entryClass">1</system>
    <descripGrp><descrip type="Subject">Fruit</descrip></descripGrp>
    <descripGrp><descrip type="Picture" multimedia="img/apple.png"/></descripGrp>
    <languageGrp><language type="English"/><termGrp><term>apple</term></termGrp></languageGrp>
    <languageGrp><language type="German"/><termGrp><term>Apfel</term></termGrp></languageGrp>
  </conceptGrp>
  <conceptGrp><concept>2</concept>
    <descripGrp><descrip type="Subject">Finance</descrip></descripGrp>
    <languageGrp><language type="English"/><termGrp><term>bank</term></termGrp></languageGrp>
  </conceptGrp>
  <conceptGrp><concept>3</concept>
    <descripGrp><descrip type="Subject">Geography</descrip></descripGrp>
    <languageGrp><language type="English"/><termGrp><term>bank</term></termGrp>
      <termGrp><term>riverbank</term></termGrp></languageGrp>
  </conceptGrp>
</termbase>)";

class ProductEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_folder = std::make_unique<TemporaryFolder>();
        // This must come before the library is loaded and registered, so that the classes are
        // written to the test's own registry file. The 1 replaces a value that the variable may
        // already have.
        setenv("LX_REGISTRY", (*m_folder / "registry.xml").c_str(), 1);
        m_library = dlopen(LX_PRODUCT_LIBRARY, RTLD_NOW);
        ASSERT_NE(m_library, nullptr) << dlerror();
        ASSERT_EQ(hr_Register(), S_OK);
        // The source refers to this picture, and the import fails if the file is missing, so it is
        // written first and at the same relative path.
        m_folder->write("img/apple.png", "apple picture");
        s_termbasePath = *m_folder / "fruit.lxtb";
        CQ_TermbaseImporter::sco_Import(m_folder->write("fruit.xml", kSource), s_termbasePath);
        CoInitialize(nullptr);
    }
    void TearDown() override {
        CoUninitialize();
        m_folder.reset();
    }

    static std::string s_termbasePath;
    static void* m_library;

private:
    std::unique_ptr<TemporaryFolder> m_folder;
};

std::string ProductEnvironment::s_termbasePath;
void* ProductEnvironment::m_library = nullptr;

// The initializer runs before main, and so before gtest runs the tests. Gtest takes ownership of
// the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProductEnvironment);

// Looks the exported function up by name in the loaded library. A name that the library does not
// export gives E_FAIL instead of a call through a null pointer.
HRESULT hr_Call(const char* function) {
    auto* entry = reinterpret_cast<HRESULT (*)()>(dlsym(ProductEnvironment::m_library, function));
    return entry != nullptr ? entry() : E_FAIL;
}

}  // namespace

const std::string& co_TermbasePath() {
    return ProductEnvironment::s_termbasePath;
}

HRESULT hr_Register() {
    return hr_Call("DllRegisterServer");
}
HRESULT hr_Unregister() {
    return hr_Call("DllUnregisterServer");
}

// Opening belongs to the file interface and the questions to the termbase interface. The
// conversion at the end asks the same object for its second interface, so the caller gets a
// termbase that is already open.
ILxTermbasePtr xo_OpenTermbase() {
    ILxTermbaseFilePtr file;
    EXPECT_EQ(file.CreateInstance(lxcom::uuidof<LxTermbase>()), S_OK);
    file->Open(co_TermbasePath().c_str());
    return ILxTermbasePtr(file);
}

// The length comes from the BSTR itself, not from a search for a terminating null, so the whole
// text is compared.
std::u16string co_Text(const _bstr_t& text) {
    return std::u16string(static_cast<const OLECHAR*>(text), text.length());
}

}  // namespace lxproduct::testing
