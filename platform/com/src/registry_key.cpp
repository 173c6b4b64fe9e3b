// The in-memory registry tree.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <utility>

#include "lxcom/registry.h"

namespace lxcom {

namespace {

// Splits "a\b\c" into its segments; empty segments are kept so callers can reject them.
std::vector<std::u16string_view> split(std::u16string_view path) {
    // There is at least one part, so callers may read parts[0]: an empty path gives one empty
    // part, and a\\b gives a, an empty part and b. The parts are views into path and last no
    // longer than its text.
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(u'\\', start);
        parts.push_back(path.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

// Either spelling is accepted in a path; full is the one that goes into the tree and the file.
struct HiveName {
    std::u16string_view full;
    std::u16string_view abbreviation;
};

constexpr std::array<HiveName, 5> kHives = {{
    {u"HKEY_CLASSES_ROOT", u"HKCR"},
    {u"HKEY_CURRENT_USER", u"HKCU"},
    {u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {u"HKEY_USERS", u"HKU"},
    {u"HKEY_CURRENT_CONFIG", u"HKCC"},
}};

}  // namespace

// Compares without regard to case, by Unicode case folding. Keys, values and hives are all matched
// through it, so create never puts Foo beside FOO. An ICU error counts as unequal.
bool names_equal(std::u16string_view a, std::u16string_view b) {
    if (a.empty() || b.empty()) {
        return a.empty() && b.empty();  // ICU refuses null pointers
    }
    UErrorCode status = U_ZERO_ERROR;
    const int32_t order =
        u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && order == 0;
}

// Registry sends its paths through here before it touches the tree, so one hive has one spelling
// there. The segments after the hive keep their case, and out is left alone on failure.
HRESULT normalize_key_path(std::u16string_view path, std::u16string& out) {
    const std::vector<std::u16string_view> parts = split(path);
    for (std::u16string_view part : parts) {
        if (part.empty()) {
            return E_INVALIDARG;
        }
    }
    for (const HiveName& hive : kHives) {
        if (names_equal(parts[0], hive.full) || names_equal(parts[0], hive.abbreviation)) {
            out.assign(hive.full);
            if (parts.size() > 1) {
                out.push_back(u'\\');
                // For HKCU\Software the first part has 4 characters, so the rest starts at 5, past
                // the backslash, and out becomes HKEY_CURRENT_USER\Software.
                out.append(path.substr(parts[0].size() + 1));
            }
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

RegistryKey::RegistryKey(std::u16string name) : m_name(std::move(name)) {}

// Each subkey is a separate heap object, so the pointer stays valid while m_subkeys grows and ends
// only when that key is removed.
RegistryKey* RegistryKey::child(std::u16string_view name) const {
    for (const auto& key : m_subkeys) {
        if (names_equal(key->m_name, name)) {
            return key.get();
        }
    }
    return nullptr;
}

// The path is relative to this key, and an empty one means the key itself. That case comes first
// because split would turn it into one empty segment and look for a nameless child.
RegistryKey* RegistryKey::find(std::u16string_view path) {
    RegistryKey* key = this;
    if (path.empty()) {
        return key;
    }
    for (std::u16string_view part : split(path)) {
        key = key->child(part);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

const RegistryKey* RegistryKey::find(std::u16string_view path) const {
    // The other overload only walks the tree; it has to stay free of changes for this cast to
    // hold.
    return const_cast<RegistryKey*>(this)->find(path);
}

// Walks like find but adds each missing level. A key that exists keeps the spelling it was first
// given. Empty segments are not refused here and would become nameless keys, so callers check the
// path beforehand.
RegistryKey& RegistryKey::create(std::u16string_view path) {
    RegistryKey* key = this;
    if (path.empty()) {
        return *key;
    }
    for (std::u16string_view part : split(path)) {
        RegistryKey* next = key->child(part);
        if (!next) {
            key->m_subkeys.push_back(std::make_unique<RegistryKey>(std::u16string(part)));
            next = key->m_subkeys.back().get();
        }
        key = next;
    }
    return *key;
}

// For a\b\c the parent is a\b and the name c; without a backslash the name is looked up in this
// key. The subkeys go with the removed key, which owns them.
bool RegistryKey::remove(std::u16string_view path) {
    const std::size_t split_at = path.rfind(u'\\');
    RegistryKey* parent =
        split_at == std::u16string_view::npos ? this : find(path.substr(0, split_at));
    if (!parent) {
        return false;
    }
    const std::u16string_view name =
        split_at == std::u16string_view::npos ? path : path.substr(split_at + 1);
    auto& keys = parent->m_subkeys;
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](const auto& key) { return names_equal(key->m_name, name); });
    if (it == keys.end()) {
        return false;
    }
    keys.erase(it);
    return true;
}

// The result points into m_values, so it should not be kept across set_value or remove_value. An
// empty name finds the unnamed value.
const RegistryValue* RegistryKey::value(std::u16string_view name) const {
    for (const RegistryValue& value : m_values) {
        if (names_equal(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void RegistryKey::set_value(std::u16string_view name, std::u16string_view data,
                            RegistryValueType type) {
    for (RegistryValue& value : m_values) {
        // A match keeps its place and the spelling of its name; only data and type change.
        if (names_equal(value.name, name)) {
            value.data.assign(data);
            value.type = type;
            return;
        }
    }
    m_values.push_back({std::u16string(name), std::u16string(data), type});
}

bool RegistryKey::remove_value(std::u16string_view name) {
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&](const RegistryValue& v) { return names_equal(v.name, name); });
    if (it == m_values.end()) {
        return false;
    }
    m_values.erase(it);
    return true;
}

}  // namespace lxcom
