// The registrar: runs registry scripts in the ATL registrar's syntax against the registry.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {73B1F653-A8FA-4ed0-8197-1DBE55F55A06} = s 'LxExport Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//           }
//       }
//   }
//
// Tokens are separated by white space; names are bare words or 'quoted' ('' is a quote inside
// one). A key may carry a default value "= s 'text'" or "= d 123" and a body of subkeys and
// named values "val Name = s 'text'". %NAME% is replaced by the replacement added under NAME
// (%% is a percent sign). Registering creates the keys and values; ForceRemove first removes
// the key whole; Delete removes the key. Unregistering removes ForceRemove keys whole, other
// keys when nothing is left below them, never NoRemove keys, and the named values the script
// lists. A script runs as one change of the registry file: on any error nothing is written.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "types.h"

namespace lxcom {

class Registrar {
public:
    HRESULT AddReplacement(std::u16string_view key, std::u16string_view item);

    // DISP_E_EXCEPTION for a script error, with error information saying where it is.
    HRESULT StringRegister(std::u16string_view script);
    HRESULT StringUnregister(std::u16string_view script);
    // The same for a script held as UTF-8 text.
    HRESULT StringRegister(std::string_view utf8Script);
    HRESULT StringUnregister(std::string_view utf8Script);

private:
    HRESULT run(std::u16string_view script, bool registering);

    std::vector<std::pair<std::u16string, std::u16string>> m_replacements;
};

// The full path of the shared library (or program) that holds address, as %MODULE% wants it;
// empty when it cannot be found.
std::u16string module_path(const void* address);

}  // namespace lxcom
