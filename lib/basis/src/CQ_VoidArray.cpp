/*
 * Keeps a growable list of untyped pointers with signed, range-checked indexes; removing an entry
 * drops the pointer but does not delete what it points to.
 */
#include <basis/CQ_VoidArray.h>

#include <algorithm>

void* CQ_VoidArray::pv_GetAt(long nIndex) const noexcept {
    if (nIndex < 0 || nIndex >= n_GetSize()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(nIndex)];
}

// Replaces existing entries only; an index out of range is ignored and does not grow the array.
void CQ_VoidArray::v_SetAt(long nIndex, void* p) noexcept {
    if (nIndex >= 0 && nIndex < n_GetSize()) {
        m_items[static_cast<std::size_t>(nIndex)] = p;
    }
}

long CQ_VoidArray::n_Add(void* p) {
    m_items.push_back(p);
    return n_GetSize() - 1;
}

void CQ_VoidArray::v_InsertAt(long nIndex, void* p) {
    const long at = std::clamp(nIndex, 0L, n_GetSize());
    m_items.insert(m_items.begin() + at, p);
}

void CQ_VoidArray::v_RemoveAt(long nIndex, long nCount) {
    if (nIndex < 0 || nIndex >= n_GetSize() || nCount <= 0) {
        return;
    }
    // Limiting the count before adding avoids overflow: with 5 items, index 3 and count 10, end is
    // 5 and two go.
    const long end = nIndex + std::min(nCount, n_GetSize() - nIndex);
    m_items.erase(m_items.begin() + nIndex, m_items.begin() + end);
}

long CQ_VoidArray::n_Find(const void* p) const noexcept {
    const auto at = std::find(m_items.begin(), m_items.end(), p);
    return at == m_items.end() ? -1 : static_cast<long>(at - m_items.begin());
}
