#pragma once
// The registry and the termbase that every test of the objects works with: a registry file of
// its own in which libLexicorProduct is registered, and a small termbase made by the importer.

#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>

#include <string>

namespace lxproduct::testing {

// The termbase's file and name.
const std::string& co_TermbasePath();
inline constexpr const char16_t* g_pszTermbaseName = u"Fruit";

// A termbase object opened on the termbase.
ILxTermbasePtr xo_OpenTermbase();

// The library's registration functions, called through the loaded library.
HRESULT hr_Register();
HRESULT hr_Unregister();

std::u16string co_Text(const _bstr_t& text);

}  // namespace lxproduct::testing
