/*
 * Builds a new termbase as an SQLite file, from the schema to the final commit. The constructor
 * creates the tables, opens one transaction and prepares the INSERT statements, which the setter
 * and add methods then bind and run. An index has to be added before its terms, because n_AddIndex
 * keeps the collator that v_AddIndexTerm needs for the sort keys. The rows stay in the open
 * transaction until v_Commit ends it; destroying the writer issues no COMMIT.
 */
#include <lxproduct/store/CQ_TermbaseWriter.h>

#include <lxproduct/store/CQ_IndexCollator.h>
#include <lxproduct/store/CQ_SqliteDatabase.h>
#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseSchema.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include <sqlite3.h>

#include <filesystem>

namespace lxproduct {

CQ_TermbaseWriter::CQ_TermbaseWriter(const std::string& path) {
    std::error_code error;
    // An existing file of zero bytes is accepted. If the size cannot be read, file_size returns
    // the largest value, so the path counts as occupied.
    if (std::filesystem::exists(path, error) && std::filesystem::file_size(path, error) != 0) {
        throw CQ_StoreError("termbase file '" + path + "' exists already");
    }
    m_pDb = std::make_unique<CQ_SqliteDatabase>(path, CQ_SqliteDatabase::et_Mode::ec_Create);
    // The file is new and is thrown away when the import fails, so no journal is needed.
    m_pDb->v_Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    // The tables have to exist before the statements below are prepared, as SQLite resolves table
    // and column names at that point.
    m_pDb->v_Execute(g_pszTermbaseSchema);
    m_pDb->v_Execute("BEGIN");
    sqlite3* db = m_pDb->p_Handle();
    m_pSetting = std::make_unique<CQ_SqliteStatement>(
        db, "INSERT OR REPLACE INTO termbase (key, value) VALUES (?1, ?2)");
    m_pIndex = std::make_unique<CQ_SqliteStatement>(
        db, "INSERT INTO indexes (name, locale, collation) VALUES (?1, ?2, ?3)");
    m_pEntryClass = std::make_unique<CQ_SqliteStatement>(
        db, "INSERT INTO entry_classes (id, name) VALUES (?1, ?2)");
    m_pFilter = std::make_unique<CQ_SqliteStatement>(
        db, "INSERT INTO filters (id, name, definition) VALUES (?1, ?2, ?3)");
    m_pEntry =
        std::make_unique<CQ_SqliteStatement>(db, "INSERT INTO entries (id, xml) VALUES (?1, ?2)");
    // OR IGNORE skips a row that would break a uniqueness constraint, without reporting an error.
    m_pIndexTerm = std::make_unique<CQ_SqliteStatement>(
        db,
        "INSERT OR IGNORE INTO index_terms (index_id, sort_key, term, concept_id)"
        " VALUES (?1, ?2, ?3, ?4)");
    m_pMedia =
        std::make_unique<CQ_SqliteStatement>(db, "INSERT INTO media (name, data) VALUES (?1, ?2)");
    v_SetSetting(u"format", co_ToUtf16(g_pszTermbaseFormat));
}

CQ_TermbaseWriter::~CQ_TermbaseWriter() = default;

void CQ_TermbaseWriter::v_SetSetting(std::u16string_view key, std::u16string_view value) {
    CQ_StatementUse use(*m_pSetting);
    use->v_Bind(1, key).v_Bind(2, value).v_Run();
}

void CQ_TermbaseWriter::v_SetName(std::u16string_view name) {
    v_SetSetting(u"name", name);
}

void CQ_TermbaseWriter::v_SetDefinition(std::u16string_view definition) {
    v_SetSetting(u"definition", definition);
}

// Returns the rowid SQLite gave the index, which is also the key of its collator. The collator is
// built first, so a locale it rejects by throwing leaves no row behind.
std::int64_t CQ_TermbaseWriter::n_AddIndex(std::u16string_view name, std::u16string_view locale) {
    auto collator = std::make_unique<CQ_IndexCollator>(locale);
    {
        CQ_StatementUse use(*m_pIndex);
        // The converted version string is a temporary that lives until the end of this statement,
        // so binding and running stay in one expression.
        use->v_Bind(1, name)
            .v_Bind(2, locale)
            .v_Bind(3, co_ToUtf16(collator->co_Version()))
            .v_Run();
    }
    // The rowid is that of the latest insert on this connection, so no other insert may come
    // between.
    std::int64_t id = sqlite3_last_insert_rowid(m_pDb->p_Handle());
    m_coCollators.emplace(id, std::move(collator));
    return id;
}

void CQ_TermbaseWriter::v_AddEntryClass(std::int64_t id, std::u16string_view name) {
    CQ_StatementUse use(*m_pEntryClass);
    use->v_Bind(1, id).v_Bind(2, name).v_Run();
}

void CQ_TermbaseWriter::v_AddFilter(std::int64_t id, std::u16string_view name,
                                    std::u16string_view definition) {
    CQ_StatementUse use(*m_pFilter);
    use->v_Bind(1, id).v_Bind(2, name).v_Bind(3, definition).v_Run();
}

void CQ_TermbaseWriter::v_AddEntry(std::int64_t id, std::u16string_view xml) {
    CQ_StatementUse use(*m_pEntry);
    use->v_Bind(1, id).v_Bind(2, xml).v_Run();
}

void CQ_TermbaseWriter::v_AddIndexTerm(std::int64_t indexId, std::u16string_view term,
                                       std::int64_t conceptId) {
    auto collator = m_coCollators.find(indexId);
    if (collator == m_coCollators.end()) {
        throw CQ_StoreError("index term for an index that was not added");
    }
    // Declared before the statement use, the key is destroyed after it, so the bound bytes outlast
    // the run.
    std::vector<unsigned char> key = collator->second->co_SortKey(term);
    CQ_StatementUse use(*m_pIndexTerm);
    use->v_Bind(1, indexId)
        .v_BindBlob(2, key.data(), key.size())
        .v_Bind(3, term)
        .v_Bind(4, conceptId);
    use->v_Run();
}

void CQ_TermbaseWriter::v_AddMedia(std::u16string_view name,
                                   const std::vector<unsigned char>& data) {
    CQ_StatementUse use(*m_pMedia);
    use->v_Bind(1, name).v_BindBlob(2, data.data(), data.size()).v_Run();
}

// Call it once, after the last row: SQLite rejects a COMMIT with no open transaction, and later
// inserts would each commit on their own.
void CQ_TermbaseWriter::v_Commit() {
    m_pDb->v_Execute("COMMIT");
}

}  // namespace lxproduct
