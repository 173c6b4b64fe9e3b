#pragma once

#include <mfc/messagebox.h>

namespace lxmfc {

// Where no window can be shown (script mode, no display): the text goes to standard error as
// one block of lines and the box answers its default button.
class StderrMessageBoxProvider : public MessageBoxProvider {
public:
    int Show(const MessageBoxRequest& request) override;
};

}  // namespace lxmfc
