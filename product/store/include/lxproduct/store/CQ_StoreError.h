#pragma once
// The one exception type of the termbase store and the importer: a readable message in UTF-8,
// ready for a user (the importer's messages begin with the source file's line).

#include <stdexcept>
#include <string>

namespace lxproduct {

class CQ_StoreError : public std::runtime_error {
public:
    explicit CQ_StoreError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lxproduct
