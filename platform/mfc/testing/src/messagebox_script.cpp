/*
 * Answers message boxes while installed. Show enters each box in the record as it opens and fills
 * in the final answer there afterwards. The queue, the handler and the record share one mutex,
 * which is not held while a handler runs. Nested scripts must end in reverse order, as each
 * restores the provider it displaced.
 */
#include <mfc/testing/messagebox_script.h>

namespace lxmfc {

ScopedMessageBoxScript::ScopedMessageBoxScript(std::initializer_list<int> answers)
    : m_answers(answers) {
    m_previous = SetMessageBoxProvider(this);
}

ScopedMessageBoxScript::~ScopedMessageBoxScript() {
    SetMessageBoxProvider(m_previous);
}

void ScopedMessageBoxScript::QueueAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

void ScopedMessageBoxScript::SetHandler(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

std::vector<ShownMessageBox> ScopedMessageBoxScript::Shown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::size_t ScopedMessageBoxScript::ShownCount() const {
    std::lock_guard lock(m_mutex);
    return m_shown.size();
}

bool ScopedMessageBoxScript::WaitForShown(std::size_t count,
                                          std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_shownChanged.wait_for(lock, timeout, [&] { return m_shown.size() >= count; });
}

int ScopedMessageBoxScript::Show(const MessageBoxRequest& request) {
    ShownMessageBox box{std::u16string(request.text), request.type, request.helpId, 0};
    std::size_t index = 0;
    Handler handler;
    bool answered = false;
    {
        std::lock_guard lock(m_mutex);
        // The box's place is kept as an index: while a handler runs, other threads may append
        // boxes and move the elements.
        index = m_shown.size();
        if (!m_answers.empty()) {
            box.answer = m_answers.front();
            m_answers.pop_front();
            answered = true;
        } else {
            handler = m_handler;
        }
        m_shown.push_back(box);
    }
    // Wakes WaitForShown before the handler runs, so a test can wait for the open box and then let
    // the handler return.
    m_shownChanged.notify_all();
    if (!answered) {
        box.answer = handler ? handler(box) : DefaultButtonAnswer(box.type);
    }
    {
        std::lock_guard lock(m_mutex);
        m_shown[index].answer = box.answer;
    }
    m_shownChanged.notify_all();
    return box.answer;
}

}  // namespace lxmfc
