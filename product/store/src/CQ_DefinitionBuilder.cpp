/*
 * Keeps index, entry class and field names in memory and renders them as one XML string on
 * request. The containers set the output order: indexes and fields follow the order of the calls,
 * entry classes the order of their numbers. Names are held raw and escaped only while the text is
 * built.
 */
#include "CQ_DefinitionBuilder.h"

#include <lxproduct/store/CQ_XmlText.h>

#include <algorithm>

namespace lxproduct {

void CQ_DefinitionBuilder::v_AddIndex(std::u16string_view name, std::u16string_view locale) {
    m_coIndexes.emplace_back(name, locale);
}

void CQ_DefinitionBuilder::v_AddEntryClass(std::int64_t id, std::u16string_view name) {
    // emplace keeps the first name given for a number; a later call with the same number changes
    // nothing.
    m_coEntryClasses.emplace(id, name);
}

void CQ_DefinitionBuilder::v_AddField(et_Level level, std::u16string_view type) {
    // The enum value is the position here and in s_levels of co_Build, so all of them must keep
    // the same order.
    std::vector<std::u16string>& fields = m_coFields[static_cast<int>(level)];
    if (std::find(fields.begin(), fields.end(), type) == fields.end()) {
        fields.emplace_back(type);
    }
}

std::u16string CQ_DefinitionBuilder::co_Build(std::u16string_view termbaseName) const {
    std::u16string xml = u"<termbaseDefinition name=\"" + co_EscapeXml(termbaseName) + u"\">";
    xml += u"<indexes>";
    for (const auto& [name, locale] : m_coIndexes) {
        xml += u"<index name=\"" + co_EscapeXml(name) + u"\" locale=\"" + co_EscapeXml(locale) +
               u"\"/>";
    }
    xml += u"</indexes><entryClasses>";
    for (const auto& [id, name] : m_coEntryClasses) {
        // Decimal digits are ASCII, so widening them char by char gives valid UTF-16.
        std::string number = std::to_string(id);
        xml += u"<entryClass id=\"" + std::u16string(number.begin(), number.end()) + u"\" name=\"" +
               co_EscapeXml(name) + u"\"/>";
    }
    xml += u"</entryClasses>";
    static const char16_t* const s_levels[] = {u"conceptLevel", u"languageLevel", u"termLevel"};
    for (int level = 0; level < 3; ++level) {
        xml += std::u16string(u"<") + s_levels[level] + u">";
        for (const std::u16string& type : m_coFields[level]) {
            xml += u"<field type=\"descrip\" name=\"" + co_EscapeXml(type) + u"\"/>";
        }
        xml += std::u16string(u"</") + s_levels[level] + u">";
    }
    return xml + u"</termbaseDefinition>";
}

}  // namespace lxproduct
