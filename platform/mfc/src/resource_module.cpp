#include <mfc/resource_module.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <lxcom/utf.h>

#include "dialog_parser.h"
#include "script_text.h"

namespace lxmfc {
namespace {

// Reads one resource script line by line; every failure names the script and the line.
class ScriptParser {
public:
    using DataMap = std::map<std::pair<std::string, UINT>, std::string, std::less<>>;

    ScriptParser(std::string_view text, const std::string& name,
                 const ResourceModule::DataFileReader& readFile)
        : m_text(text), m_name(name), m_readFile(readFile) {}

    // Chooses the block parser by the whole trimmed line, so STRINGTABLE must stand alone on its
    // line. Results go straight into the caller's maps, which keep what was read before a failure.
    bool Parse(std::map<UINT, std::u16string>& strings, std::map<UINT, DialogTemplate>& dialogs,
               DataMap& data, std::string* error) {
        std::string_view line;
        while (NextLine(line)) {
            std::string_view rest = script::Trim(line);
            if (rest.empty() || rest.front() == '#') {
                continue;
            }
            if (rest == "STRINGTABLE") {
                if (!ParseStringTable(strings, error)) {
                    return false;
                }
            } else if (script::IsDialogHeader(rest)) {
                if (!ParseDialog(rest, dialogs, error)) {
                    return false;
                }
            } else if (IsDataStatement(rest)) {
                if (!ParseData(rest, data, error)) {
                    return false;
                }
            } else {
                return Fail(error, "expected STRINGTABLE or a DIALOGEX block");
            }
        }
        return true;
    }

private:
    // "<id> <TYPE> "file"", TYPE one of the data resource kinds.
    static bool IsDataStatement(std::string_view line) {
        UINT id = 0;
        // Works on its own copy of the line, so the caller's still starts with the id, which
        // ParseData reads again.
        if (!ReadId(line, id)) {
            return false;
        }
        // The space after the type is part of the test: ParseData cuts the type at the first space
        // and relies on finding one.
        return line.starts_with("BITMAP ") || line.starts_with("ICON ") || line.starts_with("AVI ");
    }

    bool ParseData(std::string_view line, DataMap& data, std::string* error) {
        UINT id = 0;
        ReadId(line, id);
        const std::size_t space = line.find(' ');
        std::string type(line.substr(0, space));
        std::string_view rest = script::Trim(line.substr(space));
        std::u16string file;
        std::string what;
        if (rest.empty() || rest.front() != '"') {
            return Fail(error, "expected a quoted file name");
        }
        if (!script::DecodeQuoted(rest, file, what)) {
            return Fail(error, what);
        }
        if (!script::Trim(rest).empty()) {
            return Fail(error, "unexpected characters after the file name");
        }
        const std::string fileName = lxcom::to_utf8(file);
        std::string bytes;
        // An empty reader is allowed; a script that names a data file then fails here.
        if (!m_readFile || !m_readFile(fileName, bytes)) {
            return Fail(error, "cannot read " + fileName);
        }
        // The key is type and id together, so BITMAP 5 and ICON 5 can both exist, but a second
        // BITMAP 5 is an error.
        if (!data.emplace(std::make_pair(type, id), std::move(bytes)).second) {
            return Fail(error, type + " " + std::to_string(id) + " defined twice");
        }
        return true;
    }

    bool ParseStringTable(std::map<UINT, std::u16string>& strings, std::string* error) {
        bool begun = false;
        // The string that a line of quoted text alone continues. It starts at end() in each table,
        // so such a line cannot extend a string of an earlier table; inserting into a std::map
        // keeps the iterator valid.
        std::map<UINT, std::u16string>::iterator last = strings.end();
        std::string_view line;
        while (NextLine(line)) {
            std::string_view rest = script::Trim(line);
            if (rest.empty() || rest.front() == '#') {
                continue;
            }
            if (!begun) {
                if (rest != "BEGIN" && rest != "{") {
                    return Fail(error, "expected BEGIN");
                }
                begun = true;
            } else if (rest == "END" || rest == "}") {
                return true;
            } else if (rest.front() == '"') {
                if (last == strings.end()) {
                    return Fail(error, "text without a string id");
                }
                // Appends to the stored string: 101 "Hello " followed by a line "world" gives
                // "Hello world" for id 101.
                if (!ReadTexts(rest, last->second, error)) {
                    return false;
                }
            } else {
                UINT id = 0;
                if (!ReadId(rest, id)) {
                    return Fail(error, "expected a string id");
                }
                std::u16string text;
                if (rest.empty() || rest.front() != '"') {
                    return Fail(error, "expected a quoted text after the id");
                }
                if (!ReadTexts(rest, text, error)) {
                    return false;
                }
                auto [it, inserted] = strings.emplace(id, std::move(text));
                if (!inserted) {
                    return Fail(error, "string " + std::to_string(id) + " defined twice");
                }
                last = it;
            }
        }
        return Fail(error, "STRINGTABLE not closed with END");
    }

    bool ParseDialog(std::string_view header, std::map<UINT, DialogTemplate>& dialogs,
                     std::string* error) {
        DialogTemplate dialog;
        script::DialogParser parser(dialog);
        std::string what;
        std::string statement(header);
        // The header itself may go on over several lines.
        while (Continues(statement)) {
            std::string_view next;
            if (!NextLine(next)) {
                break;
            }
            statement += ' ';
            statement += script::Trim(next);
        }
        if (!parser.Header(statement, what)) {
            return Fail(error, what);
        }
        // The line where the header ended. A duplicate id is found only at the end of the block,
        // and the message has to point back here.
        const std::size_t headerLine = m_line;
        std::size_t first = 0;
        while (NextStatement(statement, first)) {
            bool ended = false;
            if (!parser.Statement(statement, ended, what)) {
                // Reading ahead may have moved m_line on; the message names the statement's first
                // line.
                m_line = first;
                return Fail(error, what);
            }
            if (ended) {
                if (!dialogs.emplace(dialog.id, std::move(dialog)).second) {
                    m_line = headerLine;
                    return Fail(error, "dialog " + std::to_string(dialog.id) + " defined twice");
                }
                return true;
            }
        }
        return Fail(error, "DIALOGEX not closed with END");
    }

    // The next statement of a dialog block: a line, joined with the lines that continue it;
    // `first` is its first line, for messages.
    bool NextStatement(std::string& statement, std::size_t& first) {
        std::string_view line;
        do {
            if (!NextLine(line)) {
                return false;
            }
            line = script::Trim(line);
        } while (line.empty() || line.front() == '#');
        statement.assign(line);
        first = m_line;
        // A statement goes on when it ends in a comma, a bar or NOT, or when the next line begins
        // with a comma or a bar. The three lines "A |", "B" and ", 10" become "A | B , 10".
        for (;;) {
            // Finding out takes reading the next line, so the cursor and the line number are saved
            // together to give it back.
            const std::size_t pos = m_pos;
            const std::size_t lineNo = m_line;
            const bool more = Continues(statement);
            std::string_view next;
            if (!NextLine(next)) {
                break;
            }
            next = script::Trim(next);
            if (!more && (next.empty() || (next.front() != ',' && next.front() != '|'))) {
                m_pos = pos;  // the next line is a statement of its own
                m_line = lineNo;
                break;
            }
            // Inside a continued statement blank lines and '#' lines are dropped, and the
            // statement still counts as open after them.
            if (!next.empty() && next.front() != '#') {
                statement += ' ';
                statement += next;
            }
        }
        return true;
    }

    static bool Continues(std::string_view statement) {
        statement = script::Trim(statement);
        return !statement.empty() &&
               (statement.back() == ',' || statement.back() == '|' || statement.ends_with(" NOT"));
    }

    // A last line without a newline is still returned; m_pos then lies past the end of the text,
    // which the first test catches. A final newline gives no extra empty line.
    bool NextLine(std::string_view& line) {
        if (m_pos >= m_text.size()) {
            return false;
        }
        const std::size_t end = m_text.find('\n', m_pos);
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_pos, stop - m_pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        m_pos = stop + 1;
        ++m_line;
        return true;
    }

    // Takes a decimal id from the front of `rest` and trims what follows; on failure `rest` and
    // `id` stay as they were. "101 BITMAP" leaves "BITMAP", while "12abc" and "101," are refused
    // because white space or the end must follow the digits.
    static bool ReadId(std::string_view& rest, UINT& id) {
        std::size_t digits = 0;
        unsigned long long value = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
            value = value * 10 + static_cast<unsigned>(rest[digits] - '0');
            // Tested at each digit, so the 64-bit value cannot overflow however long the number
            // is: 4294967295 passes, 4294967296 does not.
            if (value > 0xFFFFFFFFull) {
                return false;
            }
            ++digits;
        }
        if (digits == 0 ||
            (digits < rest.size() && !std::isspace(static_cast<unsigned char>(rest[digits])))) {
            return false;
        }
        id = static_cast<UINT>(value);
        rest = script::Trim(rest.substr(digits));
        return true;
    }

    // One or more quoted pieces on the rest of the line, appended to `text`.
    bool ReadTexts(std::string_view rest, std::u16string& text, std::string* error) {
        while (!rest.empty()) {
            if (rest.front() != '"') {
                return Fail(error, "unexpected characters after the text");
            }
            std::string what;
            if (!script::DecodeQuoted(rest, text, what)) {
                return Fail(error, what);
            }
            rest = script::Trim(rest);
        }
        return true;
    }

    // Returns false so that callers can report and leave in one statement. A message reads like
    // app.rc:12: expected BEGIN; a null `error` drops it.
    bool Fail(std::string* error, const std::string& what) const {
        if (error) {
            *error = m_name + ":" + std::to_string(m_line) + ": " + what;
        }
        return false;
    }

    std::string_view m_text;
    const std::string& m_name;
    const ResourceModule::DataFileReader& m_readFile;
    std::size_t m_pos = 0;
    // Number of the line last read, counting from 1; 0 before the first.
    std::size_t m_line = 0;
};

}  // namespace

std::unique_ptr<ResourceModule> ResourceModule::Parse(std::string_view text, std::string name,
                                                      std::string* error,
                                                      const DataFileReader& readFile) {
    std::unique_ptr<ResourceModule> module(new ResourceModule());
    // Set before the parser is made, since the parser refers to m_name for its messages.
    module->m_name = std::move(name);
    ScriptParser parser(text, module->m_name, readFile);
    if (!parser.Parse(module->m_strings, module->m_dialogs, module->m_data, error)) {
        return nullptr;
    }
    return module;
}

std::unique_ptr<ResourceModule> ResourceModule::LoadFile(const std::string& path,
                                                         std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) {
            *error = path + ": cannot be opened";
        }
        return nullptr;
    }
    std::ostringstream content;
    // An empty file sets the fail state of `content` only, so it is no error and parses to a
    // module without resources.
    content << in.rdbuf();
    if (in.bad()) {
        if (error) {
            *error = path + ": cannot be read";
        }
        return nullptr;
    }
    // File names count from the script's folder: ui/app.rc naming res/logo.bmp gets
    // ui/res/logo.bmp. An absolute name is used as it is.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Captures `folder` by reference, which holds because Parse uses the reader only while it
    // runs.
    const DataFileReader readFile = [&folder](const std::string& file, std::string& bytes) {
        std::ifstream data(folder / std::filesystem::path(file), std::ios::binary);
        if (!data) {
            return false;
        }
        std::ostringstream all;
        all << data.rdbuf();
        bytes = all.str();
        return !data.bad();
    };
    return Parse(content.str(), path, error, readFile);
}

// The pointer leads into the module's own map, so it must not be used after the module is gone;
// null means no such id.
const std::u16string* ResourceModule::FindString(UINT id) const {
    const auto it = m_strings.find(id);
    return it == m_strings.end() ? nullptr : &it->second;
}

std::vector<UINT> ResourceModule::StringIds() const {
    std::vector<UINT> ids;
    ids.reserve(m_strings.size());
    for (const auto& [id, text] : m_strings) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace lxmfc

namespace lxmfc {

const DialogTemplate* ResourceModule::FindDialog(UINT id) const {
    const auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? nullptr : &it->second;
}

// The type is compared exactly, in upper case as scripts write it: "BITMAP", not "bitmap".
const std::string* ResourceModule::FindData(std::string_view type, UINT id) const {
    const auto it = m_data.find(std::make_pair(std::string(type), id));
    return it == m_data.end() ? nullptr : &it->second;
}

// If several controls carry the id, the first in `controls` is returned.
const DialogControl* DialogTemplate::FindControl(int controlId) const {
    for (const DialogControl& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace lxmfc
