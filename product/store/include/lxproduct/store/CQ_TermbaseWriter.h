#pragma once
// Fills a new termbase file. Everything goes into one transaction, committed by v_Commit; a
// writer destroyed without it leaves an incomplete file that its owner deletes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lxproduct {

class CQ_IndexCollator;
class CQ_SqliteDatabase;
class CQ_SqliteStatement;

class CQ_TermbaseWriter {
public:
    // path must not name a file with content (an empty file made for it is fine).
    explicit CQ_TermbaseWriter(const std::string& path);
    ~CQ_TermbaseWriter();
    CQ_TermbaseWriter(const CQ_TermbaseWriter&) = delete;
    CQ_TermbaseWriter& operator=(const CQ_TermbaseWriter&) = delete;

    void v_SetName(std::u16string_view name);
    void v_SetDefinition(std::u16string_view definition);
    // Answers the index's id for v_AddIndexTerm. Raises CQ_StoreError for a locale ICU does not
    // read.
    std::int64_t n_AddIndex(std::u16string_view name, std::u16string_view locale);
    void v_AddEntryClass(std::int64_t id, std::u16string_view name);
    void v_AddFilter(std::int64_t id, std::u16string_view name, std::u16string_view definition);
    void v_AddEntry(std::int64_t id, std::u16string_view xml);
    // A term that the entry holds twice in one index is stored once.
    void v_AddIndexTerm(std::int64_t indexId, std::u16string_view term, std::int64_t conceptId);
    void v_AddMedia(std::u16string_view name, const std::vector<unsigned char>& data);
    void v_Commit();

private:
    void v_SetSetting(std::u16string_view key, std::u16string_view value);

    std::unique_ptr<CQ_SqliteDatabase> m_pDb;
    std::map<std::int64_t, std::unique_ptr<CQ_IndexCollator>> m_coCollators;
    std::unique_ptr<CQ_SqliteStatement> m_pSetting;
    std::unique_ptr<CQ_SqliteStatement> m_pIndex;
    std::unique_ptr<CQ_SqliteStatement> m_pEntryClass;
    std::unique_ptr<CQ_SqliteStatement> m_pFilter;
    std::unique_ptr<CQ_SqliteStatement> m_pEntry;
    std::unique_ptr<CQ_SqliteStatement> m_pIndexTerm;
    std::unique_ptr<CQ_SqliteStatement> m_pMedia;
};

}  // namespace lxproduct
