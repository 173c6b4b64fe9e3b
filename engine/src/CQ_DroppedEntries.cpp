/*
 * Collects the numbers of dropped entries and words them as one summary.
 */
#include <engine/CQ_DroppedEntries.h>

#include "EngineStrings.h"

void CQ_DroppedEntries::v_Add(long nEntry, const _com_error& error) {
    // A repeated entry fails the insert, so a second error for entry 7 leaves the first reason
    // alone.
    if (m_anEntries.insert(nEntry).second && m_anEntries.size() == 1) {
        m_nFirst = nEntry;
        m_coFirstReason = engine_strings::co_ErrorReason(error);
    }
}

CQ_UString CQ_DroppedEntries::co_GetSummary() const {
    CQ_UString coSummary;
    if (!m_anEntries.empty()) {
        coSummary.v_Format(engine_strings::co_Load(IDS_ENTRIES_DROPPED), n_GetCount(), m_nFirst,
                           m_coFirstReason);
    }
    return coSummary;
}
