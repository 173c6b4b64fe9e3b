// A tree handler made without a tree holds a kernel object of the product when the product is
// registered, and an empty pointer, whose use raises E_POINTER, when it is not.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(TreeHandlerTest, DefaultConstructedHandlerHoldsTheProductsKernelObject) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("lxwizard-registry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("LX_REGISTRY", (folder / "registry.xml").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        CQ_TreeHandler unregistered;
        EXPECT_FALSE(unregistered.rxo_GetKernel());
        try {
            unregistered.rxo_GetKernel()->GetIndexList();
            ADD_FAILURE() << "no error";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_POINTER);
        }
    }
    void* module = ::dlopen(LX_PRODUCT_MODULE, RTLD_NOW);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    {
        CQ_TreeHandler handler;
        EXPECT_TRUE(handler.rxo_GetKernel());
    }
    CoUninitialize();
    std::filesystem::remove_all(folder);
}

}  // namespace
