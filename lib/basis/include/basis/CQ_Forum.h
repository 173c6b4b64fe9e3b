#pragma once

#include <cstdarg>
#include <vector>

// The listener and speaker base. A speaker keeps a list of listeners; speaking a message (a
// number, with further arguments that the message's own definition fixes) calls vv_Listen of
// every listener in the order they registered, on the speaker's thread. The same object can
// be speaker and listener at once.
//
// Registration is thread-safe and may happen while another thread speaks. A listener taken
// off the list gets no further call from then on: vv_RemoveListener returns only after the
// calls in progress on other threads have ended (a listener may remove itself, or another,
// from within its own vv_Listen). Destroying either side unregisters it from the other, so a
// speaker never calls a destroyed listener. A listener that can be spoken to from another
// thread should unregister (vv_RemoveListener on its speaker, or clear its links with
// v_Detach) at the start of its own destructor, before its derived parts are gone.
class CQ_Forum {
public:
    CQ_Forum();
    CQ_Forum(const CQ_Forum&) = delete;
    CQ_Forum& operator=(const CQ_Forum&) = delete;
    virtual ~CQ_Forum();

    // Makes this speaker's list of listeners and its mute state those of another speaker.
    virtual void vv_Set(const CQ_Forum& other);
    // Adds a listener at the end of the list; a listener already in it, or a null pointer, is
    // not added again.
    virtual void vv_AddListener(CQ_Forum* pListener);
    virtual void vv_RemoveListener(CQ_Forum* pListener);
    // A muted speaker speaks to nobody.
    virtual void vv_SetMute(bool bMute);
    virtual bool vb_GetMute() const;
    // A hook for derived classes to bring themselves up to date; the base does nothing.
    virtual void vv_Update();
    // Receives a message. pSender is the speaker given to vv_Speak (the speaker itself when
    // that was NULL); args holds the message's further arguments. The base ignores it.
    virtual void vv_Listen(CQ_Forum* pSender, unsigned int uMessage, va_list args);
    // Receives a message that asks for an answer; the base calls vv_Listen and answers 0.
    virtual long vn_Listen(CQ_Forum* pSender, unsigned int uMessage, va_list args);
    // Speaks a message to every listener (vv_Listen). pSender may be NULL.
    virtual void vv_Speak(CQ_Forum* pSender, unsigned int uMessage, ...);
    virtual void vv_SpeakVA(CQ_Forum* pSender, unsigned int uMessage, va_list args);
    // Speaks a message through vn_Listen, listener after listener, and answers the first
    // answer that is not 0 (the later listeners are then not asked); 0 when all answer 0.
    virtual long vn_Speak(CQ_Forum* pSender, unsigned int uMessage, ...);
    virtual long vn_SpeakVA(CQ_Forum* pSender, unsigned int uMessage, va_list args);

    // Takes this object off every speaker it listens to and removes all its listeners.
    void v_Detach();

private:
    template <typename Call>
    void v_SpeakToEach(Call call);

    // Guarded by the forum-wide lock (see CQ_Forum.cpp).
    std::vector<CQ_Forum*> m_listeners;
    std::vector<CQ_Forum*> m_speakers;  // the speakers this object listens to
    int m_nCalls = 0;                   // calls of this listener in progress, on any thread
    bool m_bMute = false;
};
