/*
 * Answers null to each caller asking for the main window.
 */
#include <mfc/window.h>

CWnd* AfxGetMainWnd() {
    return nullptr;
}
