#pragma once
// Sort keys made by the ICU in use, kept apart from the stored ones in a temporary table of the
// connection, laid out as index_terms. Sort keys depend on the collation data of ICU: keys that
// another version made no longer order like the keys made now for a start term, so index
// batches read over them would skip or repeat hits. A termbase whose keys are stale is read
// through this table, which lasts as long as the connection and never touches the file; the
// refresh of a termbase copies it into index_terms.

#include <lxproduct/store/CQ_TermbaseRecords.h>

namespace lxproduct {

class CQ_IndexCollator;
class CQ_SqliteDatabase;

// Whether the index's stored keys were made by another collation version than the collator's.
bool b_HasStaleSortKeys(CQ_SqliteDatabase& db, const CQ_IndexInfo& index,
                        const CQ_IndexCollator& collator);

// Creates the temporary table on the connection unless it is there.
void v_CreateRunSortKeyTable(CQ_SqliteDatabase& db);

// Puts the index's terms with keys made by the collator into the temporary table.
void v_MakeRunSortKeys(CQ_SqliteDatabase& db, const CQ_IndexInfo& index,
                       const CQ_IndexCollator& collator);

}  // namespace lxproduct
