#include <basis/CQ_Forum.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

// One lock for all links between speakers and listeners: registration is rare and brief, and a
// single lock cannot deadlock between two objects that unlink each other at the same time.
std::mutex& links_lock() {
    static std::mutex lock;
    return lock;
}

// Shared by all objects, so each ended call wakes every waiter, which then checks the count of its
// own listener.
std::condition_variable& calls_done() {
    static std::condition_variable cv;
    return cv;
}

// The listeners this thread is calling right now, innermost last.
thread_local std::vector<const CQ_Forum*> t_inCall;

template <typename T>
bool contains(const std::vector<T*>& list, const T* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

template <typename T>
void erase(std::vector<T*>& list, const T* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

}  // namespace

CQ_Forum::CQ_Forum() = default;

// Derived parts are already destroyed here, so a derived listener that other threads may call has
// to detach in its own destructor, before its members go.
CQ_Forum::~CQ_Forum() {
    v_Detach();
}

void CQ_Forum::vv_Set(const CQ_Forum& other) {
    if (&other == this) {
        return;
    }
    std::lock_guard lock(links_lock());
    // Adds the other's listeners to those already here; the speakers the other listens to are not
    // taken over.
    for (CQ_Forum* listener : other.m_listeners) {
        if (!contains(m_listeners, listener)) {
            m_listeners.push_back(listener);
            listener->m_speakers.push_back(this);
        }
    }
    m_bMute = other.m_bMute;
}

void CQ_Forum::vv_AddListener(CQ_Forum* pListener) {
    if (!pListener) {
        return;
    }
    std::lock_guard lock(links_lock());
    if (!contains(m_listeners, pListener)) {
        m_listeners.push_back(pListener);
        pListener->m_speakers.push_back(this);
    }
}

void CQ_Forum::vv_RemoveListener(CQ_Forum* pListener) {
    if (!pListener) {
        return;
    }
    std::unique_lock lock(links_lock());
    if (!contains(m_listeners, pListener)) {
        return;
    }
    erase(m_listeners, pListener);
    erase(pListener->m_speakers, this);
    // Calls of this thread further out (a listener removing itself) cannot end before we
    // return, so only the calls on other threads are waited for.
    const auto own = std::count(t_inCall.begin(), t_inCall.end(), pListener);
    // A listener removing itself has m_nCalls 1 and own 1 and goes on at once; with a second
    // thread inside it the count is 2 and this waits. Waiting releases the lock, which the ending
    // call needs to lower the count. A caller must hold no lock that the running call needs, or
    // neither gets on.
    calls_done().wait(lock, [&] { return pListener->m_nCalls <= own; });
}

void CQ_Forum::v_Detach() {
    std::unique_lock lock(links_lock());
    // The links are undone in both roles, as speaker and as listener, so no other object keeps a
    // pointer to this one.
    for (CQ_Forum* listener : m_listeners) {
        erase(listener->m_speakers, this);
    }
    m_listeners.clear();
    for (CQ_Forum* speaker : m_speakers) {
        erase(speaker->m_listeners, this);
    }
    m_speakers.clear();
    // Only calls into this object as a listener are counted here.
    const auto own = std::count(t_inCall.begin(), t_inCall.end(), this);
    calls_done().wait(lock, [&] { return m_nCalls <= own; });
}

void CQ_Forum::vv_SetMute(bool bMute) {
    std::lock_guard lock(links_lock());
    // Takes effect at the next message; a round already under way has passed its check and goes
    // on.
    m_bMute = bMute;
}

bool CQ_Forum::vb_GetMute() const {
    std::lock_guard lock(links_lock());
    return m_bMute;
}

void CQ_Forum::vv_Update() {}

void CQ_Forum::vv_Listen(CQ_Forum*, unsigned int, va_list) {}

// The default answer 0 lets vn_SpeakVA go on to the next listener, so a class that only overrides
// vv_Listen never ends a round.
long CQ_Forum::vn_Listen(CQ_Forum* pSender, unsigned int uMessage, va_list args) {
    vv_Listen(pSender, uMessage, args);
    return 0;
}

template <typename Call>
void CQ_Forum::v_SpeakToEach(Call call) {
    std::vector<CQ_Forum*> listeners;
    {
        std::lock_guard lock(links_lock());
        if (m_bMute) {
            return;
        }
        // Listeners may add or remove links while being called. Walking the member itself would
        // then break, and holding the lock meanwhile would block them for good. One added during
        // the round hears only the next message.
        listeners = m_listeners;
    }
    for (CQ_Forum* listener : listeners) {
        {
            // Skip a listener removed meanwhile; otherwise count the call so that removing it
            // waits until the call has ended.
            std::lock_guard lock(links_lock());
            // Compares the pointer without following it, because a listener removed meanwhile may
            // no longer exist.
            if (!contains(m_listeners, listener)) {
                continue;
            }
            ++listener->m_nCalls;
        }
        // As a destructor this also runs when the call throws; a count left too high would make a
        // later removal wait forever.
        struct CallEnd {
            CQ_Forum* listener;
            ~CallEnd() {
                t_inCall.pop_back();
                {
                    std::lock_guard lock(links_lock());
                    --listener->m_nCalls;
                }
                calls_done().notify_all();
            }
        };
        t_inCall.push_back(listener);
        const CallEnd end{listener};
        // A true result ends the round, and the remaining listeners are not called.
        if (call(listener)) {
            break;
        }
    }
}

void CQ_Forum::vv_Speak(CQ_Forum* pSender, unsigned int uMessage, ...) {
    va_list args;
    va_start(args, uMessage);
    try {
        vv_SpeakVA(pSender, uMessage, args);
    } catch (...) {
        // va_end has to be reached in the function that called va_start, also when a listener
        // throws.
        va_end(args);
        throw;
    }
    va_end(args);
}

void CQ_Forum::vv_SpeakVA(CQ_Forum* pSender, unsigned int uMessage, va_list args) {
    // Without a given sender, the listeners see this object as the sender.
    CQ_Forum* sender = pSender ? pSender : this;
    v_SpeakToEach([&](CQ_Forum* listener) {
        // Every listener reads the arguments from their start.
        va_list copy;
        va_copy(copy, args);
        try {
            listener->vv_Listen(sender, uMessage, copy);
        } catch (...) {
            va_end(copy);
            throw;
        }
        va_end(copy);
        return false;
    });
}

long CQ_Forum::vn_Speak(CQ_Forum* pSender, unsigned int uMessage, ...) {
    va_list args;
    va_start(args, uMessage);
    long answer = 0;
    try {
        answer = vn_SpeakVA(pSender, uMessage, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return answer;
}

long CQ_Forum::vn_SpeakVA(CQ_Forum* pSender, unsigned int uMessage, va_list args) {
    CQ_Forum* sender = pSender ? pSender : this;
    long answer = 0;
    v_SpeakToEach([&](CQ_Forum* listener) {
        va_list copy;
        // A listener uses up the list it reads, so each gets a fresh copy.
        va_copy(copy, args);
        try {
            answer = listener->vn_Listen(sender, uMessage, copy);
        } catch (...) {
            va_end(copy);
            throw;
        }
        va_end(copy);
        // The first non-zero answer wins: with answers 0, 7 and 3 the third listener is not asked
        // and the result is 7. With no listeners, or when muted, it stays 0.
        return answer != 0;
    });
    return answer;
}
