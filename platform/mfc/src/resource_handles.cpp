/*
 * Keeps the process-wide instance and resource handles in atomics, and finds strings by trying the
 * resource handle's module first, then the instance's.
 */
#include <mfc/resource_module.h>
#include <mfc/resources.h>

#include <atomic>

namespace lxmfc {
namespace {

// Function-local so that static initialisers of other libraries may already use them.
std::atomic<HINSTANCE>& InstanceHandle() {
    static std::atomic<HINSTANCE> handle{nullptr};
    return handle;
}

std::atomic<HINSTANCE>& ResourceHandle() {
    static std::atomic<HINSTANCE> handle{nullptr};
    return handle;
}

}  // namespace

// The release store pairs with the acquire loads below, so a thread that reads the handle also
// sees what was written to the module before.
void SetInstanceHandle(HINSTANCE resources) {
    InstanceHandle().store(resources, std::memory_order_release);
}

std::u16string LoadResourceString(UINT id) {
    for (HINSTANCE module : {AfxGetResourceHandle(), AfxGetInstanceHandle()}) {
        if (module) {
            if (const std::u16string* text = module->FindString(id)) {
                return *text;
            }
        }
    }
    // An unknown id gives an empty string, the same as a string defined empty.
    return {};
}

}  // namespace lxmfc

HINSTANCE AfxGetInstanceHandle() {
    return lxmfc::InstanceHandle().load(std::memory_order_acquire);
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE current = lxmfc::ResourceHandle().load(std::memory_order_acquire);
    // Setting the resource handle to null brings this fallback back.
    return current ? current : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resources) {
    lxmfc::ResourceHandle().store(resources, std::memory_order_release);
}
