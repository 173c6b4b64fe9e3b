#pragma once

#include <lxcom/com.h>

// Progress callback of a script-mode export. The engine knows nothing of COM events: it calls
// this interface with the progress in whole percent and 0, and stops the run when it answers
// FALSE. The COM class implements it and fires OnProgress to its sinks.
class CQ_LxComEventProcessor {
public:
    CQ_LxComEventProcessor() = default;
    CQ_LxComEventProcessor(const CQ_LxComEventProcessor&) = default;
    CQ_LxComEventProcessor& operator=(const CQ_LxComEventProcessor&) = default;

    // TRUE: go on; FALSE: stop the run after the entry in hand.
    virtual BOOL vb_OnProgress(LONG nProcessed, LONG nTotal) = 0;

protected:
    // Never deleted through this interface: the implementer owns itself.
    ~CQ_LxComEventProcessor() = default;
};
