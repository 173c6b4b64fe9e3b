#include <basis/CQ_CompList.h>

#include <algorithm>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

CQ_CompList::CQ_CompList(int, int, int bIgnoreCase, int bDuplicates, int nCapacity, int)
    : m_bIgnoreCase(bIgnoreCase != 0), m_bDuplicates(bDuplicates != 0) {
    // The capacity only reserves memory; the list grows past it as needed.
    if (nCapacity > 0) {
        m_entries.reserve(static_cast<std::size_t>(nCapacity));
    }
}

std::u16string CQ_CompList::co_Key(std::u16string_view name) const {
    if (!m_bIgnoreCase || name.empty()) {
        return std::u16string(name);
    }
    // Full case folding grows a code unit into at most three.
    std::u16string out(name.size() * 3, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), name.data(),
                      static_cast<int32_t>(name.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("case folding failed: ") + u_errorName(status));
    }
    // The length can differ from the name's: "ß" folds to "ss", one unit becoming two.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::vector<CQ_CompList::Entry>::const_iterator CQ_CompList::it_LowerBound(
    const std::u16string& key) const {
    // Gives the first entry not less than key, which may be a different key or the end, so callers
    // must still test for equality.
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& e, const std::u16string& k) { return e.key < k; });
}

bool CQ_CompList::b_Add(std::u16string_view name, long nIndex) {
    std::u16string key = co_Key(name);
    auto at = it_LowerBound(key);
    if (at != m_entries.end() && at->key == key) {
        // Without duplicates the entry already there keeps its index and the list stays unchanged.
        if (!m_bDuplicates) {
            return false;
        }
        // A duplicate goes after those already there, so n_Search keeps finding the first.
        at = std::upper_bound(at, m_entries.cend(), key,
                              [](const std::u16string& k, const Entry& e) { return k < e.key; });
    }
    m_entries.insert(at, Entry{std::move(key), nIndex});
    return true;
}

bool CQ_CompList::b_Add(const char16_t* name, long nIndex) {
    return b_Add(std::u16string_view(name ? name : u""), nIndex);
}

long CQ_CompList::n_Search(std::u16string_view name) const {
    if (!m_bIgnoreCase) {
        // No key to build: compare the name as it is.
        const auto at = std::lower_bound(
            m_entries.begin(), m_entries.end(), name,
            [](const Entry& e, std::u16string_view k) { return std::u16string_view(e.key) < k; });
        // Since -1 means not found, an entry added with index -1 looks the same as a missing one.
        return at != m_entries.end() && at->key == name ? at->index : -1;
    }
    const std::u16string key = co_Key(name);
    const auto at = it_LowerBound(key);
    return at != m_entries.end() && at->key == key ? at->index : -1;
}

long CQ_CompList::n_Search(const char16_t* name) const {
    return n_Search(std::u16string_view(name ? name : u""));
}
