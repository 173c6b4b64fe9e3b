/*
 * Checks that the handle of a HandleThread behaves as a waitable thread handle, even after a trip
 * through a LONG: a wait times out while the work runs, succeeds once it returns or throws, and
 * fails after the handle is closed.
 */
#include <lxcom/com.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace {

TEST(ThreadHandle, WaitEndsWithTheThreadAndFailsOnceTheHandleIsClosed) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    std::optional<lxcom::HandleThread> thread;
    // The work blocks until the promise is set, so the 10 ms wait below must time out however the
    // threads are scheduled.
    thread.emplace([&] {
        released.wait();
        finished = true;
    });
    const LONG number = HandleToLong(thread->handle());
    EXPECT_NE(number, 0);

    EXPECT_EQ(WaitForSingleObject(LongToHandle(number), 10), WAIT_TIMEOUT);
    // Several threads may wait at once; each sees what the work wrote.
    auto waiter = std::async(std::launch::async, [&] {
        return WaitForSingleObject(LongToHandle(number), INFINITE) == WAIT_OBJECT_0 &&
               finished.load();
    });
    release.set_value();
    EXPECT_EQ(WaitForSingleObject(LongToHandle(number), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(waiter.get());

    thread.reset();
    // The number no longer names a handle, so even an infinite wait returns at once.
    EXPECT_EQ(WaitForSingleObject(LongToHandle(number), INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(LongToHandle(number)));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(ThreadHandle, ThrowingWorkStillSignalsItsEnd) {
    lxcom::HandleThread thread([] { throw std::runtime_error("failed"); });
    EXPECT_EQ(WaitForSingleObject(thread.handle(), INFINITE), WAIT_OBJECT_0);
    lxcom::HandleThread other([] {});
    // The first thread object is still alive and holds its handle, so the two can't share a value.
    EXPECT_NE(other.handle(), thread.handle());
}

}  // namespace
