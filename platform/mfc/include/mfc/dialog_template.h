#pragma once
// A dialog template as the resource script gives it (a DIALOGEX or DIALOG block): the dialog's
// frame and font and its controls with their window class, id, text, styles and place, all in
// dialog units. The window layer lays it out from the font's average character size.

#include <mfc/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lxmfc {

// The id of controls nobody addresses (IDC_STATIC).
inline constexpr int kStaticControlId = -1;

struct DialogFont {
    int pointSize = 8;
    std::u16string typeface;
    int weight = 400;
    bool italic = false;
    int charset = 1;
};

struct DialogControl {
    // The Windows class: "Static", "Button", "Edit", "ComboBox", "ListBox", "ScrollBar", or a
    // common control ("SysTreeView32", "SysAnimate32", "msctls_progress32", ...).
    std::u16string className;
    // The window text; for an icon or bitmap static the image resource it names.
    std::u16string text;
    // Set when the text is a resource number rather than a quoted text (ICON 111, ...).
    std::optional<UINT> textResourceId;
    int id = kStaticControlId;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD helpId = 0;
};

struct DialogTemplate {
    UINT id = 0;
    bool extended = true;  // DIALOGEX rather than DIALOG
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string caption;
    // Absent when the template names no font (the system font then sizes the dialog units).
    std::optional<DialogFont> font;
    // In the order of the script: the tab order and the order of radio groups.
    std::vector<DialogControl> controls;

    // The first control with this id, or nullptr.
    const DialogControl* FindControl(int controlId) const;
};

}  // namespace lxmfc
