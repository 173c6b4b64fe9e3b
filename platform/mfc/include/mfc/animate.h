#pragma once
// The animation control ("SysAnimate32"): plays the frames of an animation resource (the AVI
// statement of the resource script names an image file Qt can read frame by frame, such as
// an animated GIF) in the control, and stands on a frame when stopped.

#include <mfc/window.h>

class CAnimateCtrl : public CWnd {
public:
    // Loads animation resource `nID` of the current resource module (else the module's own)
    // and shows its first frame. FALSE when neither has it or it cannot be read.
    BOOL Open(UINT nID);
    // Plays frames nFrom to nTo (-1 or 0xFFFF: the last), nRep times (-1: without end).
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    // Stops where the animation is.
    BOOL Stop();
    BOOL Seek(UINT nTo);

    // Where it stands, for tests: the frame shown, whether it plays.
    int GetCurrentFrame() const;
    BOOL IsPlaying() const;
};
