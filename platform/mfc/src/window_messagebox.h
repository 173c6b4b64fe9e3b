#pragma once
// The window layer's message boxes, used while a dialog of the layer is on screen (and no
// provider was installed).

#include <mfc/messagebox.h>

namespace lxmfc {

void SetWindowMessageBoxProvider(MessageBoxProvider* provider);

}  // namespace lxmfc
