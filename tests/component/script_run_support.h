#pragma once
// What the script-mode tests share: small termbases made by the product's importer, complete
// export definitions and the export files they leave.

#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace component_test {

// Registers the product's classes (termbase, kernel) in the test's registry.
void v_RegisterProduct();

// A termbase of `entries` entries numbered from 1, each with one English term, imported into
// folder/tb.lxtb; answers its path.
std::filesystem::path co_MakeTermbase(const std::filesystem::path& folder, int entries);

// The termbase object on that file, and its name.
ILxTermbasePtr xo_OpenTermbase(const std::filesystem::path& path, _bstr_t& name);

// The XML text of a complete export into these files.
_bstr_t co_CompleteDefinition(const std::filesystem::path& output,
                              const std::filesystem::path& log);

// A UTF-16 file with byte-order mark as UTF-8 text.
std::string co_ReadUtf16(const std::filesystem::path& path);

// The thread's error information: description, GUID and (when asked) source; false when none
// is set.
bool b_TakeErrorInfo(std::u16string& description, GUID& guid, std::u16string* pSource = nullptr);

std::size_t n_Count(const std::string& text, const std::string& what);

}  // namespace component_test
