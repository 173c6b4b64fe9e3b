/*
 * Answers file dialogs from a queue while the object lives: the constructor installs it and keeps
 * the provider it displaced, and the destructor puts that one back, so nested scripts must end in
 * reverse order of construction.
 */
#include <mfc/testing/filedialog_script.h>

namespace lxmfc {

ScopedFileDialogScript::ScopedFileDialogScript() {
    m_previous = SetFileDialogProvider(this);
}

ScopedFileDialogScript::~ScopedFileDialogScript() {
    SetFileDialogProvider(m_previous);
}

void ScopedFileDialogScript::QueueFile(std::u16string path, DWORD filterIndex) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(FileDialogAnswer{IDOK, std::move(path), filterIndex});
}

void ScopedFileDialogScript::QueueCancel() {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(FileDialogAnswer{IDCANCEL, {}, 0});
}

std::vector<FileDialogRequest> ScopedFileDialogScript::Shown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

FileDialogAnswer ScopedFileDialogScript::Show(const FileDialogRequest& request) {
    std::lock_guard lock(m_mutex);
    m_shown.push_back(request);
    if (m_answers.empty()) {
        return FileDialogAnswer{IDCANCEL, {}, 0};
    }
    FileDialogAnswer answer = m_answers.front();
    m_answers.pop_front();
    // Index 0 means the filter the dialog opened on: 0 queued for a request with 2 answers 2, a
    // queued 3 stays 3.
    if (answer.filterIndex == 0) {
        answer.filterIndex = request.filterIndex;
    }
    return answer;
}

}  // namespace lxmfc
