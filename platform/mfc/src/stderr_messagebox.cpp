#include "stderr_messagebox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "utf.h"

namespace lxmfc {

int StderrMessageBoxProvider::Show(const MessageBoxRequest& request) {
    std::string text = detail::ToUtf8(request.text);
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
