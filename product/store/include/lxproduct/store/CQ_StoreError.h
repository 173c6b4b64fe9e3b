#pragma once
// The one exception type of the termbase store and the importer: a readable message in UTF-8,
// ready for a user (the importer's messages begin with the source file's line). An error that
// SQLite reported keeps its extended result code, so callers can tell a lock or an unfinished
// change of another program from a damaged file.

#include <stdexcept>
#include <string>

namespace lxproduct {

class CQ_StoreError : public std::runtime_error {
public:
    explicit CQ_StoreError(const std::string& message, int sqliteCode = 0)
        : std::runtime_error(message), m_nSqliteCode(sqliteCode) {}

    // SQLite's extended result code, 0 when the error did not come from SQLite.
    int n_SqliteCode() const { return m_nSqliteCode; }

private:
    int m_nSqliteCode;
};

}  // namespace lxproduct
