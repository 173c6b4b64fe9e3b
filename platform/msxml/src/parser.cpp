#include "parser.h"
#include "messages.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <memory>
#include <string>

#include "library.h"
#include "text.h"

namespace MSXML2::detail {
namespace {

// The first error of a parse is the one that explains it; later ones follow from it.
struct FirstError {
    bool set = false;
    std::string message;
    int line = 0;
    int column = 0;
};
thread_local FirstError t_firstError;
// Whether the parse running on this thread refuses a document type declaration.
thread_local bool t_prohibitDtd = true;

void keep_first_error(void*, xmlErrorPtr error) {
    if (!error || t_firstError.set || error->level < XML_ERR_ERROR) {
        return;
    }
    t_firstError.set = true;
    t_firstError.message = error->message ? error->message : "";
    t_firstError.line = error->line;
    t_firstError.column = error->int2;
}

// Called at "<!DOCTYPE name ...", before anything of the declaration is read: a document that
// may not have one stops here, so not one entity of it is declared or expanded.
void internal_subset(void* userData, const xmlChar* name, const xmlChar* externalId,
                     const xmlChar* systemId) {
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    if (!t_prohibitDtd) {
        xmlSAX2InternalSubset(userData, name, externalId, systemId);
        return;
    }
    if (!t_firstError.set) {
        t_firstError.set = true;
        t_firstError.message = kDtdProhibited;
        t_firstError.line = context->input ? context->input->line : 0;
        t_firstError.column = context->input ? context->input->col : 0;
    }
    context->wellFormed = 0;
    xmlStopParser(context);
}

class ParserContext {
public:
    ParserContext() : m_context(xmlNewParserCtxt()) {
        if (!m_context) {
            _com_issue_error(E_OUTOFMEMORY);
        }
        // Errors are read from the context after the parse, not printed.
        m_context->sax->serror = keep_first_error;
        m_context->sax->internalSubset = internal_subset;
    }
    ~ParserContext() { xmlFreeParserCtxt(m_context); }
    ParserContext(const ParserContext&) = delete;
    ParserContext& operator=(const ParserContext&) = delete;
    xmlParserCtxtPtr get() const noexcept { return m_context; }

private:
    xmlParserCtxtPtr m_context;
};

// A parser context of this thread, kept from one parse to the next: making one costs about as
// much as parsing a small document. libxml2 resets it at the start of each parse, but some
// options leave handlers set behind them, so each option set has a context of its own. It is
// made anew now and then, because its dictionary keeps every name it has seen.
class ReusedContext {
public:
    static constexpr int kUses = 1000;

    xmlParserCtxtPtr take() {
        if (!m_context || m_uses >= kUses) {
            m_context.reset();  // the old one first: a failed make must not leave it in use
            m_context = std::make_unique<ParserContext>();
            m_uses = 0;
        }
        ++m_uses;
        return m_context->get();
    }

private:
    std::unique_ptr<ParserContext> m_context;
    int m_uses = 0;
};

xmlParserCtxtPtr thread_context(bool preserveWhiteSpace, bool prohibitDtd) {
    thread_local ReusedContext t_contexts[4];
    return t_contexts[(preserveWhiteSpace ? 2 : 0) + (prohibitDtd ? 1 : 0)].take();
}

// Set while this thread parses text into a document, so that the entity loader loads nothing
// for it.
thread_local bool t_parsing = false;

class ParsingScope {
public:
    explicit ParsingScope(bool prohibitDtd) noexcept {
        t_parsing = true;
        t_prohibitDtd = prohibitDtd;
    }
    ~ParsingScope() { t_parsing = false; }
    ParsingScope(const ParsingScope&) = delete;
    ParsingScope& operator=(const ParsingScope&) = delete;
};

// The source line `line` (1-based) of text.
std::u16string source_line(std::u16string_view text, long line) {
    std::size_t start = 0;
    for (long current = 1; current < line; ++current) {
        const std::size_t next = text.find(u'\n', start);
        if (next == std::u16string_view::npos) {
            return std::u16string();
        }
        start = next + 1;
    }
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) {
        end = text.size();
    }
    if (end > start && text[end - 1] == u'\r') {
        --end;
    }
    return std::u16string(text.substr(start, end - start));
}

void describe(const FirstError& failure, std::u16string_view text, ParseErrorInfo& error) {
    std::string reason =
        failure.message.empty() ? "The text is not well-formed XML." : failure.message;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    error.code = E_FAIL;
    error.reason = lxcom::to_utf16(excerpt(reason, 300));
    error.line = failure.line;
    error.linePosition = failure.column;
    error.sourceLine = source_line(text, failure.line);
    long position = 0;
    for (long current = 1; current < failure.line; ++current) {
        const std::size_t next = text.find(u'\n', static_cast<std::size_t>(position));
        if (next == std::u16string_view::npos) {
            break;
        }
        position = static_cast<long>(next) + 1;
    }
    error.filePosition = position + (failure.column > 0 ? failure.column - 1 : 0);
}

// Blanks put after the text for the parse. libxml2 asks a memory input for more bytes at every
// step through its last 250 bytes (one input chunk), which costs a small entry about a fifth of
// its parse; with these the last chunk is blanks. Blanks after the document element belong to
// no node, and no text that is not well-formed becomes well-formed with them.
constexpr std::size_t kTrailingBlanks = 250;

}  // namespace

bool is_parsing_text() noexcept {
    return t_parsing;
}

xmlDocPtr parse_text(const _bstr_t& text, const ParseOptions& how, ParseErrorInfo& error) {
    ensure_library();
    error = ParseErrorInfo();
    std::string utf8 = to_utf8(text);
    const std::size_t textSize = utf8.size();
    utf8.append(kTrailingBlanks, ' ');
    xmlParserCtxtPtr parser = thread_context(how.preserveWhiteSpace, how.prohibitDtd);
    t_firstError = FirstError();
    // The text is converted to UTF-8 here, so an encoding named in its declaration (often
    // UTF-16, as transformations write it) is ignored. No encoding is named for the parse
    // either: UTF-8 is libxml2's own, and naming it would pass the text through a converter.
    // The document keeps its own copy of each name rather than a reference to the parser's
    // dictionary: taking and dropping that reference goes through libxml2's one process-wide
    // lock, which threads parsing entries at once would otherwise wait for twice an entry.
    int options = XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                  XML_PARSE_BIG_LINES | XML_PARSE_NODICT;
    if (!how.preserveWhiteSpace) {
        options |= XML_PARSE_NOBLANKS;
    }
    // Entities of an allowed internal subset are replaced while parsing, where libxml2 limits
    // how far they may expand; kept as references, they would expand without any limit
    // whenever the text of the tree is read. External ones are never loaded (see the entity
    // loader), so no reference to them is left.
    if (!how.prohibitDtd) {
        options |= XML_PARSE_NOENT;
    }
    CaptureScope capture;
    ParsingScope parsing(how.prohibitDtd);
    xmlDocPtr doc = xmlCtxtReadMemory(parser, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                      nullptr, options);
    if (doc && parser->wellFormed && parser->nsWellFormed) {
        return doc;
    }
    if (doc) {
        xmlFreeDoc(doc);
    }
    // Not well-formed: parsed again without the blanks, so that the error is the text's own,
    // at the text's own positions.
    t_firstError = FirstError();
    doc = xmlCtxtReadMemory(parser, utf8.data(), static_cast<int>(textSize), nullptr, nullptr,
                            options);
    if (doc) {
        xmlFreeDoc(doc);
    }
    if (t_firstError.set) {
        describe(t_firstError, view(text), error);
    } else if (parser->lastError.code != XML_ERR_OK) {
        FirstError last;
        last.message = parser->lastError.message ? parser->lastError.message : "";
        last.line = parser->lastError.line;
        last.column = parser->lastError.int2;
        describe(last, view(text), error);
    } else {
        error.code = E_FAIL;
        error.reason = u"The text is not well-formed XML.";
    }
    return nullptr;
}

}  // namespace MSXML2::detail
