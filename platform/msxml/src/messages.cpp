#include "messages.h"

#include <cctype>
#include <vector>

namespace MSXML2::detail {
namespace {

// Enough for every message of a real error; a runaway stylesheet (xsl:message in a loop) or a
// message that quotes a 50 MB value must not grow the capture without bound.
constexpr std::size_t kMaxMessages = 12;
constexpr std::size_t kMaxText = 300;

struct Message {
    long line = 0;
    std::string text;
};

struct Capture {
    std::vector<Message> messages;
    bool truncated = false;
    long announcedLine = 0;  // from libxslt's line that announces the next message's place
    bool inDump = false;     // in libxslt's dump of the template and variable stacks
};

thread_local Capture t_capture;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// libxslt's announcement of an error's place: the kind of error, then the file, line and
// element where there are any. Answers whether line is one, with the line number it names.
bool is_announcement(std::string_view line, long& number) {
    for (std::string_view kind : {"compilation error", "runtime error", "error", "warning"}) {
        if (line == kind) {
            number = 0;
            return true;
        }
        if (starts_with(line, kind) && (starts_with(line.substr(kind.size()), ": file ") ||
                                        starts_with(line.substr(kind.size()), " : element "))) {
            number = 0;
            const std::size_t at = line.find(" line ");
            if (at != std::string_view::npos) {
                for (std::size_t i = at + 6; i < line.size() && std::isdigit(line[i]); ++i) {
                    number = number * 10 + (line[i] - '0');
                }
            }
            return true;
        }
    }
    return false;
}

// Without the name of the library function that reports ("xsltCompilePattern : failed ..."):
// it tells a user nothing. "xsl:value-of : ..." names the instruction and stays.
std::string_view without_function_name(std::string_view text) {
    if (!starts_with(text, "xml") && !starts_with(text, "xslt") && !starts_with(text, "html")) {
        return text;
    }
    std::size_t end = 0;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    std::string_view rest = text.substr(end);
    if (starts_with(rest, " : ")) {
        return rest.substr(3);
    }
    if (starts_with(rest, ": ")) {
        return rest.substr(2);
    }
    return text;
}

void store(long line, std::string_view text) {
    text = trimmed(text);
    if (text.empty()) {
        return;
    }
    Capture& capture = t_capture;
    std::string clean = excerpt(without_function_name(text), kMaxText);
    // "xsl:value-of : could not ..." reads better as "xsl:value-of: could not ...".
    if (const std::size_t gap = clean.find(" : "); gap != std::string::npos && gap < 40) {
        clean.erase(gap, 1);
    }
    if (!capture.messages.empty() && capture.messages.back().text == clean) {
        return;
    }
    if (capture.messages.size() >= kMaxMessages) {
        capture.truncated = true;
        return;
    }
    capture.messages.push_back(Message{line, std::move(clean)});
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}

void add_report_line(std::string_view line) {
    line = trimmed(line);
    if (line.empty()) {
        return;
    }
    Capture& capture = t_capture;
    long number = 0;
    if (is_announcement(line, number)) {
        capture.announcedLine = number;
        capture.inDump = false;
        return;
    }
    // After a recursion error libxslt lists its template and variable stacks, and it suggests
    // options of its command-line tool: neither helps the user of a stylesheet here.
    if (line == "Templates:" || line == "Variables:") {
        capture.inDump = true;
        return;
    }
    if (capture.inDump && (line.front() == '#' || starts_with(line, "name ") ||
                           starts_with(line, "var ") || starts_with(line, "param "))) {
        return;
    }
    if (starts_with(line, "You can adjust ")) {
        return;
    }
    capture.inDump = false;
    store(capture.announcedLine, line);
    capture.announcedLine = 0;
}

void add_message(long line, std::string_view text) {
    t_capture.inDump = false;
    store(line, text);
}

std::string take_description() {
    Capture capture;
    std::swap(capture, t_capture);
    std::string description;
    std::vector<const Message*> causes;  // messages without a line, before the one they led to
    long lastLine = 0;
    const auto add = [&](const std::string& part) {
        if (!description.empty()) {
            description += "; ";
        }
        description += part;
    };
    for (const Message& message : capture.messages) {
        if (message.line == 0) {
            causes.push_back(&message);
            continue;
        }
        std::string part;
        if (message.line != lastLine) {
            part = "line " + std::to_string(message.line) + ": ";
        }
        part += message.text;
        if (!causes.empty()) {
            part += " (";
            for (std::size_t i = 0; i < causes.size(); ++i) {
                part += (i ? "; " : "") + causes[i]->text;
            }
            part += ")";
            causes.clear();
        }
        add(part);
        lastLine = message.line;
    }
    for (const Message* cause : causes) {
        add(cause->text);
    }
    if (capture.truncated) {
        add("...");
    }
    return description;
}

}  // namespace MSXML2::detail
