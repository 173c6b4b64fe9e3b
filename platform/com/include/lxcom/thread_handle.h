// Thread handles: a module that runs a background thread hands out a handle for it (a number
// that fits a COM long, as Windows thread handles do), and any module of the process waits for
// the thread's end with WaitForSingleObject. The table of handles lives in this library, so a
// handle made in the product's objects is known to the export module.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "types.h"

using HANDLE = void*;

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// A handle as the long a COM interface passes, and back.
inline LONG HandleToLong(HANDLE handle) noexcept {
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(handle));
}
inline HANDLE LongToHandle(LONG value) noexcept {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

// Waits until the handle's thread has ended (WAIT_OBJECT_0) or the time is up (WAIT_TIMEOUT);
// WAIT_FAILED, with ERROR_INVALID_HANDLE as the thread's last error, for a handle that is not
// (or no longer) open. Any thread may wait, also several at once.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Closes a handle: later waits on it fail. A wait already in progress still ends when the
// thread does. FALSE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();

namespace lxcom {

// A thread with a handle: it runs the work at once and its handle is signalled when the work
// has returned (or thrown; the exception is dropped). The destructor waits for the thread and
// closes the handle, so a module never unloads under its own thread.
class HandleThread {
public:
    explicit HandleThread(std::function<void()> work);
    ~HandleThread();
    HandleThread(const HandleThread&) = delete;
    HandleThread& operator=(const HandleThread&) = delete;

    HANDLE handle() const noexcept { return m_handle; }
    // Waits for the work's end, from any thread; afterwards everything it wrote is visible.
    void wait() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    HANDLE m_handle = nullptr;
};

}  // namespace lxcom
