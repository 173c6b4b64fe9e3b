#include <mfc/cursor.h>
#include <mfc/msgmap.h>

#include <QApplication>
#include <QCursor>

#include <atomic>

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // This map ends the chain: it has no base, and its only entry has a null handler, which is
    // what stops the search loop.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    const bool control =
        message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY;
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (entry->nMessage != message) {
                continue;
            }
            // Only command and notify messages are matched by code and id range as well; for
            // others the message number is enough.
            if (!control || (entry->nCode == code && entry->nID <= id && id <= entry->nLastID)) {
                return entry;
            }
        }
    }
    return nullptr;
}

bool CCmdTarget::DispatchMapped(UINT message, UINT code, UINT id, const lxmfc::MessageArgs& args,
                                LRESULT* result) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, code, id);
    if (!entry) {
        return false;
    }
    const LRESULT answer = entry->pfn(this, args);
    if (result) {
        *result = answer;
    }
    return true;
}

namespace {
std::atomic<int> g_waitCursors{0};
}  // namespace

void CCmdTarget::BeginWaitCursor() {
    // Only the step from 0 to 1 sets the cursor. Qt stacks override cursors, so setting one on
    // each call would need as many restores.
    if (g_waitCursors.fetch_add(1) == 0 && qobject_cast<QApplication*>(qApp)) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void CCmdTarget::EndWaitCursor() {
    if (g_waitCursors.fetch_sub(1) == 1 && qobject_cast<QApplication*>(qApp)) {
        QApplication::restoreOverrideCursor();
    }
}

CWaitCursor::CWaitCursor() {
    // A temporary object will do, because the count is shared and not kept in the object.
    CCmdTarget().BeginWaitCursor();
}

CWaitCursor::~CWaitCursor() {
    CCmdTarget().EndWaitCursor();
}

namespace lxmfc {}  // namespace lxmfc
