#pragma once
// The sort order of one index: the ICU collation of its locale. Index terms are stored with their
// collation sort keys, so that SQLite's byte order of the keys is the locale's order and an index
// batch is a plain range scan.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace lxproduct {

class CQ_IndexCollator {
public:
    // locale: a language tag as the termbase stores it ("EN-US", "de-CH", "fr").
    explicit CQ_IndexCollator(std::u16string_view locale);
    ~CQ_IndexCollator();
    CQ_IndexCollator(const CQ_IndexCollator&) = delete;
    CQ_IndexCollator& operator=(const CQ_IndexCollator&) = delete;

    // The key of a term; keys compare with memcmp as the terms compare in the locale. Safe to
    // call from several threads at once.
    std::vector<unsigned char> co_SortKey(std::u16string_view term) const;
    // Identifies the collation rules and data the keys were made with; stored with each index
    // so that keys made by another ICU version are found and remade.
    std::string co_Version() const;

    // True when ICU reads the text as a well-formed language tag.
    static bool sb_IsLanguageTag(std::u16string_view locale);

private:
    UCollator* m_pCollator = nullptr;
};

}  // namespace lxproduct
