#pragma once
// The resource service. A module has its own resources (the instance handle) and a current
// resource module (the resource handle), normally the active UI language's module; lookups go
// to the current one and fall back to the module's own copy.

#include <mfc/types.h>

#include <string>

HINSTANCE AfxGetInstanceHandle();
// The current resource module; the instance handle while none was set.
HINSTANCE AfxGetResourceHandle();
// nullptr goes back to the instance handle. The caller keeps the module alive while it is set.
void AfxSetResourceHandle(HINSTANCE resources);

namespace lxmfc {

// Makes `resources` the module's own resources (the fallback of every lookup).
void SetInstanceHandle(HINSTANCE resources);

// String `id` of the current resource module, else of the module's own; empty when neither
// has it.
std::u16string LoadResourceString(UINT id);

}  // namespace lxmfc
