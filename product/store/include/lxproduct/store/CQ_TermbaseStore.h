#pragma once
// Read access to one termbase file. Entries and index terms stay in the file and are read per
// request (an entry, a batch of ids, a batch of index hits); only the small lists (indexes, entry
// classes, filters, name, definition) are read when the file is opened. Every method may be
// called from any thread: one mutex serialises the store's own connection, and entries are read
// on a read connection of the calling thread, so threads fetching entries never wait for one
// another.
//
// A batch of ids or hits opens one read transaction, in which the ids or hits are read: while it
// holds the file's shared lock no other connection can commit, so every entry of the batch, on
// whichever thread's connection it is read, comes from the state the batch was taken from. It
// ends when as many entries have been read as the batch named, at the next batch, or with the
// store.
//
// The store never writes the file: it opens it read-only, so a read-only file or mount serves
// as well, and neither a kill nor a lock of the reader can leave the termbase changed. An index
// whose sort keys another collation version made is read through keys made for this store's
// life (see CQ_SortKeyTable.h); sn_RefreshSortKeys writes them into the file, on request only.

#include <lxproduct/store/CQ_TermbaseRecords.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace lxproduct {

class CQ_IndexCollator;
class CQ_SqliteDatabase;
class CQ_SqliteStatement;

class CQ_TermbaseStore {
public:
    // Opens the file for reading. Raises CQ_StoreError, which tells a termbase locked or left
    // mid-change by another program apart from a file that is no termbase.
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

    // Writes sort keys of the ICU in use into every index whose keys another collation version
    // made, in one transaction; opening the file for writing also rolls back a change that a
    // stopped writer left. Answers the number of indexes remade. Raises CQ_StoreError.
    static std::size_t sn_RefreshSortKeys(const std::string& path);

    // The bytes of a media file of the termbase, by its file name.
    std::optional<std::vector<unsigned char>> co_GetMedia(std::u16string_view name);

private:
    void v_ReadLists();
    std::size_t n_IndexPosition(const CQ_IndexInfo& index) const;
    // With m_mutex held: the statement that reads the index's hits, over run-time sort keys
    // when the stored ones are stale (made at the first call for that index).
    CQ_SqliteStatement& r_IndexHitsStatement(std::size_t position);
    class CQ_EntryReader;
    // The calling thread's reader; nullptr when the store has as many readers as it keeps.
    CQ_EntryReader* p_ThisThreadsReader();
    // After an entry read of the batch with that number.
    void v_CountBatchRead(std::uint64_t nBatch);
    // With m_mutex held: a batch's transaction begins before its ids or hits are read, and
    // holds when it has entries to read.
    void v_BeginBatchRead();
    void v_HoldBatchRead(std::size_t nEntries);
    void v_EndBatchRead();

    std::string m_coPath;
    std::unique_ptr<CQ_SqliteDatabase> m_pDb;
    std::u16string m_coName;
    std::u16string m_coDefinition;
    std::vector<CQ_IndexInfo> m_coIndexes;
    std::vector<std::unique_ptr<CQ_IndexCollator>> m_coCollators;  // parallel to m_coIndexes
    enum class et_SortKeys { ec_Stored, ec_Stale, ec_RunTime };
    std::vector<et_SortKeys> m_aeSortKeys;  // parallel to m_coIndexes; guarded by m_mutex
    std::vector<CQ_EntryClassInfo> m_coEntryClasses;
    std::vector<CQ_FilterInfo> m_coFilters;

    std::mutex m_mutex;
    std::unique_ptr<CQ_SqliteStatement> m_pEntry;
    std::unique_ptr<CQ_SqliteStatement> m_pEntryIds;
    std::unique_ptr<CQ_SqliteStatement> m_pEntryCount;
    std::unique_ptr<CQ_SqliteStatement> m_pIndexHits;
    std::unique_ptr<CQ_SqliteStatement> m_pRunIndexHits;  // over the run-time keys
    std::unique_ptr<CQ_SqliteStatement> m_pIndexTermCount;
    std::unique_ptr<CQ_SqliteStatement> m_pMedia;
    bool m_bInBatchRead = false;
    std::atomic<std::uint64_t> m_nBatch{0};         // numbers the batch transactions
    std::atomic<std::size_t> m_nBatchReadsLeft{0};  // entry reads the open batch still serves

    const std::uint64_t m_nSerial;  // tells this store from every other in a thread's cache
    std::mutex m_readersMutex;
    std::unordered_map<std::thread::id, std::unique_ptr<CQ_EntryReader>> m_coReaders;
};

}  // namespace lxproduct
