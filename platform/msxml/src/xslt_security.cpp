/*
 * Answers libxslt's questions about file, directory and network access, letting only the
 * stylesheet's own URL through and recording what was refused. The check callbacks and the
 * document loader end in one function, which stores the message in the running transformation's
 * guard or, without one, in a text kept per thread. The caller that compiled a stylesheet takes
 * that text on the same thread. The preferences sit in one global that is null until installation
 * has run, so installation comes before any use of them.
 */
#include "xslt_security.h"

#include <libxslt/documents.h>
#include <libxslt/security.h>

#include <atomic>
#include <cstring>

namespace MSXML2::detail {
namespace {

xsltSecurityPrefsPtr g_prefs = nullptr;
thread_local std::string t_compileRefusal;

int refuse(xsltTransformContextPtr context, const char* what, const char* value) {
    std::string message =
        std::string(what) + " '" + (value ? value : "") + "' is not allowed in a stylesheet.";
    // The user data must be a TransformGuard or null, since the cast is unchecked.
    if (context && context->_private) {
        auto* guard = static_cast<TransformGuard*>(context->_private);
        // The first refusal is kept; later ones still stop the transformation but leave the
        // message alone.
        if (guard->refused.empty()) {
            guard->refused = std::move(message);
        }
        // Written as Cancel writes it from another thread.
        std::atomic_ref<xsltTransformState>(context->state).store(XSLT_STATE_STOPPED);
    } else if (t_compileRefusal.empty()) {
        t_compileRefusal = std::move(message);
    }
    // Zero tells libxslt that the access is denied, 1 that it is allowed.
    return 0;
}

int refuse_file_read(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
    return refuse(context, "Reading the file", value);
}

int refuse_file_write(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
    return refuse(context, "Writing the file", value);
}

int refuse_directory(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
    return refuse(context, "Creating the directory", value);
}

int refuse_network_write(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
    return refuse(context, "Writing to", value);
}

int check_network_read(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
    // The stylesheet's own URL passes; libxslt then finds the document it already has.
    if (value && std::strcmp(value, kStylesheetUrl) == 0) {
        return 1;
    }
    return refuse(context, "Reading", value);
}

// Loads nothing. libxslt asks it only for what passed the checks above, which is the
// stylesheet itself; answering nothing makes libxslt use the stylesheet document it has.
xmlDocPtr load_nothing(const xmlChar* uri, xmlDictPtr, int, void* context, xsltLoadType type) {
    const char* url = reinterpret_cast<const char*>(uri);
    if (url && std::strcmp(url, kStylesheetUrl) == 0) {
        return nullptr;
    }
    // Only for this load type is the pointer a transformation context; for an import or include it
    // is a stylesheet, so null is passed and the message goes to the thread's text.
    if (type == XSLT_LOAD_DOCUMENT) {
        refuse(static_cast<xsltTransformContextPtr>(context), "Reading", url);
    } else {
        refuse(nullptr, "Importing", url);
    }
    return nullptr;
}

}  // namespace

void install_xslt_security() {
    g_prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(g_prefs, XSLT_SECPREF_READ_FILE, refuse_file_read);
    xsltSetSecurityPrefs(g_prefs, XSLT_SECPREF_WRITE_FILE, refuse_file_write);
    xsltSetSecurityPrefs(g_prefs, XSLT_SECPREF_CREATE_DIRECTORY, refuse_directory);
    xsltSetSecurityPrefs(g_prefs, XSLT_SECPREF_READ_NETWORK, check_network_read);
    xsltSetSecurityPrefs(g_prefs, XSLT_SECPREF_WRITE_NETWORK, refuse_network_write);
    xsltSetDefaultSecurityPrefs(g_prefs);
    xsltSetLoaderFunc(load_nothing);
}

xsltSecurityPrefsPtr security_prefs() noexcept {
    return g_prefs;
}

std::string take_compile_refusal() {
    std::string refusal;
    // Swapping leaves the thread's text empty, so the next compilation can record its own first
    // refusal.
    refusal.swap(t_compileRefusal);
    return refusal;
}

}  // namespace MSXML2::detail
