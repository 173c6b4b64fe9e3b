#pragma once
// Makes a termbase file from its XML source form (the README's "Termbase source format").
// The file is written under a temporary name beside the target and renamed into place only when
// the whole source was read without error, so a failed import leaves no termbase behind and an
// existing termbase of that name is replaced only by a complete one.

#include <cstddef>
#include <string>

namespace lxproduct {

struct CQ_ImportSummary {
    std::size_t n_Entries = 0;
    std::size_t n_Indexes = 0;
    std::size_t n_IndexTerms = 0;
    std::size_t n_MediaFiles = 0;
};

class CQ_TermbaseImporter {
public:
    // Raises CQ_StoreError with "SOURCE:LINE: what is wrong" for bad input.
    static CQ_ImportSummary sco_Import(const std::string& sourcePath,
                                       const std::string& termbasePath);
};

}  // namespace lxproduct
