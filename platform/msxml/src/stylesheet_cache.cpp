/*
 * Compiles the stylesheet rooted at a node and remembers the outcome, success or failure, under
 * the node and the tree's version. A call with the same pair gets the kept stylesheet or has the
 * kept error raised again; another pair compiles afresh and replaces the entry. One mutex covers
 * lookup and compilation, so a second caller waits rather than compiling the same thing twice.
 */
#include "stylesheet_cache.h"

#include <libxslt/xslt.h>

#include "errors.h"
#include "library.h"
#include "tree.h"
#include "xslt_security.h"

namespace MSXML2::detail {
namespace {

// libxslt takes the document it compiles and changes it (it strips white space and
// comments), so it compiles a copy.
xmlDocPtr stylesheet_copy(xmlDocPtr doc, xmlNodePtr node) {
    xmlDocPtr copy = nullptr;
    // The root element stands for the whole document, so top-level nodes beside it are copied too;
    // an element further down becomes the root of a new document.
    if (node == reinterpret_cast<xmlNodePtr>(doc) || node == xmlDocGetRootElement(doc)) {
        copy = xmlCopyDoc(doc, 1);
    } else if (node->type == XML_ELEMENT_NODE) {
        copy = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        if (copy) {
            xmlNodePtr root = xmlDocCopyNode(node, copy, 1);
            if (root) {
                xmlDocSetRootElement(copy, root);
            }
        }
    } else {
        raise(E_INVALIDARG, "The stylesheet must be a document or an element.");
    }
    if (!copy) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    xmlFree(const_cast<xmlChar*>(copy->URL));
    copy->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(kStylesheetUrl));
    return copy;
}

}  // namespace

std::shared_ptr<const CompiledStylesheet> StylesheetCache::get(const Tree& tree, xmlNodePtr node) {
    std::lock_guard lock(m_mutex);
    if (!m_filled || m_node != node || m_version != tree.version()) {
        ensure_library();
        // Results are dropped here so that the calls after compiling report on this compilation.
        take_messages();
        take_compile_refusal();
        xmlDocPtr copy = stylesheet_copy(tree.doc(), node);
        xsltStylesheetPtr style = nullptr;
        {
            CaptureScope capture;
            style = xsltParseStylesheetDoc(copy);
        }
        if (style && style->errors > 0) {
            xsltFreeStylesheet(style);  // frees the copy with it
            style = nullptr;
        } else if (!style) {
            // On a null result libxslt has not taken the copy, so it is still ours to free.
            xmlFreeDoc(copy);
        }
        // stylesheet_copy raises before this point, so a node of the wrong type leaves the earlier
        // entry as it was.
        m_filled = true;
        m_node = node;
        m_version = tree.version();
        // Drops only the cache's reference: a transformation still holding the old stylesheet
        // keeps it alive.
        m_compiled.reset();
        m_error = S_OK;
        m_description.clear();
        if (style) {
            m_compiled = std::make_shared<const CompiledStylesheet>(style);
        } else if (std::string refusal = take_compile_refusal(); !refusal.empty()) {
            m_error = E_ACCESSDENIED;
            m_description = refusal;
        } else {
            m_error = E_FAIL;
            m_description = "The stylesheet is not valid";
            if (std::string reason = take_messages(); !reason.empty()) {
                m_description += ": " + reason;
            }
        }
    }
    if (!m_compiled) {
        raise(m_error, m_description);
    }
    return m_compiled;
}

}  // namespace MSXML2::detail
