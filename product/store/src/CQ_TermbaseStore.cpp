/*
 * Opens a termbase file read-only and answers entries, index hits, counts and media from it. The
 * constructor checks the format, loads the small lists into memory, remakes outdated sort keys and
 * then prepares the queries that the getters share; since they also share one connection, the
 * getters that query it take the mutex. Listing ids or hits opens a read transaction for the
 * entries that the caller is expected to fetch next, and co_GetEntry ends it after that many
 * reads.
 */
#include <lxproduct/store/CQ_TermbaseStore.h>

#include <lxproduct/store/CQ_IndexCollator.h>
#include <lxproduct/store/CQ_SqliteDatabase.h>
#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseSchema.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include <filesystem>

namespace lxproduct {

namespace {

// A missing key and an empty value both give an empty string.
std::u16string co_ReadSetting(CQ_SqliteDatabase& db, std::u16string_view key) {
    CQ_SqliteStatement statement(db.p_Handle(), "SELECT value FROM termbase WHERE key = ?1");
    statement.v_Bind(1, key);
    return statement.b_Step() ? statement.co_Text(0) : std::u16string();
}

}  // namespace

CQ_TermbaseStore::CQ_TermbaseStore(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising works on the text alone, without following links: "/a/./b/../t.db" becomes
    // "/a/t.db".
    m_coPath = error ? path : absolute.lexically_normal().string();
    // With an error code argument, a path that cannot be examined gives false and does not throw.
    if (!std::filesystem::is_regular_file(m_coPath, error)) {
        throw CQ_StoreError("termbase file '" + m_coPath + "' does not exist");
    }
    m_pDb = std::make_unique<CQ_SqliteDatabase>(m_coPath, CQ_SqliteDatabase::et_Mode::ec_ReadOnly);
    // SQLite reads a file's content only at the first query, so a file that is no database, or one
    // without these tables, fails inside this block and gets the same message.
    try {
        if (co_ReadSetting(*m_pDb, u"format") != co_ToUtf16(g_pszTermbaseFormat)) {
            throw CQ_StoreError("unsupported termbase format");
        }
        v_ReadLists();
    } catch (const CQ_StoreError& e) {
        throw CQ_StoreError("'" + m_coPath + "' is not a termbase file of this product (" +
                            e.what() + ")");
    }
    // Needs the indexes and collators that v_ReadLists loaded. It stands outside the block above
    // because its errors do not mean that the file is of the wrong kind.
    v_RemakeStaleSortKeys();

    sqlite3* db = m_pDb->p_Handle();
    m_pEntry = std::make_unique<CQ_SqliteStatement>(db, "SELECT xml FROM entries WHERE id = ?1");
    // Paging goes by the last id and not by an offset. With the ids 1, 2, 5 and 9 and a limit of
    // 2, starting after 0 gives 1 and 2, and starting after 2 gives 5 and 9.
    m_pEntryIds = std::make_unique<CQ_SqliteStatement>(
        db, "SELECT id FROM entries WHERE id > ?1 ORDER BY id LIMIT ?2");
    m_pEntryCount = std::make_unique<CQ_SqliteStatement>(db, "SELECT count(*) FROM entries");
    // The three columns are compared from left to right, in the order of the sort, so a batch
    // resumes right behind the last hit. After "Haus" in concept 7 comes "Haus" in concept 9,
    // although key and term are equal.
    m_pIndexHits = std::make_unique<CQ_SqliteStatement>(
        db,
        "SELECT concept_id, term FROM index_terms"
        " WHERE index_id = ?1 AND (sort_key, term, concept_id) > (?2, ?3, ?4)"
        " ORDER BY sort_key, term, concept_id LIMIT ?5");
    m_pIndexTermCount = std::make_unique<CQ_SqliteStatement>(
        db, "SELECT count(*) FROM index_terms WHERE index_id = ?1");
    m_pMedia = std::make_unique<CQ_SqliteStatement>(db, "SELECT data FROM media WHERE name = ?1");
}

CQ_TermbaseStore::~CQ_TermbaseStore() {
    std::lock_guard lock(m_mutex);
    // A destructor must not let an exception out, and the COMMIT can throw one.
    try {
        v_EndBatchRead();
    } catch (const CQ_StoreError&) {
        // Closing the connection ends the transaction anyway.
    }
}

// Without the transaction each co_GetEntry would take and release the file lock by itself. The
// caller holds m_mutex.
void CQ_TermbaseStore::v_BeginBatchRead(std::size_t nEntries) {
    // A batch that was not read to its end is still open, and SQLite refuses a BEGIN inside a
    // transaction.
    v_EndBatchRead();
    if (nEntries == 0) {
        return;  // the end of the ids or hits: nothing is held after it
    }
    // A plain BEGIN takes no lock yet; the first read after it does, and the reads up to the
    // COMMIT see one state of the file.
    m_pDb->v_Execute("BEGIN");
    m_bInBatchRead = true;
    m_nBatchReadsLeft = nEntries;
}

// Does nothing when no batch is open, so it can be called at any time under the mutex.
void CQ_TermbaseStore::v_EndBatchRead() {
    if (m_bInBatchRead) {
        m_bInBatchRead = false;
        m_nBatchReadsLeft = 0;
        m_pDb->v_Execute("COMMIT");
    }
}

void CQ_TermbaseStore::v_ReadLists() {
    m_coName = co_ReadSetting(*m_pDb, u"name");
    m_coDefinition = co_ReadSetting(*m_pDb, u"definition");
    sqlite3* db = m_pDb->p_Handle();

    CQ_SqliteStatement indexes(db, "SELECT id, name, locale FROM indexes ORDER BY id");
    while (indexes.b_Step()) {
        CQ_IndexInfo index{indexes.n_Int(0), indexes.co_Text(1), indexes.co_Text(2)};
        // m_coCollators and m_coIndexes run in parallel: position i in both belongs to the same
        // index. The collator is made first because the move below empties the locale.
        m_coCollators.push_back(std::make_unique<CQ_IndexCollator>(index.co_Locale));
        m_coIndexes.push_back(std::move(index));
    }
    CQ_SqliteStatement classes(db, "SELECT id, name FROM entry_classes ORDER BY id");
    while (classes.b_Step()) {
        m_coEntryClasses.push_back({classes.n_Int(0), classes.co_Text(1)});
    }
    CQ_SqliteStatement filters(db, "SELECT id, name, definition FROM filters ORDER BY id");
    while (filters.b_Step()) {
        m_coFilters.push_back({filters.n_Int(0), filters.co_Text(1), filters.co_Text(2)});
    }
}

// Sort keys depend on the collation data of the ICU in use. When the termbase was made with
// other data, its keys no longer order like the keys made now for a start term, so index
// batches would skip or repeat hits: the keys are remade once, in one transaction.
void CQ_TermbaseStore::v_RemakeStaleSortKeys() {
    // Holds positions in m_coIndexes, not index ids, so that the matching collator is found
    // directly.
    std::vector<std::size_t> stale;
    {
        CQ_SqliteStatement versions(m_pDb->p_Handle(),
                                    "SELECT collation FROM indexes WHERE id = ?1");
        for (std::size_t i = 0; i < m_coIndexes.size(); ++i) {
            versions.v_Bind(1, m_coIndexes[i].n_Id);
            // The ids were read from this same table, so a row is expected and the result is not
            // tested.
            versions.b_Step();
            if (co_ToUtf8(versions.co_Text(0)) != m_coCollators[i]->co_Version()) {
                stale.push_back(i);
            }
            versions.v_Reset();
        }
    }
    // With current keys no write access is needed, and a read-only file opens normally.
    if (stale.empty()) {
        return;
    }
    std::unique_ptr<CQ_SqliteDatabase> opened;
    try {
        opened =
            std::make_unique<CQ_SqliteDatabase>(m_coPath, CQ_SqliteDatabase::et_Mode::ec_ReadWrite);
    } catch (const CQ_StoreError& e) {
        throw CQ_StoreError("the index order of '" + m_coPath +
                            "' was made with another collation version and is remade once, "
                            "which needs write access: " +
                            e.what());
    }
    CQ_SqliteDatabase& writer = *opened;
    // IMMEDIATE takes the write lock before the terms are read, so no other writer can change them
    // before they are put back.
    writer.v_Execute("BEGIN IMMEDIATE");
    try {
        // New rows are gathered here first, so that index_terms is not changed while it is being
        // read. The table must exist before the statements that name it are prepared, and it goes
        // away with this connection.
        writer.v_Execute("CREATE TEMP TABLE remade (sort_key BLOB, term TEXT, concept_id INTEGER)");
        sqlite3* db = writer.p_Handle();
        CQ_SqliteStatement read(db, "SELECT term, concept_id FROM index_terms WHERE index_id = ?1");
        CQ_SqliteStatement keep(db, "INSERT INTO temp.remade VALUES (?1, ?2, ?3)");
        CQ_SqliteStatement drop(db, "DELETE FROM index_terms WHERE index_id = ?1");
        // OR IGNORE skips a row that would break a uniqueness rule of index_terms, where a plain
        // INSERT would fail and undo the whole remake.
        CQ_SqliteStatement put(db,
                               "INSERT OR IGNORE INTO index_terms"
                               " SELECT ?1, sort_key, term, concept_id FROM temp.remade");
        CQ_SqliteStatement mark(db, "UPDATE indexes SET collation = ?2 WHERE id = ?1");
        for (std::size_t i : stale) {
            const CQ_IndexInfo& index = m_coIndexes[i];
            // Clears the rows of the previous index, which would otherwise be stored again under
            // this one.
            writer.v_Execute("DELETE FROM temp.remade");
            read.v_Bind(1, index.n_Id);
            while (read.b_Step()) {
                std::u16string term = read.co_Text(0);
                std::vector<unsigned char> key = m_coCollators[i]->co_SortKey(term);
                keep.v_BindBlob(1, key.data(), key.size()).v_Bind(2, term).v_Bind(3, read.n_Int(1));
                keep.v_Run();
                keep.v_Reset();
            }
            // Ends the read of index_terms before its rows are deleted.
            read.v_Reset();
            drop.v_Bind(1, index.n_Id).v_Run();
            drop.v_Reset();
            put.v_Bind(1, index.n_Id).v_Run();
            put.v_Reset();
            // The version is recorded in the same transaction as the keys, so a failure leaves
            // both old and the next opening tries again.
            mark.v_Bind(1, index.n_Id)
                .v_Bind(2, co_ToUtf16(m_coCollators[i]->co_Version()))
                .v_Run();
            mark.v_Reset();
        }
        writer.v_Execute("COMMIT");
    } catch (...) {
        // The statements of the try block are already destroyed here, so none of them is still
        // active during the rollback.
        writer.v_Execute("ROLLBACK");
        throw;
    }
}

// The name must match exactly, including case. The pointer leads into the store's own list and
// must not outlive the store.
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

// Matches by id and not by address, so a copy of an index's information works too.
const CQ_IndexCollator& CQ_TermbaseStore::rco_Collator(const CQ_IndexInfo& index) const {
    for (std::size_t i = 0; i < m_coIndexes.size(); ++i) {
        if (m_coIndexes[i].n_Id == index.n_Id) {
            return *m_coCollators[i];
        }
    }
    throw CQ_StoreError("the index is not one of this termbase");
}

std::optional<std::u16string> CQ_TermbaseStore::co_GetEntry(std::int64_t id) {
    std::lock_guard lock(m_mutex);
    std::optional<std::u16string> entry;
    {
        // The block ends the use of the statement before the batch's transaction may be committed
        // below.
        CQ_StatementUse query(*m_pEntry);
        query->v_Bind(1, id);
        if (query->b_Step()) {
            entry = query->co_Text(0);
        }
    }
    // Each call counts, whether or not the id exists or belongs to the batch: after a list of 3
    // ids, the third call commits.
    if (m_bInBatchRead && --m_nBatchReadsLeft == 0) {
        v_EndBatchRead();
    }
    return entry;
}

// Pass the last id of one batch as afterId to get the next; an empty answer means the end.
std::vector<std::int64_t> CQ_TermbaseStore::co_GetEntryIds(std::int64_t afterId,
                                                           std::int64_t maxIds) {
    std::lock_guard lock(m_mutex);
    std::vector<std::int64_t> ids;
    {
        CQ_StatementUse query(*m_pEntryIds);
        query->v_Bind(1, afterId).v_Bind(2, maxIds);
        while (query->b_Step()) {
            ids.push_back(query->n_Int(0));
        }
    }
    v_BeginBatchRead(ids.size());
    return ids;
}

std::int64_t CQ_TermbaseStore::n_GetEntryCount() {
    std::lock_guard lock(m_mutex);
    CQ_StatementUse query(*m_pEntryCount);
    // count(*) without grouping yields one row even for an empty table, so the result is not
    // tested.
    query->b_Step();
    return query->n_Int(0);
}

std::vector<CQ_IndexHit> CQ_TermbaseStore::co_GetIndexHits(const CQ_IndexInfo& index,
                                                           std::u16string_view startTerm,
                                                           std::int64_t lastConceptId,
                                                           std::int64_t maxHits) {
    // An empty key sorts before every term's key, so an empty start term begins the index.
    std::vector<unsigned char> key;
    if (!startTerm.empty()) {
        // The collators are set up while the store is constructed, so the key is made before the
        // mutex is taken.
        key = rco_Collator(index).co_SortKey(startTerm);
    }
    std::lock_guard lock(m_mutex);
    CQ_StatementUse query(*m_pIndexHits);
    std::vector<CQ_IndexHit> hits;
    // The start position is exclusive. A lastConceptId of 0 includes the hits of the start term
    // itself when their concept ids are positive.
    query->v_Bind(1, index.n_Id)
        .v_BindBlob(2, key.data(), key.size())
        .v_Bind(3, startTerm)
        .v_Bind(4, lastConceptId)
        .v_Bind(5, maxHits);
    while (query->b_Step()) {
        hits.push_back({query->n_Int(0), query->co_Text(1)});
    }
    // The statement would otherwise stay in use until the return; its read has to end before the
    // batch's transaction begins.
    query->v_Reset();
    v_BeginBatchRead(hits.size());
    return hits;
}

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
    // A medium that exists but is empty gives an empty vector, while an unknown name gives no
    // value.
    if (query->b_Step()) {
        return query->co_Blob(0);
    }
    return std::nullopt;
}

}  // namespace lxproduct
