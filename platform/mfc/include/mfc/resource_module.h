#pragma once
// A resource module read from its resource script. The script is UTF-8 text:
//
//   # a comment
//   STRINGTABLE
//   BEGIN
//       101 "First line\n"
//           "second line"          <- further quoted pieces continue the string
//       102 "Tab\t, quote \", backslash \\, any character \u00E9"
//   END
//
//   1112 DIALOGEX 0, 0, 317, 193       <- a dialog template, see src/dialog_parser.h
//   STYLE DS_SETFONT | WS_CHILD
//   FONT 8, "MS Shell Dlg", 400, 0, 0x1
//   BEGIN
//       LTEXT "N&ame:", -1, 7, 7, 40, 8
//       EDITTEXT 1004, 50, 7, 120, 14, ES_AUTOHSCROLL
//   END
//   111 BITMAP "wizard.png"            <- a data resource read from a file: BITMAP and ICON
//   112 AVI "progress.gif"                name images, AVI an animation Qt can play
//
// Blank lines and lines starting with '#' are ignored; STRINGTABLE and dialog blocks may follow
// each other in any number. Texts of dialogs use the same quoting as the string tables.

#include <mfc/dialog_template.h>
#include <mfc/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lxmfc {

class ResourceModule {
public:
    // The module of the script `text`, or nullptr with `error` ("name:line: what") filled.
    // `name` names the module in messages (its file, or "built-in").
    // Reads the file a data resource names into `bytes`; false when it cannot.
    using DataFileReader = std::function<bool(const std::string& file, std::string& bytes)>;

    // A script without a reader cannot hold data resources.
    static std::unique_ptr<ResourceModule> Parse(std::string_view text, std::string name,
                                                 std::string* error,
                                                 const DataFileReader& readFile = nullptr);
    // Reads the script file at `path` (UTF-8 path), data files relative to its folder; nullptr
    // with `error` when it cannot be read or parsed.
    static std::unique_ptr<ResourceModule> LoadFile(const std::string& path, std::string* error);

    // The string `id`, or nullptr when the module has none.
    const std::u16string* FindString(UINT id) const;
    std::vector<UINT> StringIds() const;
    // The dialog template `id`, or nullptr when the module has none.
    const DialogTemplate* FindDialog(UINT id) const;
    // The bytes of data resource `id` of `type` ("BITMAP", "ICON", "AVI"), or nullptr.
    const std::string* FindData(std::string_view type, UINT id) const;
    const std::string& Name() const { return m_name; }

private:
    ResourceModule() = default;

    std::string m_name;
    std::map<UINT, std::u16string> m_strings;
    std::map<UINT, DialogTemplate> m_dialogs;
    std::map<std::pair<std::string, UINT>, std::string, std::less<>> m_data;
};

}  // namespace lxmfc
