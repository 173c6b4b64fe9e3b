#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <lxcom/com.h>

// The termbase's entry classes by identifier, read once per run from the entry-class list
// ("ec" elements with "id" and "name" children). An identifier names the first class in the
// list whose "id" has it as a text; a class without "name" is kept as such, since resolving
// an entry to it is that entry's error.
class CQ_EntryClasses {
public:
    void v_Load(const _bstr_t& bstrEntryClassList);
    bool b_IsLoaded() const { return m_bLoaded; }

    // nullptr: no class has this identifier. An empty optional: the class has no name.
    const std::optional<std::u16string>* pco_Find(std::u16string_view svId) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view sv) const noexcept {
            return std::hash<std::u16string_view>()(sv);
        }
    };
    std::unordered_map<std::u16string, std::optional<std::u16string>, Hash, std::equal_to<>>
        m_mapNames;
    bool m_bLoaded = false;
};
