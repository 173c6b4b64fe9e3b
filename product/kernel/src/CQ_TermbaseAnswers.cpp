/*
 * Turns termbase query results into small UTF-16 XML answers, one function per kind of result.
 * Each function opens a fixed root, appends an element per input item in the order given and
 * closes the root, so an empty vector still gives a complete answer without items. Ids are written
 * by co_Number; names, terms and locales pass through co_EscapeXml.
 */
#include <lxproduct/kernel/CQ_TermbaseAnswers.h>

#include <lxproduct/store/CQ_XmlText.h>

namespace lxproduct {

namespace {

// Widening char by char is enough because to_string yields only ASCII digits and a leading minus:
// -15 becomes three UTF-16 units.
std::u16string co_Number(std::int64_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string co_EntryIdsXml(const std::vector<std::int64_t>& ids) {
    std::u16string xml = u"<entryIds>";
    for (std::int64_t id : ids) {
        xml += u"<cid>" + co_Number(id) + u"</cid>";
    }
    return xml + u"</entryIds>";
}

std::u16string co_IndexHitsXml(const std::vector<CQ_IndexHit>& hits) {
    std::u16string xml = u"<indexHits><hits>";
    for (const CQ_IndexHit& hit : hits) {
        xml += u"<hit><concept>" + co_Number(hit.n_ConceptId) + u"</concept><term>" +
               co_EscapeXml(hit.co_Term) + u"</term></hit>";
    }
    return xml + u"</hits></indexHits>";
}

std::u16string co_EntryClassesXml(const std::vector<CQ_EntryClassInfo>& classes) {
    std::u16string xml = u"<entryClasses>";
    for (const CQ_EntryClassInfo& entryClass : classes) {
        xml += u"<ec><id>" + co_Number(entryClass.n_Id) + u"</id><name>" +
               co_EscapeXml(entryClass.co_Name) + u"</name></ec>";
    }
    return xml + u"</entryClasses>";
}

std::u16string co_FiltersXml(const std::vector<CQ_FilterInfo>& filters) {
    std::u16string xml = u"<filters>";
    for (const CQ_FilterInfo& filter : filters) {
        xml += u"<filter ObjID=\"" + co_Number(filter.n_Id) + u"\">" +
               co_EscapeXml(filter.co_Name) + u"</filter>";
    }
    return xml + u"</filters>";
}

std::u16string co_IndexListXml(const std::vector<CQ_IndexInfo>& indexes) {
    std::u16string xml = u"<indexList>";
    for (const CQ_IndexInfo& index : indexes) {
        // The locale stands inside a double-quoted attribute, so this relies on co_EscapeXml
        // handling quotes too.
        xml += u"<ListValue locale=\"" + co_EscapeXml(index.co_Locale) + u"\">" +
               co_EscapeXml(index.co_Name) + u"</ListValue>";
    }
    return xml + u"</indexList>";
}

}  // namespace lxproduct
