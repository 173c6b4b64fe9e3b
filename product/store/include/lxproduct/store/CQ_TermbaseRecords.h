#pragma once
// The small records that the termbase store answers.

#include <cstdint>
#include <string>

namespace lxproduct {

struct CQ_IndexInfo {
    std::int64_t n_Id = 0;
    std::u16string co_Name;
    std::u16string co_Locale;
};

struct CQ_IndexHit {
    std::int64_t n_ConceptId = 0;
    std::u16string co_Term;
};

struct CQ_EntryClassInfo {
    std::int64_t n_Id = 0;
    std::u16string co_Name;
};

struct CQ_FilterInfo {
    std::int64_t n_Id = 0;
    std::u16string co_Name;
    std::u16string co_Definition;
};

}  // namespace lxproduct
