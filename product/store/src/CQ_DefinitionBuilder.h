#pragma once
// Collects the fields that the entries of a source use, level by level, and writes the termbase
// definition: the termbase's indexes, entry classes and fields, as the definition object gives it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lxproduct {

class CQ_DefinitionBuilder {
public:
    enum class et_Level { ec_Concept, ec_Language, ec_Term };

    void v_AddIndex(std::u16string_view name, std::u16string_view locale);
    void v_AddEntryClass(std::int64_t id, std::u16string_view name);
    // A descriptive field type seen at a level; kept once, in the order first seen.
    void v_AddField(et_Level level, std::u16string_view type);

    std::u16string co_Build(std::u16string_view termbaseName) const;

private:
    std::vector<std::pair<std::u16string, std::u16string>> m_coIndexes;
    std::map<std::int64_t, std::u16string> m_coEntryClasses;
    std::vector<std::u16string> m_coFields[3];
};

}  // namespace lxproduct
