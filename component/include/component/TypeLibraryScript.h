#pragma once
// The registration of the type library as a registry script made from its description:
// HKCR\TypeLib\{libid}\<version> with its help string, the module as its file, FLAGS and
// HELPDIR; and HKCR\Interface\{iid} for each interface it describes, with the automation
// marshaller and the library. Keys shared with other libraries (TypeLib, Interface) are never
// removed; a library key goes when its last version does.

#include <lxcom/com.h>

#include <string>
#include <string_view>

// The script for the description (XML); SELFREG_E_TYPELIB with an empty script when the
// description cannot be read. The module's path and folder are left as %MODULE% and
// %MODULEDIR%.
HRESULT hr_MakeTypeLibraryScript(std::string_view description, std::u16string& script);
