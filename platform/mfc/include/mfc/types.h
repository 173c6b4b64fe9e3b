#pragma once
// The few Windows types the user services speak in.

namespace lxmfc {
class ResourceModule;
}

using UINT = unsigned int;
// A resource module: the module's own resources or those of a UI-language module.
using HINSTANCE = const lxmfc::ResourceModule*;
