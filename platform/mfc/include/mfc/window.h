#pragma once
// Windows. Until a window provider exists, no window can be shown: there is no main window and
// a dialog cannot be run.

class CWnd;

// The application's main window; null while no window is shown (as now always).
CWnd* AfxGetMainWnd();
