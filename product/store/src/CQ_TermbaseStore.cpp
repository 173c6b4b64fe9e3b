/*
 * Opens a termbase file read-only and answers entries, entry ids, index hits, counts and media
 * from it. Fetching a batch of ids or hits opens a read transaction on the store's own connection,
 * which stays open until as many entries have been read as the batch had items, or until another
 * batch begins. Entries are read on a connection per thread, with the store's own as the fallback.
 * m_mutex guards the store's connection and the batch, m_readersMutex the map of readers; where
 * both are needed, m_mutex is taken first. Rewriting outdated sort keys is a separate operation on
 * a writable connection.
 */
#include <lxproduct/store/CQ_TermbaseStore.h>

#include <lxproduct/store/CQ_IndexCollator.h>
#include <lxproduct/store/CQ_SqliteDatabase.h>
#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseSchema.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include "CQ_SortKeyTable.h"

#include <sqlite3.h>

#include <filesystem>

namespace lxproduct {

namespace {

constexpr const char* sc_pszEntryQuery = "SELECT xml FROM entries WHERE id = ?1";

// Read connections a store keeps, one per thread that reads entries; threads beyond them read
// on the store's own connection.
constexpr std::size_t snc_ReadersAtMost = 64;

// Page cache of a read connection, in KiB: the upper levels of the entry table's tree.
constexpr int snc_ReaderCacheKiB = 1024;

// Starts at 1, because serial 0 in a thread's cache means that no reader is cached.
std::atomic<std::uint64_t> s_nNextSerial{1};

// The last reader this thread used and the store it belongs to. The store is known by its serial
// rather than its address, since a new store may get the address of a destroyed one and the cached
// pointer would then dangle. A thread that alternates between two stores misses here and goes
// through the map each time.
struct CQ_ReaderCache {
    std::uint64_t nSerial = 0;
    void* pReader = nullptr;
};
thread_local CQ_ReaderCache t_readerCache;

// The row comparison continues exactly after the last hit, even among equal terms: after the term
// "Haus" with concept 12, "Haus" with concept 15 is still found and concept 12 is not repeated.
// The ordering must name the same three columns as the comparison, or batches would skip or repeat
// rows.
constexpr const char* g_pszIndexHitsQuery =
    "SELECT concept_id, term FROM index_terms"
    " WHERE index_id = ?1 AND (sort_key, term, concept_id) > (?2, ?3, ?4)"
    " ORDER BY sort_key, term, concept_id LIMIT ?5";
// Takes the same five parameters and gives the same columns as the query above, so co_GetIndexHits
// can use either without knowing which it got.
constexpr const char* g_pszRunIndexHitsQuery =
    "SELECT concept_id, term FROM temp.run_terms"
    " WHERE index_id = ?1 AND (sort_key, term, concept_id) > (?2, ?3, ?4)"
    " ORDER BY sort_key, term, concept_id LIMIT ?5";

// A missing key and an empty value both come back as an empty string.
std::u16string co_ReadSetting(CQ_SqliteDatabase& db, std::u16string_view key) {
    CQ_SqliteStatement statement(db.p_Handle(), "SELECT value FROM termbase WHERE key = ?1");
    statement.v_Bind(1, key);
    return statement.b_Step() ? statement.co_Text(0) : std::u16string();
}

// The path is made absolute once, because the per-thread connections are opened later, when the
// working directory may have changed.
std::string co_AbsoluteTermbasePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string result = error ? path : absolute.lexically_normal().string();
    if (!std::filesystem::is_regular_file(result, error)) {
        throw CQ_StoreError("termbase file '" + result + "' does not exist");
    }
    return result;
}

// The first read of a file is where SQLite meets its locks and journals: tells the user what an
// error there means, and what to do about it.
[[noreturn]] void v_RaiseOpenError(const std::string& path, const CQ_StoreError& error) {
    // The low byte of an extended code is its primary code: SQLITE_READONLY_ROLLBACK is 776, or 3
    // * 256 + 8, and 776 & 0xff is 8, SQLITE_READONLY. The full code is still needed to tell the
    // rollback case from the others.
    const int code = error.n_SqliteCode();
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw CQ_StoreError("'" + path +
                                    "' is locked by another program that is writing it; try "
                                    "again when that program has finished",
                                code);
        case SQLITE_READONLY:
            if (code == SQLITE_READONLY_ROLLBACK) {
                throw CQ_StoreError(
                    "'" + path + "' holds an unfinished change of a program that stopped while " +
                        "writing it (its journal '" + path + "-journal' is left); it is read " +
                        "again once that change is rolled back: run 'lxexport reindex " + path +
                        "' with write access to the file and its folder",
                    code);
            }
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
            throw CQ_StoreError("'" + path + "' cannot be read: " + error.what(), code);
        default:
            break;
    }
    throw CQ_StoreError(
        "'" + path + "' is not a termbase file of this product (" + error.what() + ")", code);
}

void v_CheckFormat(CQ_SqliteDatabase& db) {
    if (co_ReadSetting(db, u"format") != co_ToUtf16(g_pszTermbaseFormat)) {
        throw CQ_StoreError("unsupported termbase format");
    }
}

std::vector<CQ_IndexInfo> co_ReadIndexes(CQ_SqliteDatabase& db) {
    std::vector<CQ_IndexInfo> indexes;
    // The order by id fixes each index's position, which v_ReadLists also uses for the collators
    // and key states.
    CQ_SqliteStatement query(db.p_Handle(), "SELECT id, name, locale FROM indexes ORDER BY id");
    while (query.b_Step()) {
        indexes.push_back({query.n_Int(0), query.co_Text(1), query.co_Text(2)});
    }
    return indexes;
}

}  // namespace

// A connection of one thread with the query of an entry. It reads the entries of a batch in a
// read transaction of its own, so that SQLite takes and checks the file's lock once per batch
// rather than once per entry; whoever ends the batch ends that transaction too, from whichever
// thread, hence a connection that SQLite serialises.
class CQ_TermbaseStore::CQ_EntryReader {
public:
    explicit CQ_EntryReader(const std::string& path)
        : m_coDb(path, CQ_SqliteDatabase::et_Mode::ec_ReadOnly,
                 CQ_SqliteDatabase::et_Serialised::ec_BySqlite) {
        // A negative cache_size is a size in KiB; a positive one would count pages.
        m_coDb.v_Execute(("PRAGMA cache_size = -" + std::to_string(snc_ReaderCacheKiB)).c_str());
        m_pEntry = std::make_unique<CQ_SqliteStatement>(m_coDb.p_Handle(), sc_pszEntryQuery);
    }

    // On the reader's thread; nBatch 0 reads outside every batch.
    std::optional<std::u16string> co_Read(std::int64_t id, std::uint64_t nBatch) {
        // A new batch number means that the transaction on this connection is of an older batch.
        // It is ended first, as SQLite does not allow a BEGIN within a transaction. Going from
        // batch 4 to 5 commits and begins again, further reads of batch 5 stay in that
        // transaction, and going to 0 only commits.
        if (m_nBatch != nBatch) {
            v_End();
            if (nBatch != 0) {
                m_coDb.v_Execute("BEGIN");
            }
            m_nBatch = nBatch;
        }
        CQ_StatementUse query(*m_pEntry);
        query->v_Bind(1, id);
        if (query->b_Step()) {
            return query->co_Text(0);
        }
        return std::nullopt;
    }

    // On any thread, when no entry is being read on the connection.
    void v_End() noexcept {
        sqlite3* db = m_coDb.p_Handle();
        // Autocommit is off exactly while a transaction is open, so calling this twice, or outside
        // a batch, does nothing. The result of the COMMIT is ignored, since only reads are being
        // ended.
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }

private:
    CQ_SqliteDatabase m_coDb;
    std::unique_ptr<CQ_SqliteStatement> m_pEntry;
    std::uint64_t m_nBatch = 0;  // the reader's thread's own
};

CQ_TermbaseStore::CQ_TermbaseStore(const std::string& path)
    : m_coPath(co_AbsoluteTermbasePath(path)), m_nSerial(s_nNextSerial++) {
    // SQLite opens a file without reading its contents, so a locked file or one that is no
    // database shows only at the first query, in v_CheckFormat. That is why the checks stand in
    // the same try block as the opening.
    try {
        m_pDb =
            std::make_unique<CQ_SqliteDatabase>(m_coPath, CQ_SqliteDatabase::et_Mode::ec_ReadOnly);
        v_CheckFormat(*m_pDb);
        v_ReadLists();
    } catch (const CQ_StoreError& e) {
        v_RaiseOpenError(m_coPath, e);
    }

    sqlite3* db = m_pDb->p_Handle();
    // Prepared only after the format check: on a foreign database these would fail on missing
    // tables before the clearer message could be given.
    m_pEntry = std::make_unique<CQ_SqliteStatement>(db, sc_pszEntryQuery);
    m_pEntryIds = std::make_unique<CQ_SqliteStatement>(
        db, "SELECT id FROM entries WHERE id > ?1 ORDER BY id LIMIT ?2");
    m_pEntryCount = std::make_unique<CQ_SqliteStatement>(db, "SELECT count(*) FROM entries");
    m_pIndexHits = std::make_unique<CQ_SqliteStatement>(db, g_pszIndexHitsQuery);
    m_pIndexTermCount = std::make_unique<CQ_SqliteStatement>(
        db, "SELECT count(*) FROM index_terms WHERE index_id = ?1");
    m_pMedia = std::make_unique<CQ_SqliteStatement>(db, "SELECT data FROM media WHERE name = ?1");
}

std::size_t CQ_TermbaseStore::sn_RefreshSortKeys(const std::string& path) {
    const std::string absolute = co_AbsoluteTermbasePath(path);
    std::unique_ptr<CQ_SqliteDatabase> opened;
    std::vector<CQ_IndexInfo> indexes;
    try {
        opened =
            std::make_unique<CQ_SqliteDatabase>(absolute, CQ_SqliteDatabase::et_Mode::ec_ReadWrite);
        v_CheckFormat(*opened);
        indexes = co_ReadIndexes(*opened);
    } catch (const CQ_StoreError& e) {
        v_RaiseOpenError(absolute, e);
    }
    CQ_SqliteDatabase& db = *opened;
    std::size_t nRemade = 0;
    // IMMEDIATE takes the write lock at once, so no other program can change the terms between the
    // check for stale keys and their rewriting. It stands before the try block, so the ROLLBACK is
    // reached only when a transaction was begun.
    db.v_Execute("BEGIN IMMEDIATE");
    try {
        // The table must exist before the INSERT below is prepared, because SQLite resolves table
        // names when it compiles a statement.
        v_CreateRunSortKeyTable(db);
        sqlite3* handle = db.p_Handle();
        CQ_SqliteStatement drop(handle, "DELETE FROM index_terms WHERE index_id = ?1");
        // The columns are matched by position, so run_terms and index_terms must keep the same
        // column order.
        CQ_SqliteStatement put(handle,
                               "INSERT INTO index_terms"
                               " SELECT * FROM temp.run_terms WHERE index_id = ?1");
        CQ_SqliteStatement mark(handle, "UPDATE indexes SET collation = ?2 WHERE id = ?1");
        for (const CQ_IndexInfo& index : indexes) {
            const CQ_IndexCollator collator(index.co_Locale);
            if (!b_HasStaleSortKeys(db, index, collator)) {
                continue;
            }
            v_MakeRunSortKeys(db, index, collator);
            drop.v_Bind(1, index.n_Id).v_Run();
            drop.v_Reset();
            put.v_Bind(1, index.n_Id).v_Run();
            put.v_Reset();
            // The version is stored in the same transaction as the keys, so the two cannot
            // disagree after a failure, and the next open finds the index up to date.
            mark.v_Bind(1, index.n_Id).v_Bind(2, co_ToUtf16(collator.co_Version())).v_Run();
            mark.v_Reset();
            ++nRemade;
        }
        db.v_Execute("COMMIT");
    } catch (...) {
        db.v_Execute("ROLLBACK");
        throw;
    }
    return nRemade;
}

CQ_TermbaseStore::~CQ_TermbaseStore() {
    // v_EndBatchRead expects its caller to hold m_mutex.
    std::lock_guard lock(m_mutex);
    try {
        v_EndBatchRead();
    } catch (const CQ_StoreError&) {
        // Closing the connection ends the transaction anyway.
    }
}

// Called with m_mutex held. The previous batch is ended even if some of its entries were never
// read, and the new number lets v_CountBatchRead recognise a late reader of the old one.
void CQ_TermbaseStore::v_BeginBatchRead() {
    v_EndBatchRead();
    m_pDb->v_Execute("BEGIN");
    m_bInBatchRead = true;
    ++m_nBatch;
}

void CQ_TermbaseStore::v_HoldBatchRead(std::size_t nEntries) {
    if (nEntries == 0) {
        v_EndBatchRead();  // the end of the ids or hits: nothing is held after it
        return;
    }
    // One entry read is expected for each id or hit: after a batch of 3 ids, the third co_GetEntry
    // ends the transaction.
    m_nBatchReadsLeft = nEntries;
}

// Called with m_mutex held, and does nothing when no batch is open. The counter goes to 0 before
// the readers are ended, so an entry read that starts afterwards takes batch 0 and opens no new
// transaction.
void CQ_TermbaseStore::v_EndBatchRead() {
    if (m_bInBatchRead) {
        m_bInBatchRead = false;
        m_nBatchReadsLeft = 0;
        {
            std::lock_guard lock(m_readersMutex);
            for (auto& [thread, pReader] : m_coReaders) {
                pReader->v_End();
            }
        }
        m_pDb->v_Execute("COMMIT");
    }
}

void CQ_TermbaseStore::v_CountBatchRead(std::uint64_t nBatch) {
    std::size_t nLeft = m_nBatchReadsLeft.load();
    // Lowers the counter only while it is above 0, as an unsigned 0 would wrap to a huge value. A
    // failed exchange reloads nLeft, and a successful one leaves it at the value before the
    // decrement. Three threads counting down from 3 thus end with 3, 2 and 1, and just the one
    // with 1 ends the batch.
    while (nLeft != 0 && !m_nBatchReadsLeft.compare_exchange_weak(nLeft, nLeft - 1)) {
    }
    if (nLeft == 1) {
        std::lock_guard lock(m_mutex);
        // Another thread may have begun a new batch between the countdown and the lock; that one
        // must stay open.
        if (m_nBatch == nBatch) {
            v_EndBatchRead();
        }
    }
}

CQ_TermbaseStore::CQ_EntryReader* CQ_TermbaseStore::p_ThisThreadsReader() {
    if (t_readerCache.nSerial == m_nSerial) {
        return static_cast<CQ_EntryReader*>(t_readerCache.pReader);
    }
    std::lock_guard lock(m_readersMutex);
    std::unique_ptr<CQ_EntryReader>& pReader = m_coReaders[std::this_thread::get_id()];
    if (!pReader) {
        // The lookup above has already added an empty slot for this thread, so the size includes
        // it. With 64 other threads in the map the size is 65: the slot is taken out again, and
        // null sends the caller to the store's own connection.
        if (m_coReaders.size() > snc_ReadersAtMost) {
            m_coReaders.erase(std::this_thread::get_id());
            return nullptr;
        }
        pReader = std::make_unique<CQ_EntryReader>(m_coPath);
    }
    // From now on this thread finds its reader without taking the lock, until it uses another
    // store.
    t_readerCache = {m_nSerial, pReader.get()};
    return pReader.get();
}

void CQ_TermbaseStore::v_ReadLists() {
    m_coName = co_ReadSetting(*m_pDb, u"name");
    m_coDefinition = co_ReadSetting(*m_pDb, u"definition");
    m_coIndexes = co_ReadIndexes(*m_pDb);
    // The collators and key states are appended in step with m_coIndexes, so one position serves
    // all three lists.
    for (const CQ_IndexInfo& index : m_coIndexes) {
        m_coCollators.push_back(std::make_unique<CQ_IndexCollator>(index.co_Locale));
        m_aeSortKeys.push_back(b_HasStaleSortKeys(*m_pDb, index, *m_coCollators.back())
                                   ? et_SortKeys::ec_Stale
                                   : et_SortKeys::ec_Stored);
    }
    sqlite3* db = m_pDb->p_Handle();
    CQ_SqliteStatement classes(db, "SELECT id, name FROM entry_classes ORDER BY id");
    while (classes.b_Step()) {
        m_coEntryClasses.push_back({classes.n_Int(0), classes.co_Text(1)});
    }
    CQ_SqliteStatement filters(db, "SELECT id, name, definition FROM filters ORDER BY id");
    while (filters.b_Step()) {
        m_coFilters.push_back({filters.n_Int(0), filters.co_Text(1), filters.co_Text(2)});
    }
}

// Null for an unknown name; otherwise a pointer into the store's own list, not to be used after
// the store is gone.
const CQ_IndexInfo* CQ_TermbaseStore::pco_FindIndex(std::u16string_view name) const {
    for (const CQ_IndexInfo& index : m_coIndexes) {
        if (index.co_Name == name) {
            return &index;
        }
    }
    return nullptr;
}

const CQ_FilterInfo* CQ_TermbaseStore::pco_FindFilter(std::int64_t id) const {
    for (const CQ_FilterInfo& filter : m_coFilters) {
        if (filter.n_Id == id) {
            return &filter;
        }
    }
    return nullptr;
}

std::size_t CQ_TermbaseStore::n_IndexPosition(const CQ_IndexInfo& index) const {
    // Compared by id, so the caller may pass a copy of the index's record.
    for (std::size_t i = 0; i < m_coIndexes.size(); ++i) {
        if (m_coIndexes[i].n_Id == index.n_Id) {
            return i;
        }
    }
    throw CQ_StoreError("the index is not one of this termbase");
}

// Called with m_mutex held. An index with stale keys is converted at its first use and read from
// the temporary table from then on; one with current keys uses the stored table throughout.
CQ_SqliteStatement& CQ_TermbaseStore::r_IndexHitsStatement(std::size_t position) {
    switch (m_aeSortKeys[position]) {
        case et_SortKeys::ec_Stored:
            return *m_pIndexHits;
        case et_SortKeys::ec_Stale:
            // Made for the whole index at once: the batches that follow are range scans again.
            v_MakeRunSortKeys(*m_pDb, m_coIndexes[position], *m_coCollators[position]);
            // Changed only after the keys were made, so that if making them throws, the next call
            // tries again.
            m_aeSortKeys[position] = et_SortKeys::ec_RunTime;
            break;
        case et_SortKeys::ec_RunTime:
            break;
    }
    // Prepared on first need, because temp.run_terms does not exist on this connection until an
    // index has been converted.
    if (m_pRunIndexHits == nullptr) {
        m_pRunIndexHits =
            std::make_unique<CQ_SqliteStatement>(m_pDb->p_Handle(), g_pszRunIndexHitsQuery);
    }
    return *m_pRunIndexHits;
}

std::optional<std::u16string> CQ_TermbaseStore::co_GetEntry(std::int64_t id) {
    // The number is taken once, before the read, so the read and its countdown refer to the same
    // batch even if another thread begins a new one meanwhile.
    const std::uint64_t nBatch = m_nBatchReadsLeft.load() != 0 ? m_nBatch.load() : 0;
    std::optional<std::u16string> entry;
    if (CQ_EntryReader* pReader = p_ThisThreadsReader()) {
        entry = pReader->co_Read(id, nBatch);
    } else {
        std::lock_guard lock(m_mutex);
        CQ_StatementUse query(*m_pEntry);
        query->v_Bind(1, id);
        if (query->b_Step()) {
            entry = query->co_Text(0);
        }
    }
    // An id without an entry counts too; otherwise a batch with a missing entry would stay open
    // until the next one begins.
    if (nBatch != 0) {
        v_CountBatchRead(nBatch);
    }
    return entry;
}

// afterId is exclusive. With entries 1, 2 and 5 and maxIds 2, a call after 0 gives 1 and 2, a call
// after 2 gives 5, and a call after 5 gives nothing and ends the batch read.
std::vector<std::int64_t> CQ_TermbaseStore::co_GetEntryIds(std::int64_t afterId,
                                                           std::int64_t maxIds) {
    std::lock_guard lock(m_mutex);
    v_BeginBatchRead();
    std::vector<std::int64_t> ids;
    {
        CQ_StatementUse query(*m_pEntryIds);
        query->v_Bind(1, afterId).v_Bind(2, maxIds);
        while (query->b_Step()) {
            ids.push_back(query->n_Int(0));
        }
    }
    v_HoldBatchRead(ids.size());
    return ids;
}

std::int64_t CQ_TermbaseStore::n_GetEntryCount() {
    std::lock_guard lock(m_mutex);
    CQ_StatementUse query(*m_pEntryCount);
    // count(*) without grouping gives exactly one row, so the answer of the step needs no check.
    query->b_Step();
    return query->n_Int(0);
}

std::vector<CQ_IndexHit> CQ_TermbaseStore::co_GetIndexHits(const CQ_IndexInfo& index,
                                                           std::u16string_view startTerm,
                                                           std::int64_t lastConceptId,
                                                           std::int64_t maxHits) {
    // An empty key sorts before every term's key, so an empty start term begins the index.
    const std::size_t position = n_IndexPosition(index);
    std::vector<unsigned char> key;
    if (!startTerm.empty()) {
        key = m_coCollators[position]->co_SortKey(startTerm);
    }
    std::lock_guard lock(m_mutex);
    v_BeginBatchRead();
    CQ_StatementUse query(r_IndexHitsStatement(position));
    std::vector<CQ_IndexHit> hits;
    query->v_Bind(1, index.n_Id)
        .v_BindBlob(2, key.data(), key.size())
        .v_Bind(3, startTerm)
        .v_Bind(4, lastConceptId)
        .v_Bind(5, maxHits);
    while (query->b_Step()) {
        hits.push_back({query->n_Int(0), query->co_Text(1)});
    }
    // Reset before v_HoldBatchRead, which commits at once when there were no hits.
    query->v_Reset();
    v_HoldBatchRead(hits.size());
    return hits;
}

// Counted in index_terms whatever the state of the keys, since stale keys affect the order of the
// terms and not their number.
std::int64_t CQ_TermbaseStore::n_GetIndexTermCount(const CQ_IndexInfo& index) {
    std::lock_guard lock(m_mutex);
    CQ_StatementUse query(*m_pIndexTermCount);
    query->v_Bind(1, index.n_Id);
    query->b_Step();
    return query->n_Int(0);
}

std::optional<std::vector<unsigned char>> CQ_TermbaseStore::co_GetMedia(std::u16string_view name) {
    std::lock_guard lock(m_mutex);
    CQ_StatementUse query(*m_pMedia);
    query->v_Bind(1, name);
    // An empty file stored under the name gives an empty vector, while an unknown name gives no
    // value at all.
    if (query->b_Step()) {
        return query->co_Blob(0);
    }
    return std::nullopt;
}

}  // namespace lxproduct
