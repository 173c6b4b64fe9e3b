#pragma once
// The few Windows types the user services speak in.

namespace lxmfc {
class ResourceModule;
}

using UINT = unsigned int;
using BOOL = int;
using INT = int;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// A resource module: the module's own resources or those of a UI-language module.
using HINSTANCE = const lxmfc::ResourceModule*;
