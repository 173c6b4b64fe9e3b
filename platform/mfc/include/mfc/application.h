#pragma once
// The process's window application. The module uses the host's Qt application when there is
// one and otherwise makes one on the calling thread, which then is the window thread. No
// window can be shown without a display unless a Qt platform was chosen (QT_QPA_PLATFORM,
// as the tests choose "offscreen"); then nothing is made, and callers answer as a process
// without windows would.

#include <chrono>
#include <functional>
#include <string>

namespace lxmfc {

// True when windows can be shown on the calling thread, making the application when there
// is none yet. Otherwise false, with `why` saying what is missing.
bool EnsureWindowApplication(std::string* why = nullptr);
// Whether EnsureWindowApplication would succeed, without making anything.
bool CanShowWindows(std::string* why = nullptr);

// Queues `task` for the window thread (from any thread); it runs in the order queued, inside
// whichever loop the window thread is in (a modal dialog's, a message box's). Dropped when no
// application exists.
void PostToWindowThread(std::function<void()> task);
// Runs the window thread's queued work until `done` answers true or the time is up; answers
// `done`'s last answer. Only on the window thread.
bool PumpWindowMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace lxmfc
