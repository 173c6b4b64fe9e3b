#pragma once
// The wait cursor: shown over the process's windows while at least one request holds it.

#include <mfc/msgmap.h>

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {}
};

namespace lxmfc {}  // namespace lxmfc
