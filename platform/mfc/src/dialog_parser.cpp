/*
 * Turns the statements of one dialog block into a DialogTemplate, and tells whether a line opens
 * such a block. A statement is first cut into tokens by Tokenize, then read left to right by a
 * Cursor whose methods consume what they accept and put a message in `what` when they fail.
 * DialogParser keeps the state between statements: Header must come first because it sets the
 * default style, then Statement is called once per complete statement, and BEGIN switches it from
 * dialog properties to controls. The table kControlKinds maps a control keyword to its argument
 * order, window class and base style, which ParseControl then follows.
 */
#include "dialog_parser.h"

#include <mfc/messagebox.h>
#include <mfc/styles.h>

#include <array>
#include <cctype>
#include <limits>
#include <vector>

#include "script_text.h"

namespace lxmfc::script {
namespace {

// `kind` decides which other member counts: `name` for kName, `number` for kNumber, `text` for
// kString. The rest stay empty or zero, and commas and bars carry no value at all.
struct Token {
    enum class Kind { kName, kNumber, kString, kComma, kBar };
    Kind kind;
    std::string name;
    long long number = 0;
    std::u16string text;
};

// Cuts `s` from the front, one token per turn, until only blanks are left. Empty input succeeds
// with no tokens, so callers check the count themselves. On failure `tokens` keeps what was read
// before the bad character.
bool Tokenize(std::string_view s, std::vector<Token>& tokens, std::string& what) {
    for (;;) {
        s = Trim(s);
        if (s.empty()) {
            return true;
        }
        const char c = s.front();
        if (c == ',' || c == '|') {
            tokens.push_back({c == ',' ? Token::Kind::kComma : Token::Kind::kBar, {}, 0, {}});
            s.remove_prefix(1);
        } else if (c == '"') {
            Token token{Token::Kind::kString, {}, 0, {}};
            // This branch removes nothing from `s` itself: the loop moves on because DecodeQuoted
            // gets `s` and takes the quoted text off it.
            if (!DecodeQuoted(s, token.text, what)) {
                return false;
            }
            tokens.push_back(std::move(token));
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            // A minus sign belongs to the number, so the digits start one character later. The
            // base prefix is looked for after it, which makes -0x10 read as -16.
            std::size_t i = c == '-' ? 1 : 0;
            int base = 10;
            if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            const std::size_t start = i;
            unsigned long long value = 0;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])) &&
                   (base == 16 || std::isdigit(static_cast<unsigned char>(s[i])))) {
                const char d = s[i];
                // For 0x1F the digits give 1, then 1 * 16 + 15 = 31. Letters get here only in base
                // 16, since the loop condition stops at them in base 10.
                value = value * static_cast<unsigned>(base) +
                        static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(d))
                                                  ? d - '0'
                                                  : std::tolower(d) - 'a' + 10);
                // Tested after each digit, so `value` is below 2^32 before the next multiplication
                // and the 64-bit arithmetic cannot overflow, however long the digit string is.
                if (value > 0xFFFFFFFFull) {
                    what = "number out of range";
                    return false;
                }
                ++i;
            }
            // Catches a lone "-" and a bare "0x", where the sign or prefix is followed by no
            // digit.
            if (i == start) {
                what = "expected a number";
                return false;
            }
            // One suffix letter is skipped, as in 8L. A second one, as in 8UL, is caught by the
            // next test as a malformed number.
            if (i < s.size() && (s[i] == 'L' || s[i] == 'l' || s[i] == 'U' || s[i] == 'u')) {
                ++i;
            }
            // Without this test 12ab would split into the number 12 and the name ab, and the error
            // would surface later with a less fitting message.
            if (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) {
                what = "malformed number";
                return false;
            }
            const long long number = static_cast<long long>(value);
            tokens.push_back({Token::Kind::kNumber, {}, c == '-' ? -number : number, {}});
            s.remove_prefix(i);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t i = 1;
            while (i < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) {
                ++i;
            }
            tokens.push_back({Token::Kind::kName, std::string(s.substr(0, i)), 0, {}});
            s.remove_prefix(i);
        } else {
            what = std::string("unexpected character '") + c + "'";
            return false;
        }
    }
}

// Walks the tokens of one statement; every Expect names what was missing.
class Cursor {
public:
    // Keeps a reference, not a copy, so the token vector must outlive the cursor and stay
    // unchanged while it is in use.
    explicit Cursor(const std::vector<Token>& tokens) : m_tokens(tokens) {}

    bool AtEnd() const { return m_pos >= m_tokens.size(); }
    // False at the end of the tokens, so the methods that peek first may index m_tokens without a
    // bounds check of their own.
    bool Peek(Token::Kind kind) const { return !AtEnd() && m_tokens[m_pos].kind == kind; }

    bool Comma(std::string& what) {
        if (!Peek(Token::Kind::kComma)) {
            what = "expected ','";
            return false;
        }
        ++m_pos;
        return true;
    }
    // An optional ", " that introduces a further argument.
    bool MoreArguments() {
        // A missing comma is no error here and nothing is consumed. Whatever stands there instead
        // is reported later by Finished, if no other method takes it.
        if (Peek(Token::Kind::kComma)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Takes a numeric token or one of the predefined id names below. Any other name fails with
    // `role` in the message, and the position stays on it.
    bool Number(long long& value, const char* role, std::string& what) {
        if (Peek(Token::Kind::kNumber)) {
            value = m_tokens[m_pos++].number;
            return true;
        }
        if (Peek(Token::Kind::kName)) {
            static const std::array<std::pair<std::string_view, int>, 10> kIds = {{
                {"IDC_STATIC", kStaticControlId},
                {"IDOK", IDOK},
                {"IDCANCEL", IDCANCEL},
                {"IDABORT", IDABORT},
                {"IDRETRY", IDRETRY},
                {"IDIGNORE", IDIGNORE},
                {"IDYES", IDYES},
                {"IDNO", IDNO},
                {"IDCLOSE", 8},
                {"IDHELP", 9},
            }};
            for (const auto& [name, id] : kIds) {
                if (m_tokens[m_pos].name == name) {
                    ++m_pos;
                    value = id;
                    return true;
                }
            }
        }
        what = std::string("expected ") + role;
        return false;
    }

    // Number can deliver values from -4294967295 to 4294967295, wider than an int, so the range is
    // checked before narrowing. A control id of 0xFFFFFFFF is rejected as out of range, while -1
    // passes.
    bool Int(int& value, const char* role, std::string& what) {
        long long number = 0;
        if (!Number(number, role, what)) {
            return false;
        }
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            what = std::string(role) + " out of range";
            return false;
        }
        value = static_cast<int>(number);
        return true;
    }

    bool Text(std::u16string& text, const char* role, std::string& what) {
        if (!Peek(Token::Kind::kString)) {
            what = std::string("expected ") + role;
            return false;
        }
        text = m_tokens[m_pos++].text;
        return true;
    }

    // A control's text: a quoted text or a resource number.
    bool TextOrResource(DialogControl& control, std::string& what) {
        // A number is kept in two forms: 128 sets textResourceId to 128 and text to "#128". The
        // cast is lossless because Tokenize admits nothing above 0xFFFFFFFF and negative values
        // are refused first.
        if (Peek(Token::Kind::kNumber)) {
            const long long id = m_tokens[m_pos++].number;
            if (id < 0) {
                what = "resource number out of range";
                return false;
            }
            control.textResourceId = static_cast<UINT>(id);
            control.text = std::u16string(u"#") + Digits(id);
            return true;
        }
        return Text(control.text, "a quoted text", what);
    }

    // Style flags joined with '|', each a name or a number, "NOT flag" removing one.
    bool Style(DWORD& added, DWORD& removed, std::string& what) {
        // Flags are collected in two masks rather than applied at once. Callers add first and
        // remove afterwards, so a flag under NOT ends up cleared wherever it stands in the list.
        added = 0;
        removed = 0;
        for (;;) {
            bool negate = false;
            // NOT covers just the one flag after it, since `negate` starts false for each flag: in
            // "NOT WS_BORDER | WS_GROUP" the group flag is added.
            if (Peek(Token::Kind::kName) && m_tokens[m_pos].name == "NOT") {
                negate = true;
                ++m_pos;
            }
            DWORD value = 0;
            if (Peek(Token::Kind::kNumber)) {
                value = static_cast<DWORD>(m_tokens[m_pos++].number);
            } else if (Peek(Token::Kind::kName)) {
                const std::string& name = m_tokens[m_pos].name;
                if (!LookUpStyleName(name, value)) {
                    what = "unknown style " + name;
                    return false;
                }
                ++m_pos;
            } else {
                what = "expected a style";
                return false;
            }
            (negate ? removed : added) |= value;
            // A bar promises another flag, so a trailing "|" makes the next turn fail with
            // "expected a style".
            if (!Peek(Token::Kind::kBar)) {
                return true;
            }
            ++m_pos;
        }
    }

    // Called last, once a statement's known arguments are read, so that surplus tokens are an
    // error and not silently dropped.
    bool Finished(std::string& what) const {
        if (!AtEnd()) {
            what = "unexpected characters after the statement";
            return false;
        }
        return true;
    }

private:
    // Widens character by character, which is enough because std::to_string yields only ASCII
    // digits and perhaps a minus sign.
    static std::u16string Digits(long long value) {
        std::u16string digits;
        for (const char c : std::to_string(value)) {
            digits += static_cast<char16_t>(c);
        }
        return digits;
    }

    const std::vector<Token>& m_tokens;
    std::size_t m_pos = 0;
};

// The argument orders ParseControl can read. A new order needs a value here and a case in its
// switch.
enum class Form {
    kText,     // text, id, x, y, cx, cy [, style [, exstyle [, help id]]]
    kNoText,   // id, x, y, cx, cy [, style [, exstyle [, help id]]]
    kIcon,     // text, id, x, y [, cx, cy [, style [, exstyle]]]
    kControl,  // text, id, class, style, x, y, cx, cy [, exstyle [, help id]]
};

// One row of the keyword table. `style` holds only what is special to the kind; WS_CHILD and
// WS_VISIBLE are added in ParseControl.
struct ControlKind {
    std::string_view keyword;
    Form form;
    std::u16string_view className;
    DWORD style;
};

// Statement searches this table from the top and compares keywords exactly, so they are
// case-sensitive. The CONTROL row has no class or style of its own because that statement spells
// out both.
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", Form::kText, u"Static", SS_LEFT | WS_GROUP},
    {"RTEXT", Form::kText, u"Static", SS_RIGHT | WS_GROUP},
    {"CTEXT", Form::kText, u"Static", SS_CENTER | WS_GROUP},
    {"PUSHBUTTON", Form::kText, u"Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", Form::kText, u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"PUSHBOX", Form::kText, u"Button", BS_PUSHBOX | WS_TABSTOP},
    {"CHECKBOX", Form::kText, u"Button", BS_CHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", Form::kText, u"Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATE3", Form::kText, u"Button", BS_3STATE | WS_TABSTOP},
    {"AUTO3STATE", Form::kText, u"Button", BS_AUTO3STATE | WS_TABSTOP},
    {"RADIOBUTTON", Form::kText, u"Button", BS_RADIOBUTTON},
    {"AUTORADIOBUTTON", Form::kText, u"Button", BS_AUTORADIOBUTTON},
    {"GROUPBOX", Form::kText, u"Button", BS_GROUPBOX},
    {"EDITTEXT", Form::kNoText, u"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", Form::kNoText, u"ComboBox", CBS_SIMPLE | WS_TABSTOP},
    {"LISTBOX", Form::kNoText, u"ListBox", LBS_NOTIFY | WS_BORDER},
    {"SCROLLBAR", Form::kNoText, u"ScrollBar", SBS_HORZ},
    {"ICON", Form::kIcon, u"Static", SS_ICON},
    {"CONTROL", Form::kControl, u"", 0},
};

// Fills `control` in the order the statement lists its arguments. The && and || chains matter:
// each step consumes tokens, and the first failure stops the chain with its own message still in
// `what`. On failure `control` may be half filled, so the caller must drop it.
bool ParseControl(const ControlKind& kind, Cursor& in, DialogControl& control, std::string& what) {
    // For the CONTROL form this is overwritten below by the quoted class name.
    control.className = kind.className;
    DWORD added = 0;
    DWORD removed = 0;
    // Reads the position and size. With `sizeOptional` the statement may end after y, leaving cx
    // and cy at the values DialogControl starts with.
    const auto place = [&](bool sizeOptional) {
        if (!in.Int(control.x, "x", what) || !in.Comma(what) || !in.Int(control.y, "y", what)) {
            return false;
        }
        // MoreArguments has already taken the comma when it returns true, which is why the next
        // test asks for a comma only when the size is mandatory.
        if (sizeOptional && !in.MoreArguments()) {
            return true;
        }
        if (!sizeOptional && !in.Comma(what)) {
            return false;
        }
        return in.Int(control.cx, "width", what) && in.Comma(what) &&
               in.Int(control.cy, "height", what);
    };
    // Reads the optional tail: style, extended style, help id. Each can be given only if the one
    // before it is present, because position alone tells them apart.
    const auto trailing = [&](bool withStyle) {
        // When `withStyle` is false the comma is not touched, so the next test finds it and reads
        // the extended style. CONTROL needs this, having given its style before the position.
        if (withStyle && in.MoreArguments() && !in.Style(added, removed, what)) {
            return false;
        }
        if (in.MoreArguments()) {
            DWORD exRemoved = 0;
            DWORD exAdded = 0;
            if (!in.Style(exAdded, exRemoved, what)) {
                return false;
            }
            // Nothing is inherited here: unlike the normal style, the extended style starts from
            // zero and holds just the flags written.
            control.exStyle = exAdded & ~exRemoved;
            if (in.MoreArguments()) {
                long long help = 0;
                if (!in.Number(help, "a help id", what)) {
                    return false;
                }
                control.helpId = static_cast<DWORD>(help);
            }
        }
        return true;
    };

    switch (kind.form) {
        case Form::kText:
            if (!in.TextOrResource(control, what) || !in.Comma(what) ||
                !in.Int(control.id, "a control id", what) || !in.Comma(what) || !place(false) ||
                !trailing(true)) {
                return false;
            }
            break;
        case Form::kNoText:
            if (!in.Int(control.id, "a control id", what) || !in.Comma(what) || !place(false) ||
                !trailing(true)) {
                return false;
            }
            break;
        case Form::kIcon:
            if (!in.TextOrResource(control, what) || !in.Comma(what) ||
                !in.Int(control.id, "a control id", what) || !in.Comma(what) || !place(true) ||
                !trailing(true)) {
                return false;
            }
            break;
        case Form::kControl:
            if (!in.TextOrResource(control, what) || !in.Comma(what) ||
                !in.Int(control.id, "a control id", what) || !in.Comma(what) ||
                !in.Text(control.className, "a quoted window class", what) || !in.Comma(what) ||
                !in.Style(added, removed, what) || !in.Comma(what) || !place(false) ||
                !trailing(false)) {
                return false;
            }
            break;
    }
    // Removal comes last so that NOT can also clear flags the kind brings along. EDITTEXT with
    // "ES_AUTOHSCROLL | NOT WS_BORDER" starts with child, visible, border and tab stop, gains the
    // scroll flag and loses the border: 0x50010080.
    control.style = ((WS_CHILD | WS_VISIBLE | kind.style) | added) & ~removed;
    return in.Finished(what);
}

}  // namespace

// Looks only at the first two tokens: a literal number, then the keyword in capitals. Symbolic ids
// are not accepted in this place.
bool IsDialogHeader(std::string_view line) {
    std::vector<Token> tokens;
    std::string ignored;
    // Cutting at the first comma spares the rest of the line from being tokenized. "1126 DIALOGEX
    // 0, 0, 317, 193" is reduced to "1126 DIALOGEX 0". Without a comma, find returns npos and
    // substr keeps the whole line.
    if (!Tokenize(line.substr(0, line.find(',')), tokens, ignored) || tokens.size() < 2) {
        return false;
    }
    return tokens[0].kind == Token::Kind::kNumber && tokens[1].kind == Token::Kind::kName &&
           (tokens[1].name == "DIALOGEX" || tokens[1].name == "DIALOG");
}

// Writes straight into the template as it reads, so a failure can leave it partly filled.
bool DialogParser::Header(std::string_view line, std::string& what) {
    std::vector<Token> tokens;
    if (!Tokenize(line, tokens, what)) {
        return false;
    }
    Cursor in(tokens);
    long long id = 0;
    // Tokenize already caps numbers at 0xFFFFFFFF, so the test that matters here is the one for
    // negative ids. All failures share one message, replacing what Number wrote.
    if (!in.Number(id, "a dialog id", what) || id < 0 || id > 0xFFFFFFFFll) {
        what = "expected a dialog id";
        return false;
    }
    m_dialog.id = static_cast<UINT>(id);
    m_dialog.extended = tokens.size() > 1 && tokens[1].name == "DIALOGEX";
    // Skips the id and the keyword, so the line must hold both, as those accepted by
    // IsDialogHeader do. `rest` has to live as long as the cursor over it.
    std::vector<Token> rest(tokens.begin() + 2, tokens.end());
    Cursor place(rest);
    if (!place.Int(m_dialog.x, "x", what) || !place.Comma(what) ||
        !place.Int(m_dialog.y, "y", what) || !place.Comma(what) ||
        !place.Int(m_dialog.cx, "width", what) || !place.Comma(what) ||
        !place.Int(m_dialog.cy, "height", what)) {
        return false;
    }
    if (place.MoreArguments()) {
        long long help = 0;
        if (!place.Number(help, "a help id", what)) {
            return false;
        }
        m_dialog.helpId = static_cast<DWORD>(help);
    }
    // The style of a dialog without a STYLE statement. A later STYLE replaces it completely and
    // does not add to it.
    m_dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    return place.Finished(what);
}

// Handles one statement whose continuation lines are already joined. m_inBody picks the set of
// keywords; BEGIN sets it and nothing in the class clears it, so each dialog block needs a new
// parser.
bool DialogParser::Statement(std::string_view statement, bool& ended, std::string& what) {
    ended = false;
    std::vector<Token> tokens;
    if (!Tokenize(statement, tokens, what)) {
        return false;
    }
    if (tokens.empty() || tokens[0].kind != Token::Kind::kName) {
        what = m_inBody ? "expected a control statement or END" : "expected BEGIN";
        return false;
    }
    const std::string keyword = tokens[0].name;
    std::vector<Token> arguments(tokens.begin() + 1, tokens.end());
    Cursor in(arguments);

    if (m_inBody) {
        // END is known only inside the body; before BEGIN it falls through to "expected BEGIN".
        if (keyword == "END") {
            ended = true;
            return in.Finished(what);
        }
        for (const ControlKind& kind : kControlKinds) {
            if (kind.keyword == keyword) {
                // Built in a local and appended only after a full parse, so a faulty statement
                // adds no control to the template. Controls keep the order of the script.
                DialogControl control;
                if (!ParseControl(kind, in, control, what)) {
                    // Puts the keyword in front of the message, giving for example "EDITTEXT:
                    // expected ','".
                    what = keyword + ": " + what;
                    return false;
                }
                m_dialog.controls.push_back(std::move(control));
                return true;
            }
        }
        what = "unknown control statement " + keyword;
        return false;
    }

    if (keyword == "BEGIN") {
        m_inBody = true;
        // The flags implied by CAPTION and FONT are added here and not in their own statements,
        // because a STYLE coming after them would overwrite the style and lose the flags.
        if (!m_dialog.caption.empty()) {
            m_dialog.style |= WS_CAPTION;
        }
        if (m_dialog.font) {
            m_dialog.style |= DS_SETFONT;
        }
        return in.Finished(what);
    }
    // Assigns instead of merging, so the last STYLE or EXSTYLE of a block wins. NOT can only
    // cancel flags from the same statement.
    if (keyword == "STYLE" || keyword == "EXSTYLE") {
        DWORD added = 0;
        DWORD removed = 0;
        if (!in.Style(added, removed, what)) {
            return false;
        }
        if (keyword == "STYLE") {
            m_dialog.style = added & ~removed;
        } else {
            m_dialog.exStyle = added & ~removed;
        }
        return in.Finished(what);
    }
    if (keyword == "CAPTION") {
        return in.Text(m_dialog.caption, "a quoted caption", what) && in.Finished(what);
    }
    if (keyword == "FONT") {
        // FONT takes two arguments or more. 8, "MS Shell Dlg", 400, 0, 0x1 gives 8 points, weight
        // 400, not italic, character set 1; with the first two alone, the other fields keep the
        // defaults of DialogFont.
        DialogFont font;
        if (!in.Int(font.pointSize, "a point size", what) || !in.Comma(what) ||
            !in.Text(font.typeface, "a quoted typeface", what)) {
            return false;
        }
        if (in.MoreArguments()) {
            // Weight and italic flag come as a pair: once a weight is started the flag is
            // required, and only the character set after them is optional.
            long long italic = 0;
            if (!in.Int(font.weight, "a weight", what) || !in.Comma(what) ||
                !in.Number(italic, "the italic flag", what)) {
                return false;
            }
            font.italic = italic != 0;
            if (in.MoreArguments() && !in.Int(font.charset, "a character set", what)) {
                return false;
            }
        }
        m_dialog.font = std::move(font);
        return in.Finished(what);
    }
    // Returns without calling Finished, so the arguments go unchecked beyond having been split
    // into tokens.
    if (keyword == "MENU" || keyword == "CLASS" || keyword == "LANGUAGE" ||
        keyword == "CHARACTERISTICS" || keyword == "VERSION") {
        return true;  // nothing the window layer uses
    }
    what = "expected BEGIN";
    return false;
}

}  // namespace lxmfc::script
