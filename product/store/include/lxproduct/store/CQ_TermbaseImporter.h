#pragma once
// Makes a termbase file from its XML source form (the README's "Termbase source format").
// The file is written under a temporary name beside the target and renamed into place only when
// the whole source was read without error and the file is on disk, so a failed or stopped import
// leaves no termbase behind and an existing termbase of that name is replaced only by a complete
// one. A temporary file that a killed import left beside the target is removed by the next one
// that succeeds.

#include <lxproduct/store/CQ_StoreError.h>

#include <cstddef>
#include <functional>
#include <string>

namespace lxproduct {

struct CQ_ImportSummary {
    std::size_t n_Entries = 0;
    std::size_t n_Indexes = 0;
    std::size_t n_IndexTerms = 0;
    std::size_t n_MediaFiles = 0;
};

// An import that was asked to stop; nothing was written.
class CQ_ImportStopped : public CQ_StoreError {
public:
    using CQ_StoreError::CQ_StoreError;
};

class CQ_TermbaseImporter {
public:
    // Raises CQ_StoreError with "SOURCE:LINE: what is wrong" for bad input, and for a target that
    // is the source itself or one of its media files (however the path is spelt). `stop`, when
    // given, is asked between the elements of the source; when it answers true the import ends
    // with CQ_ImportStopped.
    static CQ_ImportSummary sco_Import(const std::string& sourcePath,
                                       const std::string& termbasePath,
                                       const std::function<bool()>& stop = {});
};

}  // namespace lxproduct
