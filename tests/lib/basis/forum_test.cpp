#include <basis/CQ_Forum.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records what it hears; message 0 carries an int, as the engine's progress message does.
class Recorder : public CQ_Forum {
public:
    explicit Recorder(std::vector<std::pair<int, int>>* log = nullptr, int id = 0)
        : m_log(log), m_id(id) {}
    ~Recorder() override { v_Detach(); }

    void vv_Listen(CQ_Forum* pSender, unsigned int uMessage, va_list args) override {
        const int value = uMessage == 0 ? va_arg(args, int) : -1;
        std::lock_guard lock(m_mutex);
        m_senders.push_back(pSender);
        if (m_log) {
            m_log->push_back({m_id, value});
        }
        m_messages.push_back({static_cast<int>(uMessage), value});
    }

    std::vector<std::pair<int, int>> messages() {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<CQ_Forum*> senders() {
        std::lock_guard lock(m_mutex);
        return m_senders;
    }

private:
    std::vector<std::pair<int, int>>* m_log;
    int m_id;
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_messages;
    std::vector<CQ_Forum*> m_senders;
};

TEST(ForumTest, SpeaksToEveryListenerInOrderWithTheArguments) {
    std::vector<std::pair<int, int>> log;
    CQ_Forum speaker;
    Recorder first(&log, 1), second(&log, 2);
    speaker.vv_AddListener(&first);
    speaker.vv_AddListener(&second);
    speaker.vv_AddListener(&first);  // already there
    speaker.vv_AddListener(nullptr);

    speaker.vv_Speak(nullptr, 0, 42);
    speaker.vv_Speak(nullptr, 1);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 42}, {2, 42}, {1, -1}, {2, -1}}));
    // A NULL sender is the speaker itself.
    EXPECT_EQ(first.senders().front(), &speaker);

    speaker.vv_SetMute(true);
    EXPECT_TRUE(speaker.vb_GetMute());
    speaker.vv_Speak(nullptr, 2);
    speaker.vv_SetMute(false);
    speaker.vv_RemoveListener(&first);
    speaker.vv_Speak(&first, 2);
    EXPECT_EQ(first.messages().size(), 2u);
    EXPECT_EQ(second.messages().back(), (std::pair<int, int>{2, -1}));
    EXPECT_EQ(second.senders().back(), &first);
}

class Answerer : public CQ_Forum {
public:
    explicit Answerer(long answer) : m_answer(answer) {}
    long vn_Listen(CQ_Forum*, unsigned int, va_list) override {
        ++m_asked;
        return m_answer;
    }
    long m_answer;
    int m_asked = 0;
};

TEST(ForumTest, AnsweringSpeechStopsAtTheFirstAnswer) {
    CQ_Forum speaker;
    Answerer silent(0), yes(7), later(9);
    speaker.vv_AddListener(&silent);
    speaker.vv_AddListener(&yes);
    speaker.vv_AddListener(&later);
    EXPECT_EQ(speaker.vn_Speak(nullptr, 5), 7);
    EXPECT_EQ(later.m_asked, 0);
    yes.m_answer = 0;
    later.m_answer = 0;
    EXPECT_EQ(speaker.vn_Speak(nullptr, 5), 0);
    EXPECT_EQ(later.m_asked, 1);
}

// Takes itself, or another listener, off the speaker while it is being spoken to.
class Leaver : public CQ_Forum {
public:
    void vv_Listen(CQ_Forum*, unsigned int, va_list) override {
        ++m_heard;
        m_speaker->vv_RemoveListener(m_victim);
    }
    CQ_Forum* m_speaker = nullptr;
    CQ_Forum* m_victim = nullptr;
    int m_heard = 0;
};

TEST(ForumTest, ListenersMayLeaveDuringASpeech) {
    CQ_Forum speaker;
    Leaver leaver, other;
    Recorder after;
    leaver.m_speaker = other.m_speaker = &speaker;
    leaver.m_victim = &after;  // removed before its turn: it must not be called
    other.m_victim = &other;   // removes itself
    speaker.vv_AddListener(&leaver);
    speaker.vv_AddListener(&other);
    speaker.vv_AddListener(&after);
    speaker.vv_Speak(nullptr, 1);
    EXPECT_EQ(leaver.m_heard, 1);
    EXPECT_EQ(other.m_heard, 1);
    EXPECT_TRUE(after.messages().empty());
}

TEST(ForumTest, DestroyingEitherSideUnregisters) {
    CQ_Forum speaker;
    {
        Recorder shortLived;
        speaker.vv_AddListener(&shortLived);
    }
    speaker.vv_Speak(nullptr, 1);  // nobody left to call

    Recorder listener;
    {
        CQ_Forum shortSpeaker;
        shortSpeaker.vv_AddListener(&listener);
    }
    speaker.vv_AddListener(&listener);
    speaker.vv_Speak(nullptr, 0, 3);
    EXPECT_EQ(listener.messages(), (std::vector<std::pair<int, int>>{{0, 3}}));
}

// Blocks in vv_Listen until released, to show that removal waits for a call in progress.
class Blocker : public CQ_Forum {
public:
    void vv_Listen(CQ_Forum*, unsigned int, va_list) override {
        m_entered.set_value();
        m_release.get_future().wait();
        m_done = true;
    }
    std::promise<void> m_entered;
    std::promise<void> m_release;
    std::atomic<bool> m_done{false};
};

TEST(ForumTest, RemovalWaitsForACallOnAnotherThread) {
    CQ_Forum speaker;
    Blocker blocker;
    speaker.vv_AddListener(&blocker);
    std::thread worker([&] { speaker.vv_Speak(nullptr, 1); });
    blocker.m_entered.get_future().wait();

    std::atomic<bool> removed{false};
    std::thread remover([&] {
        speaker.vv_RemoveListener(&blocker);
        removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed);  // still inside the call
    blocker.m_release.set_value();
    remover.join();
    worker.join();
    EXPECT_TRUE(removed);
    EXPECT_TRUE(blocker.m_done);
}

TEST(ForumTest, RegistrationWhileAnotherThreadSpeaks) {
    CQ_Forum speaker;
    Recorder steady;
    speaker.vv_AddListener(&steady);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            speaker.vv_Speak(nullptr, 0, i);
        }
        stop = true;
    });
    while (!stop) {
        Recorder passing;
        speaker.vv_AddListener(&passing);
        speaker.vv_RemoveListener(&passing);
    }
    worker.join();
    const auto heard = steady.messages();
    ASSERT_EQ(heard.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(heard[static_cast<std::size_t>(i)].second, i);
    }
}

}  // namespace
