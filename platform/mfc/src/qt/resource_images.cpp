/*
 * Finds the bytes of a resource by type and id, and makes a pixmap from the first BITMAP or ICON
 * that Qt can decode.
 */
#include "resource_images.h"

#include <mfc/resource_module.h>
#include <mfc/resources.h>

namespace lxmfc {

QByteArray LoadResourceData(const char* type, UINT id) {
    for (HINSTANCE module : {AfxGetResourceHandle(), AfxGetInstanceHandle()}) {
        if (module) {
            if (const std::string* bytes = module->FindData(type, id)) {
                return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
            }
        }
    }
    return {};
}

QPixmap LoadResourcePixmap(UINT id) {
    QPixmap image;
    for (const char* type : {"BITMAP", "ICON"}) {
        const QByteArray bytes = LoadResourceData(type, id);
        // A bitmap that fails to decode does not end the search; the icon is tried next.
        if (!bytes.isEmpty() && image.loadFromData(bytes)) {
            return image;
        }
    }
    return {};
}

}  // namespace lxmfc
