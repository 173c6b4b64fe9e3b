#include "library.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "parser.h"
#include "xslt_security.h"

namespace MSXML2::detail {
namespace {

// Keeps a runaway stylesheet (xsl:message in a loop) from growing the capture without bound.
constexpr std::size_t kMaxCapture = 4096;

thread_local std::string t_messages;

void append(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty() || t_messages.size() >= kMaxCapture)
        return;
    if (!t_messages.empty())
        t_messages += "; ";
    t_messages.append(text.substr(0, kMaxCapture - t_messages.size()));
}

// libxml2 and libxslt report some messages in several pieces; collect a line before adding it.
thread_local std::string t_pending;

}  // namespace

void capture_formatted(void*, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    t_pending += buffer;
    if (!t_pending.empty() && t_pending.back() == '\n') {
        append(t_pending);
        t_pending.clear();
    }
}

namespace {

void structured_error(void*, xmlErrorPtr error) {
    if (error && error->message)
        append(error->message);
}

xmlExternalEntityLoader g_otherLoader = nullptr;

// libxml2 has one entity loader for the process. Documents of this layer load nothing through
// it; every other parse in the process keeps the loader it had.
xmlParserInputPtr load_entity(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (is_parsing_text())
        return nullptr;
    return g_otherLoader ? g_otherLoader(url, id, context) : nullptr;
}

void initialise_process() {
    xmlInitParser();
    g_otherLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(load_entity);
    xsltInit();
    // libxslt's reports go to a process-wide function; it writes to the calling thread's capture.
    xsltSetGenericErrorFunc(nullptr, capture_formatted);
    install_xslt_security();
    // msxsl:node-set, as stylesheets written for MSXML use it.
    xsltRegisterExtModuleFunction(
        reinterpret_cast<const xmlChar*>("node-set"),
        reinterpret_cast<const xmlChar*>("urn:schemas-microsoft-com:xslt"), xsltFunctionNodeSet);
}

}  // namespace

void ensure_library() {
    static std::once_flag once;
    std::call_once(once, initialise_process);
}

CaptureScope::CaptureScope()
    : m_genericContext(xmlGenericErrorContext),
      m_generic(xmlGenericError),
      m_structuredContext(xmlStructuredErrorContext),
      m_structured(xmlStructuredError) {
    xmlSetGenericErrorFunc(nullptr, capture_formatted);
    xmlSetStructuredErrorFunc(nullptr, structured_error);
}

CaptureScope::~CaptureScope() {
    xmlSetGenericErrorFunc(m_genericContext, m_generic);
    xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
}

std::string take_messages() {
    if (!t_pending.empty()) {
        append(t_pending);
        t_pending.clear();
    }
    std::string result;
    result.swap(t_messages);
    return result;
}

void capture_message(const char* text) {
    if (text)
        append(text);
}

}  // namespace MSXML2::detail
