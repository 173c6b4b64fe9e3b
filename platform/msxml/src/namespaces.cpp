/*
 * Keeps the namespace pointers of elements and attributes usable when a subtree changes place. On
 * the way out, make_self_contained redirects pointers to declarations above the subtree to equal
 * entries in the document's oldNs list. On the way in, bind_namespaces gives nodes with a
 * namespace to bind_reference and those without one to bind_prefix. Both rely on the link or
 * unlink being done already, because scope is found by walking parent pointers.
 */
#include "namespaces.h"

#include <cstring>

#include "text.h"
#include "tree.h"

namespace MSXML2::detail {
namespace {

// Compares pointers, not prefix and URI: an equal declaration on another element is a different
// object with its own lifetime.
bool declares(xmlNodePtr element, xmlNsPtr ns) {
    for (xmlNsPtr decl = element->nsDef; decl; decl = decl->next) {
        if (decl == ns) {
            return true;
        }
    }
    return false;
}

// The element a node's namespace is resolved from: an attribute's element, else itself.
xmlNodePtr scope_of(xmlNodePtr node) {
    return node->type == XML_ATTRIBUTE_NODE ? node->parent : node;
}

// True when ns is declared on an element from node's scope up to stop (included; nullptr: up to
// the root).
bool declared_between(xmlNodePtr node, xmlNodePtr stop, xmlNsPtr ns) {
    for (xmlNodePtr element = scope_of(node); element; element = element->parent) {
        if (element->type == XML_ELEMENT_NODE && declares(element, ns)) {
            return true;
        }
        if (element == stop) {
            break;
        }
    }
    return false;
}

bool is_stored(xmlDocPtr doc, xmlNsPtr ns) {
    for (xmlNsPtr stored = doc->oldNs; stored; stored = stored->next) {
        if (stored == ns) {
            return true;
        }
    }
    return false;
}

// A prefix that is not in scope at element.
std::string fresh_prefix(xmlDocPtr doc, xmlNodePtr element) {
    // Tries ns0, ns1 and so on; where ns0 is already in scope but ns1 is not, the answer is ns1.
    for (int i = 0;; ++i) {
        std::string candidate = "ns" + std::to_string(i);
        if (!xmlSearchNs(doc, element, xml_chars(candidate))) {
            return candidate;
        }
    }
}

// Tries the cheapest outcome first: keep a declaration held by the element or an ancestor, then
// use an equal one in scope, then declare the namespace on the element itself.
void bind_reference(xmlDocPtr doc, xmlNodePtr node) {
    xmlNsPtr ns = node->ns;
    xmlNodePtr element = scope_of(node);
    if (!element || declared_between(node, nullptr, ns)) {
        return;
    }
    // The xml prefix is bound by definition and needs no declaration.
    if (ns->prefix && std::strcmp(reinterpret_cast<const char*>(ns->prefix), "xml") == 0) {
        return;
    }
    xmlNsPtr found = xmlSearchNs(doc, element, ns->prefix);
    if (found && xmlStrEqual(found->href, ns->href)) {
        node->ns = found;
        return;
    }
    xmlNsPtr declared = nullptr;
    if (!found || !ns->prefix) {
        // xmlNewNs answers null when the element itself already declares this prefix; the fallback
        // below then picks a fresh one.
        declared = xmlNewNs(element, ns->href, ns->prefix);
    }
    if (!declared) {
        // The prefix means another namespace here: give this one a prefix of its own rather
        // than change what the prefix means for the nodes below.
        declared = xmlNewNs(element, ns->href, xml_chars(fresh_prefix(doc, element)));
    }
    if (declared) {
        node->ns = declared;
    }
}

// A node named "xsl:value-of" without a namespace becomes "value-of" in the namespace that xsl has
// here. If xsl is not declared in scope, the full name stays, so a later insertion can still
// resolve it.
void bind_prefix(xmlDocPtr doc, xmlNodePtr node) {
    const char* name = reinterpret_cast<const char*>(node->name);
    const char* colon = std::strchr(name, ':');
    xmlNodePtr element = scope_of(node);
    if (!colon || !element) {
        return;
    }
    const std::string prefix(name, colon);
    xmlNsPtr found = xmlSearchNs(doc, element, xml_chars(prefix));
    if (!found) {
        return;
    }
    const std::string local(colon + 1);
    node->ns = found;
    xmlNodeSetName(node, xml_chars(local));
}

}  // namespace

// An entry matches when both prefix and URI are equal, two null prefixes included, so repeated
// moves with the same namespace share one entry. The entry belongs to the document's list, not to
// the caller.
xmlNsPtr stored_namespace(xmlDocPtr doc, const xmlChar* prefix, const xmlChar* href) {
    xmlNsPtr last = nullptr;
    for (xmlNsPtr stored = doc->oldNs; stored; stored = stored->next) {
        if (xmlStrEqual(stored->prefix, prefix) && xmlStrEqual(stored->href, href)) {
            return stored;
        }
        last = stored;
    }
    xmlNsPtr added = xmlNewNs(nullptr, href, prefix);
    if (!added) {
        return nullptr;
    }
    if (last) {
        last->next = added;
    } else {
        doc->oldNs = added;
    }
    return added;
}

void make_self_contained(xmlDocPtr doc, xmlNodePtr top) {
    for_each_in_subtree(top, [&](xmlNodePtr node) {
        if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) {
            return;
        }
        xmlNsPtr ns = node->ns;
        if (!ns || declared_between(node, top, ns) || is_stored(doc, ns)) {
            return;
        }
        if (xmlNsPtr stored = stored_namespace(doc, ns->prefix, ns->href)) {
            node->ns = stored;
        }
    });
}

void bind_namespaces(xmlDocPtr doc, xmlNodePtr top) {
    for_each_in_subtree(top, [&](xmlNodePtr node) {
        if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) {
            return;
        }
        if (node->ns) {
            bind_reference(doc, node);
        } else {
            bind_prefix(doc, node);
        }
    });
}

std::string qualified_name(xmlNodePtr node) {
    std::string name;
    if (node->ns && node->ns->prefix) {
        name = reinterpret_cast<const char*>(node->ns->prefix);
        name += ':';
    }
    if (node->name) {
        name += reinterpret_cast<const char*>(node->name);
    }
    return name;
}

}  // namespace MSXML2::detail
