#pragma once
// Static controls: text ("Static" with SS_LEFT, SS_CENTER, SS_RIGHT, ...), frames and lines,
// and pictures (SS_BITMAP, SS_ICON) showing an image resource of the resource module.

#include <mfc/window.h>

class CStatic : public CWnd {
public:
    // Shows the image resource `id` (a BITMAP or ICON statement); FALSE when no module has it.
    BOOL SetBitmapResource(UINT id);
};
