#pragma once
// A thin RAII layer over SQLite: one connection and its prepared statements. Text goes in and out
// as UTF-16, the database's own encoding; every value is bound as a parameter, never spliced into
// SQL. Failures raise CQ_StoreError with SQLite's message.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lxproduct {

class CQ_SqliteStatement {
public:
    CQ_SqliteStatement(sqlite3* db, std::string_view sql);
    ~CQ_SqliteStatement();
    CQ_SqliteStatement(const CQ_SqliteStatement&) = delete;
    CQ_SqliteStatement& operator=(const CQ_SqliteStatement&) = delete;

    // Parameters count from 1, as in SQLite.
    CQ_SqliteStatement& v_Bind(int index, std::int64_t value);
    CQ_SqliteStatement& v_Bind(int index, std::u16string_view text);
    CQ_SqliteStatement& v_BindBlob(int index, const void* data, std::size_t size);

    // Steps once: true while a row is there, false when done.
    bool b_Step();
    // Runs a statement that answers no rows.
    void v_Run();
    // Clears bindings and rewinds, ready for the next use.
    void v_Reset();

    std::int64_t n_Int(int column) const;
    std::u16string co_Text(int column) const;
    std::vector<unsigned char> co_Blob(int column) const;

private:
    void v_Check(int rc) const;

    sqlite3* m_pDb;
    sqlite3_stmt* m_pStatement = nullptr;
};

// Rewinds a statement when a use of it ends, also when the use raised.
class CQ_StatementUse {
public:
    explicit CQ_StatementUse(CQ_SqliteStatement& statement) : m_rStatement(statement) {}
    ~CQ_StatementUse() { m_rStatement.v_Reset(); }
    CQ_StatementUse(const CQ_StatementUse&) = delete;
    CQ_StatementUse& operator=(const CQ_StatementUse&) = delete;
    CQ_SqliteStatement* operator->() { return &m_rStatement; }

private:
    CQ_SqliteStatement& m_rStatement;
};

class CQ_SqliteDatabase {
public:
    enum class et_Mode { ec_ReadOnly, ec_ReadWrite, ec_Create };
    // Who serialises the calls on the connection: its user, or SQLite (a connection that one
    // thread uses and another may end a transaction of).
    enum class et_Serialised { ec_ByUser, ec_BySqlite };

    CQ_SqliteDatabase(const std::string& path, et_Mode mode,
                      et_Serialised serialised = et_Serialised::ec_ByUser);
    ~CQ_SqliteDatabase();
    CQ_SqliteDatabase(const CQ_SqliteDatabase&) = delete;
    CQ_SqliteDatabase& operator=(const CQ_SqliteDatabase&) = delete;

    // Runs SQL without parameters (schema, pragmas, transactions).
    void v_Execute(const char* sql);
    sqlite3* p_Handle() const { return m_pDb; }
    const std::string& co_Path() const { return m_coPath; }

private:
    sqlite3* m_pDb = nullptr;
    std::string m_coPath;
};

}  // namespace lxproduct
