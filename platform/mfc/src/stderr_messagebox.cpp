/*
 * Writes a message box's text to standard error under one lock and answers at once with the
 * default button.
 */
#include "stderr_messagebox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <lxcom/utf.h>

namespace lxmfc {

int StderrMessageBoxProvider::Show(const MessageBoxRequest& request) {
    std::string text = lxcom::to_utf8(request.text);
    // The empty test comes first because back() requires a non-empty string.
    if (text.empty() || text.back() != '\n') {
        text += '\n';
    }
    // Boxes from several threads must not interleave their lines.
    static std::mutex mutex;
    {
        std::lock_guard lock(mutex);
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    return DefaultButtonAnswer(request.type);
}

}  // namespace lxmfc
