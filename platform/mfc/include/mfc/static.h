#pragma once
// Static controls: text ("Static" with SS_LEFT, SS_CENTER, SS_RIGHT, ...), frames and lines,
// and pictures (SS_BITMAP, SS_ICON) showing an image resource of the resource module.

#include <mfc/window.h>

class CStatic : public CWnd {
public:
};
