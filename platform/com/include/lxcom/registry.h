// The registry: one XML file of keys and named values that stands in for the system registry.
// It is found at $LX_REGISTRY, else ${XDG_CONFIG_HOME:-$HOME/.config}/lexicor/registry.xml.
// Readers see the file as it was last written whole; writers hold a lock file beside it for
// the whole read-modify-write and replace the file atomically, so concurrent writers in
// threads or processes never lose each other's keys.
//
// Key paths are backslash-separated and start with a hive ("HKEY_CLASSES_ROOT" or "HKCR",
// "HKEY_CURRENT_USER"/"HKCU", "HKEY_LOCAL_MACHINE"/"HKLM", "HKEY_USERS"/"HKU"). Key and value
// names compare without regard to case, as on Windows. The empty value name is the key's
// default value.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types.h"

namespace lxcom {

enum class RegistryValueType { String, Dword };

struct RegistryValue {
    std::u16string name;
    std::u16string data;  // a Dword as its decimal text
    RegistryValueType type = RegistryValueType::String;
};

class RegistryKey {
public:
    explicit RegistryKey(std::u16string name = {});

    const std::u16string& name() const noexcept { return m_name; }
    const std::vector<std::unique_ptr<RegistryKey>>& subkeys() const noexcept { return m_subkeys; }
    const std::vector<RegistryValue>& values() const noexcept { return m_values; }

    // A key below this one by its relative path; null when absent.
    RegistryKey* find(std::u16string_view path);
    const RegistryKey* find(std::u16string_view path) const;
    // The key at the relative path, created with every missing key on the way.
    RegistryKey& create(std::u16string_view path);
    // Removes the key at the relative path with everything below it; false when absent.
    bool remove(std::u16string_view path);

    const RegistryValue* value(std::u16string_view name) const;
    void set_value(std::u16string_view name, std::u16string_view data,
                   RegistryValueType type = RegistryValueType::String);
    bool remove_value(std::u16string_view name);

private:
    RegistryKey* child(std::u16string_view name) const;

    std::u16string m_name;
    std::vector<std::unique_ptr<RegistryKey>> m_subkeys;
    std::vector<RegistryValue> m_values;
};

// True when the two names are equal without regard to case.
bool names_equal(std::u16string_view a, std::u16string_view b);

// "HKCR\CLSID" -> "HKEY_CLASSES_ROOT\CLSID"; E_INVALIDARG for a path that names no hive or has
// an empty segment.
HRESULT normalize_key_path(std::u16string_view path, std::u16string& out);

class Registry {
public:
    // The registry file in use now.
    static std::string file_path();

    // The whole registry (an unnamed root whose subkeys are the hives); a missing file reads
    // as an empty registry. REGDB_E_READREGDB when the file cannot be read or parsed.
    static HRESULT read(RegistryKey& root);
    // Locked read-modify-write: change edits the tree; when it succeeds the tree replaces the
    // file. A failing change leaves the file untouched and its HRESULT is answered. A file that
    // cannot be parsed is never overwritten (REGDB_E_READREGDB).
    static HRESULT update(const std::function<HRESULT(RegistryKey& root)>& change);

    static std::optional<std::u16string> get_value(std::u16string_view keyPath,
                                                   std::u16string_view name = {});
    static bool key_exists(std::u16string_view keyPath);
    // Sets a value, creating the key and its parents as needed.
    static HRESULT set_value(std::u16string_view keyPath, std::u16string_view name,
                             std::u16string_view data,
                             RegistryValueType type = RegistryValueType::String);
    // Removes a key with everything below it; S_FALSE when it was not there.
    static HRESULT delete_key(std::u16string_view keyPath);
    // S_FALSE when the value was not there.
    static HRESULT delete_value(std::u16string_view keyPath, std::u16string_view name);
};

}  // namespace lxcom
