#pragma once

#include <mfc/filedialog.h>

namespace lxmfc {

// The window layer's file dialogs; nullptr when no window can be shown.
FileDialogProvider* WindowFileDialogProvider();

}  // namespace lxmfc
