#pragma once

#include <unordered_set>

#include <basis/CQ_UString.h>
#include <lxcom/com.h>

// The entries that errors kept out of the export file in one run: how many, and the first of
// them with its reason, for the one line that tells the caller. An entry that failed at several
// index hits is one entry kept out of the file. Each failure's own log line is written by the
// run.
class CQ_DroppedEntries {
public:
    void v_Add(long nEntry, const _com_error& error);

    // 0 while no entry was dropped.
    int n_GetCount() const { return static_cast<int>(m_anEntries.size()); }
    // How many entries were dropped, the first of them and why; empty while there was none.
    CQ_UString co_GetSummary() const;

private:
    std::unordered_set<long> m_anEntries;
    long m_nFirst = 0;
    CQ_UString m_coFirstReason;
};
