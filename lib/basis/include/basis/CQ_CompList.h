#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <basis/CQ_String.h>

// A sorted list of names, each with an index: a dictionary from name to number. Lookups are
// binary searches and change nothing, so once filled the list can be searched from several
// threads at once; adding needs the caller's own exclusion.
class CQ_CompList {
public:
    // Construction values, in order (the module passes 2, 2, 0, 0, 128, 0):
    //   nKeyType     2: the keys are wide-character texts (the only kind this list holds);
    //   nOrder       2: ascending code-unit order (the only order);
    //   bIgnoreCase  1: names differing only in letter case are the same name;
    //   bDuplicates  1: b_Add accepts a name already present (n_Search then finds the first);
    //   nCapacity    room reserved for that many names;
    //   nReserved    unused.
    explicit CQ_CompList(int nKeyType = 2, int nOrder = 2, int bIgnoreCase = 0, int bDuplicates = 0,
                         int nCapacity = 128, int nReserved = 0);

    // Adds a name with its index; false, and nothing added, for a name already present
    // unless duplicates are allowed.
    bool b_Add(std::u16string_view name, long nIndex);
    bool b_Add(const char16_t* name, long nIndex);
    bool b_Add(const CQ_String& name, long nIndex) { return b_Add(name.vw_Get(), nIndex); }

    // The index of the name, or -1 when it is not in the list.
    long n_Search(std::u16string_view name) const;
    long n_Search(const char16_t* name) const;
    long n_Search(const CQ_String& name) const { return n_Search(name.vw_Get()); }

    void v_RemoveAll() noexcept { m_entries.clear(); }
    long n_GetCount() const noexcept { return static_cast<long>(m_entries.size()); }

private:
    struct Entry {
        std::u16string key;  // folded when letter case is ignored
        long index;
    };
    std::u16string co_Key(std::u16string_view name) const;
    std::vector<Entry>::const_iterator it_LowerBound(const std::u16string& key) const;

    bool m_bIgnoreCase;
    bool m_bDuplicates;
    std::vector<Entry> m_entries;
};
