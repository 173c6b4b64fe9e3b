#pragma once
// What the first pass over a termbase source declares: the indexes and the entry classes that
// the entries may refer to, wherever in the file they stand.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lxproduct {

struct CQ_SourceIndex {
    std::u16string co_Name;
    std::u16string co_Locale;
    std::int64_t n_StoreId = 0;
};

struct CQ_SourceDeclarations {
    std::vector<CQ_SourceIndex> co_Indexes;
    std::map<std::int64_t, std::u16string> co_EntryClasses;

    const CQ_SourceIndex* pco_FindIndex(std::u16string_view name) const {
        for (const CQ_SourceIndex& index : co_Indexes) {
            if (index.co_Name == name) {
                return &index;
            }
        }
        return nullptr;
    }
};

// A positive 32-bit decimal number with optional white space around it (entry numbers, entry
// class and filter identifiers).
std::optional<std::int64_t> co_ParseIdentifier(std::u16string_view text);

}  // namespace lxproduct
