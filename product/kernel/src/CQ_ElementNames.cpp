/*
 * Maps short element names to long ones through a fixed table and applies the map to a whole tree
 * by recursion, renaming nodes in place.
 */
#include <lxproduct/kernel/CQ_ElementNames.h>

#include <string>
#include <utility>

namespace lxproduct {

namespace {

constexpr std::pair<std::string_view, std::string_view> g_aNames[] = {
    {"cG", "conceptGrp"},  {"c", "concept"},  {"sy", "system"},     {"trG", "transacGrp"},
    {"tr", "transac"},     {"dt", "date"},    {"dG", "descripGrp"}, {"d", "descrip"},
    {"lG", "languageGrp"}, {"l", "language"}, {"tG", "termGrp"},    {"t", "term"},
};

}  // namespace

std::string_view co_LongElementName(std::string_view shortName) {
    for (const auto& [shortForm, longForm] : g_aNames) {
        if (shortForm == shortName) {
            return longForm;
        }
    }
    return {};
}

void v_ExpandElementNames(xmlNode* element) {
    if (element->type != XML_ELEMENT_NODE) {
        return;
    }
    std::string_view longName = co_LongElementName(reinterpret_cast<const char*>(element->name));
    if (!longName.empty()) {
        // libxml2 stores its own copy of the name, so the temporary string may go. No long name in
        // the table is also a short one, so a second pass changes nothing.
        xmlNodeSetName(element, reinterpret_cast<const xmlChar*>(std::string(longName).c_str()));
    }
    for (xmlNode* child = element->children; child != nullptr; child = child->next) {
        v_ExpandElementNames(child);
    }
}

}  // namespace lxproduct
