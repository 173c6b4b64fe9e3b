#pragma once
// Read access to one termbase file. Entries and index terms stay in the file and are read per
// request (an entry, a batch of ids, a batch of index hits); only the small lists (indexes, entry
// classes, filters, name, definition) are read when the file is opened. Every method may be
// called from any thread: one mutex serialises the connection.
//
// A batch of ids or hits opens one read transaction that its entries are read in: SQLite then
// takes and checks its lock on the file once per batch instead of once per entry. It ends when
// as many entries have been read as the batch named, at the next batch, or with the store.

#include <lxproduct/store/CQ_TermbaseRecords.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lxproduct {

class CQ_IndexCollator;
class CQ_SqliteDatabase;
class CQ_SqliteStatement;

class CQ_TermbaseStore {
public:
    // Opens the file for reading. Sort keys made by another collation version are remade first,
    // which needs write access once. Raises CQ_StoreError.
    explicit CQ_TermbaseStore(const std::string& path);
    ~CQ_TermbaseStore();
    CQ_TermbaseStore(const CQ_TermbaseStore&) = delete;
    CQ_TermbaseStore& operator=(const CQ_TermbaseStore&) = delete;

    // The absolute path of the file: the text that binds other objects to this termbase.
    const std::string& co_GetPath() const { return m_coPath; }
    const std::u16string& co_GetName() const { return m_coName; }
    const std::u16string& co_GetDefinition() const { return m_coDefinition; }
    const std::vector<CQ_IndexInfo>& co_GetIndexes() const { return m_coIndexes; }
    const CQ_IndexInfo* pco_FindIndex(std::u16string_view name) const;
    const std::vector<CQ_EntryClassInfo>& co_GetEntryClasses() const { return m_coEntryClasses; }
    const std::vector<CQ_FilterInfo>& co_GetFilters() const { return m_coFilters; }
    const CQ_FilterInfo* pco_FindFilter(std::int64_t id) const;

    std::optional<std::u16string> co_GetEntry(std::int64_t id);
    // Up to maxIds entry numbers greater than afterId, ascending.
    std::vector<std::int64_t> co_GetEntryIds(std::int64_t afterId, std::int64_t maxIds);
    std::int64_t n_GetEntryCount();

    // Up to maxHits hits of the index in its locale's order, continuing after the position of
    // (startTerm, lastConceptId); an empty start term begins at the start of the index.
    std::vector<CQ_IndexHit> co_GetIndexHits(const CQ_IndexInfo& index,
                                             std::u16string_view startTerm,
                                             std::int64_t lastConceptId, std::int64_t maxHits);
    std::int64_t n_GetIndexTermCount(const CQ_IndexInfo& index);

    // The bytes of a media file of the termbase, by its file name.
    std::optional<std::vector<unsigned char>> co_GetMedia(std::u16string_view name);

private:
    void v_ReadLists();
    void v_RemakeStaleSortKeys();
    const CQ_IndexCollator& rco_Collator(const CQ_IndexInfo& index) const;
    // Both with m_mutex held.
    void v_BeginBatchRead(std::size_t nEntries);
    void v_EndBatchRead();

    std::string m_coPath;
    std::unique_ptr<CQ_SqliteDatabase> m_pDb;
    std::u16string m_coName;
    std::u16string m_coDefinition;
    std::vector<CQ_IndexInfo> m_coIndexes;
    std::vector<std::unique_ptr<CQ_IndexCollator>> m_coCollators;  // parallel to m_coIndexes
    std::vector<CQ_EntryClassInfo> m_coEntryClasses;
    std::vector<CQ_FilterInfo> m_coFilters;

    std::mutex m_mutex;
    std::unique_ptr<CQ_SqliteStatement> m_pEntry;
    std::unique_ptr<CQ_SqliteStatement> m_pEntryIds;
    std::unique_ptr<CQ_SqliteStatement> m_pEntryCount;
    std::unique_ptr<CQ_SqliteStatement> m_pIndexHits;
    std::unique_ptr<CQ_SqliteStatement> m_pIndexTermCount;
    std::unique_ptr<CQ_SqliteStatement> m_pMedia;
    bool m_bInBatchRead = false;
    std::size_t m_nBatchReadsLeft = 0;  // entry reads the open batch transaction still serves
};

}  // namespace lxproduct
