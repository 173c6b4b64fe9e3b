#pragma once
// The resources compiled into the module: its own resource module (string table), the registry
// script of the COM class and the description of its type library.

#include <mfc/types.h>

#include <string_view>

namespace lxres {

// The module's own resource module, parsed once from the embedded script. Never null.
HINSTANCE h_GetModuleResources();
// The source text of that script.
std::string_view co_GetResourceScript();
// The registry script of resource `id` (UTF-8, registrar syntax); empty for an unknown id.
std::string_view co_GetRegistryScript(UINT id);
// The type library description (XML, UTF-8).
std::string_view co_GetTypeLibraryDescription();

}  // namespace lxres
