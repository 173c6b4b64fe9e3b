/*
 * Wraps SQLite connections and prepared statements, and turns their failures into CQ_StoreError
 * with SQLite's extended error code. A statement is prepared on an open connection, gets its
 * parameters bound, is stepped row by row while its columns are read, and is reset before it is
 * bound again. Text crosses this boundary as UTF-16, and bound text and blobs are copied by
 * SQLite.
 */
#include <lxproduct/store/CQ_SqliteDatabase.h>

#include <lxproduct/store/CQ_StoreError.h>

#include <sqlite3.h>

#include <mutex>

namespace lxproduct {

namespace {

[[noreturn]] void v_Fail(sqlite3* db, const std::string& what) {
    if (db == nullptr) {
        throw CQ_StoreError(what + ": out of memory", SQLITE_NOMEM);
    }
    throw CQ_StoreError(what + ": " + sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

// Before SQLite's first use in the process: without the statistics of its memory use, SQLite
// takes no process-wide lock for every allocation, which threads reading entries each on their
// own connection otherwise wait for. When SQLite was initialised already, nothing changes.
void v_ConfigureSqliteOnce() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

CQ_SqliteStatement::CQ_SqliteStatement(sqlite3* db, std::string_view sql) : m_pDb(db) {
    // The length is passed along, so the SQL needs no terminating zero. Only the first statement
    // in the text is compiled, as the tail pointer is not asked for.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_pStatement, nullptr) !=
        SQLITE_OK) {
        v_Fail(db, "cannot prepare a termbase query");
    }
}

CQ_SqliteStatement::~CQ_SqliteStatement() {
    sqlite3_finalize(m_pStatement);
}

void CQ_SqliteStatement::v_Check(int rc) const {
    if (rc != SQLITE_OK) {
        v_Fail(m_pDb, "termbase query failed");
    }
}

CQ_SqliteStatement& CQ_SqliteStatement::v_Bind(int index, std::int64_t value) {
    v_Check(sqlite3_bind_int64(m_pStatement, index, value));
    return *this;
}

CQ_SqliteStatement& CQ_SqliteStatement::v_Bind(int index, std::u16string_view text) {
    // SQLite takes the length in bytes, so three UTF-16 units are passed as 6. SQLITE_TRANSIENT
    // makes it copy them, and the caller's text may go away before the statement is stepped.
    v_Check(sqlite3_bind_text16(m_pStatement, index, text.data(),
                                static_cast<int>(text.size() * sizeof(char16_t)),
                                SQLITE_TRANSIENT));
    return *this;
}

CQ_SqliteStatement& CQ_SqliteStatement::v_BindBlob(int index, const void* data, std::size_t size) {
    // A zero-length blob still binds as a blob, not as NULL.
    static const unsigned char s_empty = 0;
    v_Check(sqlite3_bind_blob64(m_pStatement, index, size != 0 ? data : &s_empty, size,
                                SQLITE_TRANSIENT));
    return *this;
}

bool CQ_SqliteStatement::b_Step() {
    int rc = sqlite3_step(m_pStatement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    v_Fail(m_pDb, "termbase query failed");
}

void CQ_SqliteStatement::v_Run() {
    while (b_Step()) {
    }
}

void CQ_SqliteStatement::v_Reset() {
    sqlite3_reset(m_pStatement);
    // A reset alone keeps the old values bound; clearing them makes a forgotten parameter NULL
    // instead of a leftover from the previous use.
    sqlite3_clear_bindings(m_pStatement);
}

std::int64_t CQ_SqliteStatement::n_Int(int column) const {
    return sqlite3_column_int64(m_pStatement, column);
}

std::u16string CQ_SqliteStatement::co_Text(int column) const {
    // The text is fetched before its size, because this call may convert the value to UTF-16 and
    // the byte count has to be that of the converted text. A count of 6 bytes gives 3 units; SQL
    // NULL gives an empty string.
    const void* text = sqlite3_column_text16(m_pStatement, column);
    int bytes = sqlite3_column_bytes16(m_pStatement, column);
    if (text == nullptr) {
        return {};
    }
    return std::u16string(static_cast<const char16_t*>(text), bytes / sizeof(char16_t));
}

std::vector<unsigned char> CQ_SqliteStatement::co_Blob(int column) const {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(m_pStatement, column));
    int bytes = sqlite3_column_bytes(m_pStatement, column);
    // SQLite answers a null pointer for a zero-length blob as well as for NULL, so both come back
    // as an empty vector.
    if (data == nullptr) {
        return {};
    }
    return std::vector<unsigned char>(data, data + bytes);
}

CQ_SqliteDatabase::CQ_SqliteDatabase(const std::string& path, et_Mode mode,
                                     et_Serialised serialised)
    : m_coPath(path) {
    v_ConfigureSqliteOnce();
    // With ec_ByUser SQLite takes no mutex on the connection, and the callers must keep two
    // threads from using it at once.
    int flags =
        serialised == et_Serialised::ec_ByUser ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
        case et_Mode::ec_ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case et_Mode::ec_ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case et_Mode::ec_Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    int rc = sqlite3_open_v2(path.c_str(), &m_pDb, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. The message and code are
        // read from it first, and then it has to be closed here, since the destructor does not run
        // when the constructor throws.
        std::string message = "cannot open termbase file '" + path +
                              "': " + (m_pDb != nullptr ? sqlite3_errmsg(m_pDb) : "out of memory");
        const int code = m_pDb != nullptr ? sqlite3_extended_errcode(m_pDb) : SQLITE_NOMEM;
        sqlite3_close(m_pDb);
        throw CQ_StoreError(message, code);
    }
    sqlite3_extended_result_codes(m_pDb, 1);
    // A locked file is retried for up to 5000 milliseconds before SQLITE_BUSY is reported.
    sqlite3_busy_timeout(m_pDb, 5000);
}

CQ_SqliteDatabase::~CQ_SqliteDatabase() {
    // sqlite3_close refuses a connection that still has unfinalised statements, so the statements
    // made on it must be destroyed earlier.
    sqlite3_close(m_pDb);
}

void CQ_SqliteDatabase::v_Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw CQ_StoreError("termbase statement failed: " + message,
                            sqlite3_extended_errcode(m_pDb));
    }
}

}  // namespace lxproduct
