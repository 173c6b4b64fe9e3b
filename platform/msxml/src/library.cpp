#include "library.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "messages.h"
#include "parser.h"
#include "xslt_security.h"

namespace MSXML2::detail {
namespace {

// libxml2 and libxslt report some messages in several pieces; a line is collected before it
// is added. A piece that never ends its line stops growing here.
constexpr std::size_t kMaxPending = 4096;
thread_local std::string t_pending;

}  // namespace

void capture_formatted(void*, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (t_pending.size() < kMaxPending) {
        t_pending.append(buffer, std::min(std::strlen(buffer), kMaxPending - t_pending.size()));
    }
    for (std::size_t end = t_pending.find('\n'); end != std::string::npos;
         end = t_pending.find('\n')) {
        add_report_line(std::string_view(t_pending).substr(0, end));
        t_pending.erase(0, end + 1);
    }
}

namespace {

void structured_error(void*, xmlErrorPtr error) {
    if (error && error->message) {
        add_message(error->domain == XML_FROM_XPATH ? 0 : error->line, error->message);
    }
}

xmlExternalEntityLoader g_otherLoader = nullptr;

// libxml2 has one entity loader for the process. Documents of this layer load nothing through
// it; every other parse in the process keeps the loader it had.
xmlParserInputPtr load_entity(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (is_parsing_text()) {
        return nullptr;
    }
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
        add_report_line(t_pending);
        t_pending.clear();
    }
    return take_description();
}

}  // namespace MSXML2::detail
