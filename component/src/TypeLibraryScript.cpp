/*
 * Builds the registrar script in one pass over the XML description, parsed with libxml2. The root
 * element supplies the library's id and version, then each interface child adds a block of text,
 * and the blocks are finally set inside the surrounding HKCR keys. The output is assigned only
 * after every check has passed, so a failure at any point leaves it empty.
 */
#include <component/TypeLibraryScript.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

// The automation marshaller that dual and dispatch interfaces use.
constexpr char16_t scuz_AutomationProxy[] = u"{00020424-0000-0000-C000-000000000046}";

// libxml2 hands out an allocated copy of the attribute, which must be released here. A missing
// attribute reads the same as an empty one.
std::u16string co_Attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::u16string text = value ? lxcom::to_utf16(reinterpret_cast<const char*>(value)) : u"";
    xmlFree(value);
    return text;
}

// A registrar string: quoted, with a quote doubled.
std::u16string co_Quoted(std::u16string_view text) {
    // For example, O'Neil becomes 'O''Neil'; undoubled, the inner quote would end the string
    // early.
    std::u16string quoted = u"'";
    for (char16_t c : text) {
        quoted += c;
        if (c == u'\'') {
            quoted += u'\'';
        }
    }
    return quoted + u"'";
}

// The type test comes first because the children also include text nodes, such as the whitespace
// between elements.
bool b_IsElement(xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

}  // namespace

HRESULT hr_MakeTypeLibraryScript(std::string_view description, std::u16string& script) {
    script.clear();
    // The unique_ptr frees the document on every return path; nodes such as root point into it and
    // must not outlive it.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(description.data(), static_cast<int>(description.size()), "typelib.xml",
                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root || !b_IsElement(root, "typelib")) {
        return SELFREG_E_TYPELIB;
    }
    const std::u16string libId = co_Attribute(root, "uuid");
    const std::u16string version = co_Attribute(root, "version");
    // Serves only to test that an id reads as a GUID. The script uses the attribute's text as
    // written.
    GUID parsed{};
    if (FAILED(CLSIDFromString(libId.c_str(), &parsed)) || version.empty()) {
        return SELFREG_E_TYPELIB;
    }
    std::u16string interfaces;
    for (xmlNodePtr node = root->children; node; node = node->next) {
        if (!b_IsElement(node, "interface") && !b_IsElement(node, "dispinterface")) {
            continue;
        }
        const std::u16string iid = co_Attribute(node, "uuid");
        if (FAILED(CLSIDFromString(iid.c_str(), &parsed))) {
            // One unreadable interface id rejects the whole description, so no script with only
            // some of the interfaces is returned.
            return SELFREG_E_TYPELIB;
        }
        interfaces += u"\t\tForceRemove " + iid + u" = s " + co_Quoted(co_Attribute(node, "name")) +
                      u"\n\t\t{\n\t\t\tProxyStubClsid32 = s '" + scuz_AutomationProxy +
                      u"'\n\t\t\tTypeLib = s '" + libId + u"'\n\t\t\t{\n\t\t\t\tval Version = s " +
                      co_Quoted(version) + u"\n\t\t\t}\n\t\t}\n";
    }
    // ForceRemove clears an existing key of this version before it is written again, so no old
    // values linger. The library id key above it carries no such prefix, which keeps other
    // registered versions in place.
    script = u"HKCR\n{\n\tNoRemove TypeLib\n\t{\n\t\t" + libId + u"\n\t\t{\n\t\t\tForceRemove " +
             co_Quoted(version) + u" = s " + co_Quoted(co_Attribute(root, "helpstring")) +
             u"\n\t\t\t{\n\t\t\t\t'0'\n\t\t\t\t{\n\t\t\t\t\tlinux = s '%MODULE%'\n\t\t\t\t}"
             u"\n\t\t\t\tFLAGS = s '0'\n\t\t\t\tHELPDIR = s '%MODULEDIR%'\n\t\t\t}\n\t\t}\n\t}"
             u"\n\tNoRemove Interface\n\t{\n" +
             interfaces + u"\t}\n}\n";
    return S_OK;
}
