#pragma once
// Images of the resource modules (BITMAP, ICON and AVI statements), looked up in the current
// resource module and then in the module's own.

#include <mfc/types.h>

#include <QByteArray>
#include <QPixmap>

namespace lxmfc {

QPixmap LoadResourcePixmap(UINT id);
// The bytes of resource `id` of the given type ("BITMAP", "ICON", "AVI"); empty when none.
QByteArray LoadResourceData(const char* type, UINT id);

}  // namespace lxmfc
