// transformNode: the node transformed by a stylesheet, serialised as its xsl:output asks.
//
// Output methods:
// - "xml" (also the default when the result is not HTML): the result tree's nodes preceded by
//   the declaration <?xml version="1.0" encoding="UTF-16"?> unless omit-xml-declaration is
//   "yes". The text is UTF-16, so the declaration names UTF-16 whatever the stylesheet asks, as
//   MSXML's transformNode writes it; this exact declaration is what the export writer removes
//   from entries in the XML frame. An empty result gives an empty text, without declaration.
// - "html": HTML serialisation; a head element gets the meta element naming UTF-16.
// - "text": the text of the result tree, unescaped.
// Indentation only where indent="yes" asks for it.
#include <libxml/HTMLtree.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "msxml/cancel.h"

#include "errors.h"
#include "library.h"
#include "node_base.h"
#include "serialize.h"
#include "stylesheet_cache.h"
#include "text.h"
#include "transform_context.h"
#include "transform_slots.h"
#include "xslt_security.h"

namespace MSXML2::detail {
namespace {

class OwnedDoc {
public:
    explicit OwnedDoc(xmlDocPtr doc = nullptr) noexcept : m_doc(doc) {}
    ~OwnedDoc() {
        if (m_doc) {
            xmlFreeDoc(m_doc);
        }
    }
    OwnedDoc(const OwnedDoc&) = delete;
    OwnedDoc& operator=(const OwnedDoc&) = delete;
    xmlDocPtr get() const noexcept { return m_doc; }
    void reset(xmlDocPtr doc) noexcept {
        if (m_doc) {
            xmlFreeDoc(m_doc);
        }
        m_doc = doc;
    }

private:
    xmlDocPtr m_doc;
};

}  // namespace

// Makes a transformation known to the token of its thread while it runs, so that Cancel can
// stop it.
class RunningTransform {
public:
    RunningTransform(TransformCancellation* token, xsltTransformContextPtr context)
        : m_token(token), m_context(context) {
        m_refused = m_token && !m_token->add_running(m_context);
    }
    ~RunningTransform() {
        if (m_token && !m_refused) {
            m_token->remove_running(m_context);
        }
    }
    RunningTransform(const RunningTransform&) = delete;
    RunningTransform& operator=(const RunningTransform&) = delete;

    // The token was cancelled before the transformation could start.
    bool refused() const noexcept { return m_refused; }

private:
    TransformCancellation* m_token;
    xsltTransformContextPtr m_context;
    bool m_refused = false;
};

namespace {

std::string output_method(xsltStylesheetPtr style, xmlDocPtr result) {
    const xmlChar* method = nullptr;
    XSLT_GET_IMPORT_PTR(method, style, method)
    if (method) {
        return reinterpret_cast<const char*>(method);
    }
    return result->type == XML_HTML_DOCUMENT_NODE ? "html" : "xml";
}

std::string text_output(xmlDocPtr result) {
    std::string text;
    for_each_in_subtree(reinterpret_cast<xmlNodePtr>(result), [&](xmlNodePtr node) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
            node->content && node->parent && node->parent->type != XML_ATTRIBUTE_NODE) {
            text += reinterpret_cast<const char*>(node->content);
        }
    });
    return text;
}

_bstr_t html_output(xmlDocPtr result, bool indent) {
    htmlSetMetaEncoding(result, reinterpret_cast<const xmlChar*>("UTF-16"));
    OutputBuffer buffer;
    if (xmlDtdPtr dtd = result->intSubset) {
        std::string doctype = "<!DOCTYPE ";
        doctype += dtd->name ? reinterpret_cast<const char*>(dtd->name) : "html";
        if (dtd->ExternalID) {
            doctype += " PUBLIC \"";
            doctype += reinterpret_cast<const char*>(dtd->ExternalID);
            doctype += '"';
            if (dtd->SystemID) {
                doctype += " \"";
                doctype += reinterpret_cast<const char*>(dtd->SystemID);
                doctype += '"';
            }
        } else if (dtd->SystemID) {
            doctype += " SYSTEM \"";
            doctype += reinterpret_cast<const char*>(dtd->SystemID);
            doctype += '"';
        }
        doctype += ">\n";
        xmlOutputBufferWriteString(buffer.get(), doctype.c_str());
    }
    for (xmlNodePtr child = result->children; child; child = child->next) {
        if (child->type == XML_DTD_NODE) {
            continue;
        }
        htmlNodeDumpFormatOutput(buffer.get(), result, child, "UTF-8", indent ? 1 : 0);
    }
    // Straight from the output buffer into the BSTR, without a UTF-8 copy in between.
    return to_bstr(buffer.content());
}

std::string xml_output(xsltStylesheetPtr style, xmlDocPtr result, bool indent) {
    if (!result->children) {
        return std::string();
    }
    std::string text;
    int omitDeclaration = -1;
    XSLT_GET_IMPORT_INT(omitDeclaration, style, omitXmlDeclaration)
    if (omitDeclaration != 1) {
        int standalone = -1;
        XSLT_GET_IMPORT_INT(standalone, style, standalone)
        text = "<?xml version=\"1.0\" encoding=\"UTF-16\"";
        if (standalone == 1) {
            text += " standalone=\"yes\"";
        }
        if (standalone == 0) {
            text += " standalone=\"no\"";
        }
        text += "?>";
    }
    text += dump_top_level(result, indent);
    return text;
}

_bstr_t serialise(xsltStylesheetPtr style, xmlDocPtr result) {
    int indent = -1;
    XSLT_GET_IMPORT_INT(indent, style, indent)
    const std::string method = output_method(style, result);
    // The result is written as Unicode; naming an encoding keeps libxml2 from writing
    // characters of attribute values as references.
    if (!result->encoding) {
        result->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    }
    if (method == "text") {
        return to_bstr(text_output(result));
    }
    if (method == "html") {
        return html_output(result, indent == 1);
    }
    return to_bstr(xml_output(style, result, indent == 1));
}

}  // namespace

_bstr_t NodeBase::transform_node(IXMLDOMNode* stylesheet) {
    NodeBase& sheet = require_node(stylesheet, "stylesheet");
    ensure_library();
    const std::shared_ptr<const CompiledStylesheet> compiled =
        sheet.tree()->stylesheet_cache().get(*sheet.tree(), sheet.node());
    xsltStylesheetPtr style = compiled->get();

    // The source: this document, or a document made of a copy of this element.
    xmlDocPtr source = doc();
    OwnedDoc sourceCopy;
    if (m_node->type == XML_ELEMENT_NODE) {
        sourceCopy.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        if (!sourceCopy.get()) {
            raise(E_OUTOFMEMORY, "Out of memory.");
        }
        xmlNodePtr root = xmlDocCopyNode(m_node, sourceCopy.get(), 1);
        if (!root) {
            raise(E_OUTOFMEMORY, "Out of memory.");
        }
        xmlDocSetRootElement(sourceCopy.get(), root);
        source = sourceCopy.get();
    } else if (m_node->type != XML_DOCUMENT_NODE) {
        raise(E_INVALIDARG, "Only a document or an element can be transformed.");
    }

    take_messages();
    TransformContextPool& contexts = compiled->contexts();
    std::unique_ptr<TransformContext> context = contexts.take(source);
    if (!sourceCopy.get() && xsltNeedElemSpaceHandling(context->get())) {
        // xsl:strip-space would remove text nodes of the document itself, which objects may
        // present: the transformation works on a copy.
        sourceCopy.reset(xmlCopyDoc(source, 1));
        if (!sourceCopy.get()) {
            raise(E_OUTOFMEMORY, "Out of memory.");
        }
        source = sourceCopy.get();
        context->bind(source);
    }
    // Held until the result, which shares the context's dictionary, is freed.
    TransformSlot slot;
    OwnedDoc result;
    TransformCancellation* token = TransformCancelScope::current();
    {
        CaptureScope capture;
        RunningTransform running(token, context->get());
        if (!running.refused()) {
            result.reset(
                xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, context->get()));
        }
    }
    // The context is no longer known to the token: its state is this thread's to read.
    const bool failed = !result.get() || context->get()->state != XSLT_STATE_OK;
    const bool cancelled = failed && token && token->IsCancelled();
    const std::string refused = context->guard().refused;
    if (source == doc()) {
        xmlNodePtr root = xmlDocGetRootElement(source);
        if (root && reinterpret_cast<std::ptrdiff_t>(root->content) < 0) {
            tree()->note_elements_numbered();
        }
    }
    if (!refused.empty()) {
        raise(E_ACCESSDENIED, refused);
    }
    if (cancelled) {
        take_messages();
        raise(E_ABORT, "The transformation was cancelled.");
    }
    if (failed) {
        std::string description = "The transformation failed";
        if (std::string reason = take_messages(); !reason.empty()) {
            description += ": " + reason;
        }
        raise(E_FAIL, description);
    }
    _bstr_t text = serialise(style, result.get());
    // The result shares the context's dictionary: it goes before another transformation may
    // take the context.
    result.reset(nullptr);
    contexts.give_back(std::move(context));
    return text;
}

}  // namespace MSXML2::detail
