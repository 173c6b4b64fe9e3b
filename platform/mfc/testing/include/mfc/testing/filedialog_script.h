#pragma once
// A scripted file-dialog provider for tests: installed for its lifetime, it answers dialogs
// from a queue (then with Cancel) and records every request.

#include <mfc/filedialog.h>

#include <deque>
#include <mutex>
#include <vector>

namespace lxmfc {

class ScopedFileDialogScript : public FileDialogProvider {
public:
    ScopedFileDialogScript();
    ~ScopedFileDialogScript() override;
    ScopedFileDialogScript(const ScopedFileDialogScript&) = delete;
    ScopedFileDialogScript& operator=(const ScopedFileDialogScript&) = delete;

    // The next dialog answers OK with `path` as typed (filter index 0: the one it opened on).
    void QueueFile(std::u16string path, DWORD filterIndex = 0);
    void QueueCancel();

    std::vector<FileDialogRequest> Shown() const;

    FileDialogAnswer Show(const FileDialogRequest& request) override;

private:
    mutable std::mutex m_mutex;
    std::deque<FileDialogAnswer> m_answers;
    std::vector<FileDialogRequest> m_shown;
    FileDialogProvider* m_previous = nullptr;
};

}  // namespace lxmfc
