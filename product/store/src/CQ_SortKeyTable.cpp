/*
 * Tells whether an index's stored sort keys come from the collation version in use and, if not,
 * rebuilds them as rows of a temporary table. That table belongs to the connection passed in, so a
 * query that wants the new keys has to run on that same connection.
 */
#include "CQ_SortKeyTable.h"

#include <lxproduct/store/CQ_IndexCollator.h>
#include <lxproduct/store/CQ_SqliteDatabase.h>
#include <lxproduct/store/CQ_TextConversion.h>

namespace lxproduct {

bool b_HasStaleSortKeys(CQ_SqliteDatabase& db, const CQ_IndexInfo& index,
                        const CQ_IndexCollator& collator) {
    CQ_SqliteStatement version(db.p_Handle(), "SELECT collation FROM indexes WHERE id = ?1");
    version.v_Bind(1, index.n_Id);
    // An index without a row in indexes counts as not stale, because there is no version to
    // compare.
    return version.b_Step() && co_ToUtf8(version.co_Text(0)) != collator.co_Version();
}

void v_CreateRunSortKeyTable(CQ_SqliteDatabase& db) {
    db.v_Execute(
        "CREATE TEMP TABLE IF NOT EXISTS run_terms ("
        " index_id INTEGER NOT NULL, sort_key BLOB NOT NULL, term TEXT NOT NULL,"
        " concept_id INTEGER NOT NULL,"
        " PRIMARY KEY (index_id, sort_key, term, concept_id)) WITHOUT ROWID");
}

void v_MakeRunSortKeys(CQ_SqliteDatabase& db, const CQ_IndexInfo& index,
                       const CQ_IndexCollator& collator) {
    v_CreateRunSortKeyTable(db);
    sqlite3* handle = db.p_Handle();
    // Rows of an earlier call for this index go first, so a repeated call replaces them.
    CQ_SqliteStatement drop(handle, "DELETE FROM temp.run_terms WHERE index_id = ?1");
    drop.v_Bind(1, index.n_Id).v_Run();
    CQ_SqliteStatement read(handle, "SELECT term, concept_id FROM index_terms WHERE index_id = ?1");
    CQ_SqliteStatement keep(handle, "INSERT OR IGNORE INTO temp.run_terms VALUES (?1, ?2, ?3, ?4)");
    read.v_Bind(1, index.n_Id);
    while (read.b_Step()) {
        const std::u16string term = read.co_Text(0);
        const std::vector<unsigned char> key = collator.co_SortKey(term);
        keep.v_Bind(1, index.n_Id)
            .v_BindBlob(2, key.data(), key.size())
            .v_Bind(3, term)
            .v_Bind(4, read.n_Int(1));
        keep.v_Run();
        // SQLite refuses new bindings on a stepped statement until it is reset.
        keep.v_Reset();
    }
}

}  // namespace lxproduct
