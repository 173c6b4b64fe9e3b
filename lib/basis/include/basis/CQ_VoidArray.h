#pragma once

#include <vector>

// A growable array of untyped pointers. It owns nothing: removing an element or destroying
// the array leaves what the pointers point to alone. Indexes outside the array read as
// nullptr and are ignored by the changing operations.
class CQ_VoidArray {
public:
    long n_GetSize() const noexcept { return static_cast<long>(m_items.size()); }
    bool b_IsEmpty() const noexcept { return m_items.empty(); }
    void* pv_GetAt(long nIndex) const noexcept;
    void v_SetAt(long nIndex, void* p) noexcept;
    // Answers the new element's index.
    long n_Add(void* p);
    // An index past the end appends.
    void v_InsertAt(long nIndex, void* p);
    void v_RemoveAt(long nIndex, long nCount = 1);
    void v_RemoveAll() noexcept { m_items.clear(); }
    // The index of the first element equal to p, or -1.
    long n_Find(const void* p) const noexcept;

    void* operator[](long nIndex) const noexcept { return pv_GetAt(nIndex); }

private:
    std::vector<void*> m_items;
};
