#pragma once
// The statements of a DIALOGEX or DIALOG block of the resource script:
//
//   1126 DIALOGEX 0, 0, 317, 193
//   STYLE DS_SETFONT | DS_CONTROL | WS_CHILD
//   CAPTION "Export Wizard"
//   FONT 8, "MS Shell Dlg", 400, 0, 0x1
//   BEGIN
//       LTEXT "N&ame:", -1, 7, 7, 40, 8
//       EDITTEXT 1004, 50, 7, 120, 14, ES_AUTOHSCROLL
//       CONTROL "", 287, "SysAnimate32", ACS_CENTER | ACS_TRANSPARENT | WS_TABSTOP,
//               7, 40, 136, 32
//   END
//
// A statement continues on the next line while its line ends in ',' or '|' or the next line
// starts with one. Each statement gives the control the styles of its kind (as the resource
// compiler does) plus WS_CHILD and WS_VISIBLE; its style argument adds flags and removes those
// written with NOT.

#include <mfc/dialog_template.h>

#include <string>
#include <string_view>

namespace lxmfc::script {

// True when `line` opens a dialog block ("<id> DIALOGEX ..." or "<id> DIALOG ...").
bool IsDialogHeader(std::string_view line);

class DialogParser {
public:
    explicit DialogParser(DialogTemplate& dialog) : m_dialog(dialog) {}

    bool Header(std::string_view line, std::string& what);
    // One statement before BEGIN (STYLE, CAPTION, FONT, ...) or, after it, a control or END.
    // `ended` becomes true on the END of the block.
    bool Statement(std::string_view statement, bool& ended, std::string& what);

private:
    DialogTemplate& m_dialog;
    bool m_inBody = false;
};

}  // namespace lxmfc::script
