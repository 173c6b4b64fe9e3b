// Parses registry scripts into a tree of key declarations and applies it to the registry.
#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "lxcom/errorinfo.h"
#include "lxcom/registrar.h"
#include "lxcom/registry.h"
#include "lxcom/utf.h"

namespace lxcom {

namespace {

// Reads a registry script and adds or removes the keys it describes. Registrar::run sends the text
// through the Tokenizer, which splits it and fills in the replacements, and then through the
// Parser, which builds a tree of ScriptKey per hive. The whole script is parsed before
// Registry::update is called, so a syntax error leaves the registry untouched. The same tree
// serves both directions: register_key walks it to create, unregister_key to remove. Syntax errors
// travel as ScriptError exceptions and end in script_error as error information with the line
// number.
struct ScriptValue {
    std::u16string name;
    std::u16string data;
    RegistryValueType type = RegistryValueType::String;
};

// ForceRemove drops the old key before registering and the whole key when unregistering. NoRemove
// keeps the key itself when unregistering, though its subkeys and values are still handled. Delete
// removes the key when registering and does nothing when unregistering.
enum class KeyFlag { None, NoRemove, ForceRemove, Delete };

struct ScriptKey {
    std::u16string name;
    KeyFlag flag = KeyFlag::None;
    // Optional, so that a key without an assignment leaves the default value alone, while = s ''
    // sets it to an empty text.
    std::optional<ScriptValue> defaultValue;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> subkeys;
};

struct Token {
    std::u16string text;
    // Tells quoted text from a bare word, so that 'val' or '}' in quotes is a name or a value and
    // not syntax.
    bool quoted = false;
    int line = 0;
};

struct ScriptError {
    std::string message;
    int line;
};

bool is_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Holds a view of the script and a reference to the replacements, so both must outlive it. One
// object serves one run, as the position is not reset.
class Tokenizer {
public:
    Tokenizer(std::u16string_view script,
              const std::vector<std::pair<std::u16string, std::u16string>>& replacements)
        : m_script(script), m_replacements(replacements) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        while (true) {
            while (m_pos < m_script.size() && is_space(m_script[m_pos])) {
                if (m_script[m_pos] == u'\n') {
                    ++m_line;
                }
                ++m_pos;
            }
            if (m_pos >= m_script.size()) {
                return tokens;
            }
            Token token;
            token.line = m_line;
            if (m_script[m_pos] == u'\'') {
                token.quoted = true;
                token.text = quoted();
            } else {
                const std::size_t start = m_pos;
                // A bare word ends only at white space, so braces and equals signs need spaces
                // around them: Key{ is a single token.
                while (m_pos < m_script.size() && !is_space(m_script[m_pos])) {
                    ++m_pos;
                }
                token.text = replaced(m_script.substr(start, m_pos - start));
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    std::u16string quoted() {
        // The opening line is kept for the error message, because m_line moves on while the text
        // spans lines.
        const int line = m_line;
        std::u16string raw;
        ++m_pos;
        while (true) {
            if (m_pos >= m_script.size()) {
                throw ScriptError{"unterminated quoted text", line};
            }
            const char16_t c = m_script[m_pos++];
            if (c == u'\'') {
                // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                if (m_pos < m_script.size() && m_script[m_pos] == u'\'') {
                    raw.push_back(u'\'');
                    ++m_pos;
                    continue;
                }
                // Replacement comes after the closing quote has been found, so a quote inside a
                // replacement is plain text and cannot end the string.
                return replaced(raw);
            }
            if (c == u'\n') {
                ++m_line;
            }
            raw.push_back(c);
        }
    }

    // Fills in %name% and turns %% into a single percent sign. With NAME set to X, a%%b%NAME%
    // becomes a%bX. Inserted text is not scanned again, so a percent sign in a replacement stays
    // as it is.
    std::u16string replaced(std::u16string_view text) const {
        std::u16string out;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] != u'%') {
                out.push_back(text[k]);
                continue;
            }
            const std::size_t end = text.find(u'%', k + 1);
            if (end == std::u16string_view::npos) {
                throw ScriptError{"unpaired '%'", m_line};
            }
            const std::u16string_view name = text.substr(k + 1, end - k - 1);
            if (name.empty()) {
                out.push_back(u'%');
            } else {
                const std::u16string* item = lookup(name);
                if (!item) {
                    throw ScriptError{"no replacement for %" + to_utf8(name) + "%", m_line};
                }
                out.append(*item);
            }
            // Moves to the closing percent sign; the loop's own increment then steps past it.
            k = end;
        }
        return out;
    }

    const std::u16string* lookup(std::u16string_view name) const {
        for (const auto& [key, item] : m_replacements) {
            if (names_equal(key, name)) {
                return &item;
            }
        }
        return nullptr;
    }

    std::u16string_view m_script;
    const std::vector<std::pair<std::u16string, std::u16string>>& m_replacements;
    std::size_t m_pos = 0;
    int m_line = 1;
};

// A recursive descent over the token list. The list is not changed after construction, so the
// Token references that next returns stay valid while further tokens are read.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // The script's hives, each with its keys.
    std::vector<std::pair<std::u16string, std::vector<ScriptKey>>> run() {
        std::vector<std::pair<std::u16string, std::vector<ScriptKey>>> hives;
        while (m_pos < m_tokens.size()) {
            const Token& hive = next("a root key");
            std::u16string full;
            // A root must be a bare word that normalizes to a hive alone; a backslash in the
            // result would mean a path below one.
            if (hive.quoted || FAILED(normalize_key_path(hive.text, full)) ||
                full.find(u'\\') != std::u16string::npos) {
                throw ScriptError{"unknown root key '" + to_utf8(hive.text) + "'", hive.line};
            }
            expect(u"{");
            // No owner is passed, so a val directly under a hive is refused.
            hives.emplace_back(full, body());
        }
        return hives;
    }

private:
    const Token& next(const char* what) {
        if (m_pos >= m_tokens.size()) {
            // There is no token left to take a line from, so the last one's line is used, or 1 for
            // an empty script.
            throw ScriptError{std::string("script ends where ") + what + " is expected",
                              m_tokens.empty() ? 1 : m_tokens.back().line};
        }
        return m_tokens[m_pos++];
    }
    // Looks without consuming. Quoted tokens never match, which lets a script have a key called
    // Delete or val by quoting it.
    bool peek_is(std::u16string_view word) const {
        return m_pos < m_tokens.size() && !m_tokens[m_pos].quoted &&
               names_equal(m_tokens[m_pos].text, word);
    }
    void expect(std::u16string_view word) {
        const std::string quoted = "'" + to_utf8(word) + "'";
        const Token& token = next(quoted.c_str());
        if (token.quoted || token.text != word) {
            throw ScriptError{quoted + " expected, found '" + to_utf8(token.text) + "'",
                              token.line};
        }
    }

    // Keys and values up to and including the closing brace.
    std::vector<ScriptKey> body(ScriptKey* owner = nullptr) {
        std::vector<ScriptKey> keys;
        while (true) {
            if (peek_is(u"}")) {
                ++m_pos;
                return keys;
            }
            if (peek_is(u"val")) {
                ++m_pos;
                const Token& name = next("a value name");
                if (!owner) {
                    throw ScriptError{"a value needs a key", name.line};
                }
                ScriptValue value = assigned();
                value.name = name.text;
                owner->values.push_back(std::move(value));
                continue;
            }
            ScriptKey key;
            if (peek_is(u"NoRemove")) {
                key.flag = KeyFlag::NoRemove;
            } else if (peek_is(u"ForceRemove")) {
                key.flag = KeyFlag::ForceRemove;
            } else if (peek_is(u"Delete")) {
                key.flag = KeyFlag::Delete;
            }
            if (key.flag != KeyFlag::None) {
                ++m_pos;
            }
            const Token& name = next("a key name");
            // A bare brace or equals sign here means that a name was left out, while in quotes it
            // is allowed. A backslash is refused because each declaration stands for one level of
            // the tree.
            if ((!name.quoted && (name.text == u"{" || name.text == u"}" || name.text == u"=")) ||
                name.text.empty() || name.text.find(u'\\') != std::u16string::npos) {
                throw ScriptError{"bad key name '" + to_utf8(name.text) + "'", name.line};
            }
            key.name = name.text;
            if (peek_is(u"=")) {
                key.defaultValue = assigned();
            }
            if (peek_is(u"{")) {
                ++m_pos;
                // The nested body works on the key in two ways: its values are added through the
                // pointer and its subkeys come back as the result. The key is moved into the list
                // only afterwards, when that pointer is no longer in use.
                key.subkeys = body(&key);
            }
            keys.push_back(std::move(key));
        }
    }

    // "= s 'text'" or "= d number".
    ScriptValue assigned() {
        expect(u"=");
        const Token& type = next("a value type");
        const Token& data = next("a value");
        ScriptValue value;
        if (!type.quoted && names_equal(type.text, u"s")) {
            value.data = data.text;
        } else if (!type.quoted && names_equal(type.text, u"d")) {
            const std::string digits = to_utf8(data.text);
            char* end = nullptr;
            // strtoul sets errno on overflow but does not clear it, so an older ERANGE would make
            // a good number fail.
            errno = 0;
            // Base 0 picks the base from the prefix: 0x10 is 16, 010 is octal and gives 8, and 10
            // is ten.
            const unsigned long number = std::strtoul(digits.c_str(), &end, 0);
            // unsigned long may be 64 bits wide, so the 32-bit limit is tested separately. The
            // leading minus is refused because strtoul accepts it and wraps the value round.
            if (digits.empty() || *end != '\0' || errno == ERANGE || number > 0xFFFFFFFFul ||
                digits[0] == '-') {
                throw ScriptError{"bad number '" + digits + "'", data.line};
            }
            // The number is stored as decimal text whatever its form in the script, so 0x10 is
            // kept as 16.
            value.data = to_utf16(std::to_string(number));
            value.type = RegistryValueType::Dword;
        } else {
            throw ScriptError{"unsupported value type '" + to_utf8(type.text) + "'", type.line};
        }
        return value;
    }

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
};

void set_values(RegistryKey& key, const ScriptKey& script) {
    if (script.defaultValue) {
        // The default value is stored under the empty name, which is also where class_object looks
        // for a module's path.
        key.set_value(u"", script.defaultValue->data, script.defaultValue->type);
    }
    for (const ScriptValue& value : script.values) {
        key.set_value(value.name, value.data, value.type);
    }
}

void register_key(RegistryKey& parent, const ScriptKey& script) {
    // A Delete entry ends here, so values and subkeys written under it have no effect.
    if (script.flag == KeyFlag::Delete) {
        parent.remove(script.name);
        return;
    }
    if (script.flag == KeyFlag::ForceRemove) {
        // Removed first, so that nothing from an earlier registration remains beside what the
        // script declares.
        parent.remove(script.name);
    }
    RegistryKey& key = parent.create(script.name);
    set_values(key, script);
    for (const ScriptKey& subkey : script.subkeys) {
        register_key(key, subkey);
    }
}

// Undoes a script from the leaves up, so that a key emptied by the removal of its subkeys can go
// as well. A key that is already gone is skipped, and the rest of the script still runs.
void unregister_key(RegistryKey& parent, const ScriptKey& script) {
    RegistryKey* key = parent.find(script.name);
    if (!key || script.flag == KeyFlag::Delete) {
        return;
    }
    if (script.flag == KeyFlag::ForceRemove) {
        parent.remove(script.name);
        return;
    }
    for (const ScriptKey& subkey : script.subkeys) {
        unregister_key(*key, subkey);
    }
    for (const ScriptValue& value : script.values) {
        key->remove_value(value.name);
    }
    // For a script with B under A, B goes first and then A, unless A also has a subkey the script
    // does not name. The test looks at subkeys, not at values. The key pointer must not be used
    // after the removal.
    if (script.flag != KeyFlag::NoRemove && key->subkeys().empty()) {
        parent.remove(script.name);
    }
}

HRESULT script_error(const ScriptError& error) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        std::u16string text =
            to_utf16("registry script, line " + std::to_string(error.line) + ": " + error.message);
        create->SetDescription(text.data());
        create->SetSource(const_cast<LPOLESTR>(u"lxcom registrar"));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(lxcom::uuidof<IErrorInfo>(),
                                             reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT Registrar::AddReplacement(std::u16string_view key, std::u16string_view item) {
    // A repeated name overwrites its earlier text, so each name occurs once in the list. The
    // comparison is the one that Tokenizer::lookup uses, so the two agree on which names are the
    // same.
    for (auto& [name, value] : m_replacements) {
        if (names_equal(name, key)) {
            value.assign(item);
            return S_OK;
        }
    }
    m_replacements.emplace_back(std::u16string(key), std::u16string(item));
    return S_OK;
}

HRESULT Registrar::StringRegister(std::u16string_view script) {
    return run(script, true);
}
HRESULT Registrar::StringUnregister(std::u16string_view script) {
    return run(script, false);
}
HRESULT Registrar::StringRegister(std::string_view utf8Script) {
    // The converted text is a temporary that lives until run returns, long enough for the view
    // passed to it.
    return run(to_utf16(utf8Script), true);
}
HRESULT Registrar::StringUnregister(std::string_view utf8Script) {
    return run(to_utf16(utf8Script), false);
}

HRESULT Registrar::run(std::u16string_view script, bool registering) {
    std::vector<std::pair<std::u16string, std::vector<ScriptKey>>> hives;
    try {
        hives = Parser(Tokenizer(script, m_replacements).run()).run();
    } catch (const ScriptError& error) {
        return script_error(error);
    }
    // All hives are applied inside a single update call, in the order of the script, so a later
    // entry sees the effect of earlier ones.
    return Registry::update([&](RegistryKey& root) {
        for (const auto& [hive, keys] : hives) {
            RegistryKey& top = root.create(hive);
            for (const ScriptKey& key : keys) {
                if (registering) {
                    register_key(top, key);
                } else {
                    unregister_key(top, key);
                }
            }
        }
        return S_OK;
    });
}

// Finds the file that contains the given address, so a module passes the address of something of
// its own. An address that belongs to no loaded module gives an empty string.
std::u16string module_path(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname) {
        return {};
    }
    char resolved[PATH_MAX];
    // realpath yields an absolute path without symbolic links, which does not depend on the
    // current directory later. If it fails, the name known to the loader is used as it is.
    const char* path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    return to_utf16(path);
}

}  // namespace lxcom
