#pragma once

#include <mfc/messagebox.h>

namespace lxmfc {

// Message boxes as Qt message boxes over the innermost dialog; a box asked for on another
// thread is shown on the window thread while the asking thread waits.
class QtMessageBoxProvider : public MessageBoxProvider {
public:
    static QtMessageBoxProvider& Instance();
    int Show(const MessageBoxRequest& request) override;
};

}  // namespace lxmfc
