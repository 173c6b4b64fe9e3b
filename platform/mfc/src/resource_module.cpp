#include <mfc/resource_module.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include <lxcom/utf.h>

namespace lxmfc {
namespace {

// Reads one resource script line by line; every failure names the script and the line.
class ScriptParser {
public:
    ScriptParser(std::string_view text, const std::string& name) : m_text(text), m_name(name) {}

    bool Parse(std::map<UINT, std::u16string>& strings, std::string* error) {
        enum class State { kTop, kExpectBegin, kStrings };
        State state = State::kTop;
        std::map<UINT, std::u16string>::iterator last = strings.end();
        std::string_view line;
        while (NextLine(line)) {
            std::string_view rest = Trim(line);
            if (rest.empty() || rest.front() == '#') {
                continue;
            }
            switch (state) {
                case State::kTop:
                    if (rest != "STRINGTABLE") {
                        return Fail(error, "expected STRINGTABLE");
                    }
                    state = State::kExpectBegin;
                    break;
                case State::kExpectBegin:
                    if (rest != "BEGIN" && rest != "{") {
                        return Fail(error, "expected BEGIN");
                    }
                    state = State::kStrings;
                    last = strings.end();
                    break;
                case State::kStrings:
                    if (rest == "END" || rest == "}") {
                        state = State::kTop;
                    } else if (rest.front() == '"') {
                        if (last == strings.end()) {
                            return Fail(error, "text without a string id");
                        }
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
                    break;
            }
        }
        if (state != State::kTop) {
            return Fail(error, "STRINGTABLE not closed with END");
        }
        return true;
    }

private:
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

    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
            s.remove_prefix(1);
        }
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
            s.remove_suffix(1);
        }
        return s;
    }

    static bool ReadId(std::string_view& rest, UINT& id) {
        std::size_t digits = 0;
        unsigned long long value = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
            value = value * 10 + static_cast<unsigned>(rest[digits] - '0');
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
        rest = Trim(rest.substr(digits));
        return true;
    }

    // One or more quoted pieces on the rest of the line, appended to `text`.
    bool ReadTexts(std::string_view rest, std::u16string& text, std::string* error) {
        while (!rest.empty()) {
            if (rest.front() != '"') {
                return Fail(error, "unexpected characters after the text");
            }
            std::string piece;
            std::size_t i = 1;
            for (;; ++i) {
                if (i >= rest.size()) {
                    return Fail(error, "text not closed with a quote");
                }
                const char c = rest[i];
                if (c == '"') {
                    break;
                }
                if (c != '\\') {
                    piece += c;
                    continue;
                }
                if (++i >= rest.size()) {
                    return Fail(error, "text not closed with a quote");
                }
                switch (rest[i]) {
                    case 'n':
                        piece += '\n';
                        break;
                    case 'r':
                        piece += '\r';
                        break;
                    case 't':
                        piece += '\t';
                        break;
                    case '"':
                        piece += '"';
                        break;
                    case '\\':
                        piece += '\\';
                        break;
                    case 'u': {
                        if (i + 4 >= rest.size()) {
                            return Fail(error, "\\u needs four hexadecimal digits");
                        }
                        unsigned value = 0;
                        for (std::size_t k = 1; k <= 4; ++k) {
                            const char h = rest[i + k];
                            if (!std::isxdigit(static_cast<unsigned char>(h))) {
                                return Fail(error, "\\u needs four hexadecimal digits");
                            }
                            value = value * 16 + static_cast<unsigned>(
                                                     std::isdigit(static_cast<unsigned char>(h))
                                                         ? h - '0'
                                                         : (std::tolower(h) - 'a' + 10));
                        }
                        text += lxcom::to_utf16(piece);
                        piece.clear();
                        text += static_cast<char16_t>(value);
                        i += 4;
                        break;
                    }
                    default:
                        return Fail(error, std::string("unknown escape \\") + rest[i]);
                }
            }
            text += lxcom::to_utf16(piece);
            rest = Trim(rest.substr(i + 1));
        }
        return true;
    }

    bool Fail(std::string* error, const std::string& what) const {
        if (error) {
            *error = m_name + ":" + std::to_string(m_line) + ": " + what;
        }
        return false;
    }

    std::string_view m_text;
    const std::string& m_name;
    std::size_t m_pos = 0;
    std::size_t m_line = 0;
};

}  // namespace

std::unique_ptr<ResourceModule> ResourceModule::Parse(std::string_view text, std::string name,
                                                      std::string* error) {
    std::unique_ptr<ResourceModule> module(new ResourceModule());
    module->m_name = std::move(name);
    ScriptParser parser(text, module->m_name);
    if (!parser.Parse(module->m_strings, error)) {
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
    content << in.rdbuf();
    if (in.bad()) {
        if (error) {
            *error = path + ": cannot be read";
        }
        return nullptr;
    }
    return Parse(content.str(), path, error);
}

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
