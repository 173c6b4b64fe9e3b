/*
 * Turns one parsed entry into what the termbase writer stores. v_Import works on a copy of the
 * element: it strips layout text, checks the entry number, classes and languages, rewrites locales
 * and media references in the copy, and serializes it last. The terms belong to the current entry,
 * while entry numbers and media names are remembered across entries so that clashes are found. A
 * failed check goes through the reader's v_Fail, which throws, so nothing after it runs for that
 * entry. Media bytes are handed to the writer before the entry itself.
 */
#include "CQ_EntryImport.h"

#include "CQ_DefinitionBuilder.h"
#include "CQ_SourceDeclarations.h"
#include "CQ_SourceReader.h"

#include <lxproduct/store/CQ_TermbaseWriter.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <cstring>
#include <utility>
#include <vector>

namespace lxproduct {

namespace {

// Empty text counts as blank too, since no character outside the set is found in it.
bool sb_IsBlank(std::u16string_view text) {
    return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
}

std::u16string_view co_Trim(std::u16string_view text) {
    std::size_t first = text.find_first_not_of(u" \t\r\n");
    if (first == std::u16string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(u" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Elements that hold only other elements: the blank text between their children is layout of
// the source file, not content, and is not stored.
bool sb_IsStructural(const xmlNode* node) {
    for (const char* name : {"conceptGrp", "languageGrp", "termGrp", "descripGrp", "transacGrp"}) {
        if (b_IsElement(node, name)) {
            return true;
        }
    }
    return false;
}

// Blank text and comments do not count as content; any other node does, even an empty child
// element.
bool sb_HasContent(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_TEXT_NODE && child->type != XML_COMMENT_NODE) {
            return true;
        }
        if (child->type == XML_TEXT_NODE && !sb_IsBlank(co_NodeText(child))) {
            return true;
        }
    }
    return false;
}

std::string co_Name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// A conceptGrp below the entry's own: no index reaches its terms, so it is refused, not stored.
const xmlNode* p_FindNestedEntry(xmlNode* node) {
    // The search starts at the children, so the entry's own conceptGrp is never reported. It goes
    // depth first, which yields the first nested one in document order.
    for (xmlNode* child = p_FirstElement(node); child != nullptr; child = p_NextElement(child)) {
        if (b_IsElement(child, "conceptGrp")) {
            return child;
        }
        if (const xmlNode* nested = p_FindNestedEntry(child)) {
            return nested;
        }
    }
    return nullptr;
}

}  // namespace

// Trims white space, then builds the value digit by digit: " 42 " gives 4, then 4 * 10 + 2 = 42.
// Signs, inner spaces and digits outside ASCII give no value, and neither does 0.
std::optional<std::int64_t> co_ParseIdentifier(std::u16string_view text) {
    std::u16string_view digits = co_Trim(text);
    // The largest accepted number, 2147483647, has ten digits. Ten digits reach at most
    // 9999999999, which fits in 64 bits, so the loop cannot overflow and the range is tested once
    // after it. Leading zeros count towards the ten.
    if (digits.empty() || digits.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    if (value < 1 || value > 2147483647) {
        return std::nullopt;
    }
    return value;
}

CQ_EntryImport::CQ_EntryImport(const CQ_SourceDeclarations& declarations, CQ_TermbaseWriter& writer,
                               CQ_DefinitionBuilder& definition, const CQ_SourceReader& reader,
                               std::filesystem::path sourceFolder)
    : m_rDeclarations(declarations),
      m_rWriter(writer),
      m_rDefinition(definition),
      m_rReader(reader),
      m_coMediaSource(sourceFolder) {}

// The files come in the order of their stored names. A file reached under two names, through a
// symbolic link, is listed twice.
std::vector<std::string> CQ_EntryImport::co_MediaFiles() const {
    std::vector<std::string> files;
    for (const auto& [name, file] : m_coMedia) {
        files.push_back(file);
    }
    return files;
}

void CQ_EntryImport::v_Import(xmlNode* original) {
    // The entry is worked on as a copy of its own, which keeps the source's line numbers.
    CQ_XmlDocPtr doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    // The later steps remove nodes and change attributes, which must not touch the tree that the
    // reader still owns. Once the copy is the root of doc, it is freed with doc, also when a check
    // throws.
    xmlNode* entry = xmlDocCopyNode(original, doc.get(), 1);
    xmlDocSetRootElement(doc.get(), entry);

    if (const xmlNode* nested = p_FindNestedEntry(entry)) {
        m_rReader.v_Fail(xmlGetLineNo(nested),
                         "a <conceptGrp> inside another entry (entries are not nested)");
    }
    // Must come before the serialization below, or the source's indentation would be stored with
    // the entry.
    v_RemoveLayout(entry);
    // This also records the number as used, so it counts in n_Entries() from here on, even if a
    // later check of the entry fails.
    std::int64_t id = n_CheckConcept(entry);
    std::map<std::u16string, long> languagesSeen;
    // Without this, the terms of the previous entry would be indexed again under this entry's
    // number.
    m_coTerms.clear();
    for (xmlNode* child = p_FirstElement(entry); child != nullptr; child = p_NextElement(child)) {
        if (b_IsElement(child, "system")) {
            v_CheckSystem(child);
        } else if (b_IsElement(child, "languageGrp")) {
            v_ImportLanguageGroup(child, languagesSeen);
        } else if (b_IsElement(child, "descripGrp") || b_IsElement(child, "transacGrp")) {
            v_CollectFields(child, static_cast<int>(CQ_DefinitionBuilder::et_Level::ec_Concept));
        }
    }
    // Runs after the other checks, so no media file is read for an entry that they refuse, and
    // before the serialization, so that the stored XML holds the plain file names instead of
    // source paths.
    v_ImportMedia(entry);

    m_rWriter.v_AddEntry(id, co_SerializeNode(entry));
    // The terms were only collected during the checks; they are written now that the whole entry
    // has passed.
    for (const auto& [indexId, term] : m_coTerms) {
        m_rWriter.v_AddIndexTerm(indexId, term, id);
    }
    // Counts every term element, so a term that stands twice in one language group counts as two.
    m_nIndexTerms += m_coTerms.size();
}

// Visits every element but drops text only from the structural ones. White space inside a term or
// a descrip is content and stays as it is.
void CQ_EntryImport::v_RemoveLayout(xmlNode* node) {
    bool structural = sb_IsStructural(node);
    for (xmlNode* child = node->children; child != nullptr;) {
        // Taken before the child may be freed below; child->next could not be read afterwards.
        xmlNode* next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            v_RemoveLayout(child);
        } else if (structural && child->type == XML_TEXT_NODE) {
            // Text other than white space here belongs to no field or term, so it is refused
            // rather than silently dropped. The message gives the line of the enclosing element.
            if (!sb_IsBlank(co_NodeText(child))) {
                m_rReader.v_Fail(xmlGetLineNo(node),
                                 "text directly inside <" + co_Name(node) + ">");
            }
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

// Looks only at direct children and goes through all of them, so a second <concept> is found
// wherever it stands in the entry. Returns the number after recording it with its line.
std::int64_t CQ_EntryImport::n_CheckConcept(xmlNode* entry) {
    xmlNode* conceptElement = nullptr;
    for (xmlNode* child = p_FirstElement(entry); child != nullptr; child = p_NextElement(child)) {
        if (b_IsElement(child, "concept")) {
            if (conceptElement != nullptr) {
                m_rReader.v_Fail(xmlGetLineNo(child), "the entry has a second <concept> element");
            }
            conceptElement = child;
        }
    }
    if (conceptElement == nullptr) {
        m_rReader.v_Fail(xmlGetLineNo(entry),
                         "the entry has no <concept> element with its entry number");
    }
    std::u16string text = co_NodeText(conceptElement);
    std::optional<std::int64_t> id = co_ParseIdentifier(text);
    if (!id) {
        m_rReader.v_Fail(xmlGetLineNo(conceptElement),
                         "the entry number '" + co_ToUtf8(text) +
                             "' is not a whole number from 1 to 2147483647");
    }
    // The map outlives the entry, so a number used by any earlier entry is found. When emplace
    // inserts nothing, seen points to the earlier record, which supplies the first line for the
    // message.
    auto [seen, isNew] = m_coEntryLines.emplace(*id, xmlGetLineNo(conceptElement));
    if (!isNew) {
        m_rReader.v_Fail(xmlGetLineNo(conceptElement), "entry number " + std::to_string(*id) +
                                                           " is used twice (first on line " +
                                                           std::to_string(seen->second) + ")");
    }
    return *id;
}

void CQ_EntryImport::v_CheckSystem(xmlNode* system) {
    // System elements of other types are not checked and are stored as they stand.
    if (co_Attribute(system, "type") != u"entryClass") {
        return;
    }
    std::u16string text = co_NodeText(system);
    std::optional<std::int64_t> id = co_ParseIdentifier(text);
    // The id is tested first because an unreadable number has no value to look up. The element is
    // only checked; its text is not rewritten.
    if (!id || m_rDeclarations.co_EntryClasses.count(*id) == 0) {
        m_rReader.v_Fail(xmlGetLineNo(system), "unknown entry class '" + co_ToUtf8(text) +
                                                   "' (declare it with <entryClass id=\"...\">)");
    }
}

// Requires the <language> element first, ties the group to its declared index, and then gathers
// the group's terms and fields. The locale is written into the entry's copy, while the terms wait
// in m_coTerms for v_Import.
void CQ_EntryImport::v_ImportLanguageGroup(xmlNode* group,
                                           std::map<std::u16string, long>& languagesSeen) {
    xmlNode* language = p_FirstElement(group);
    if (!b_IsElement(language, "language")) {
        m_rReader.v_Fail(xmlGetLineNo(group),
                         "a <languageGrp> begins with its <language type=\"...\"> element");
    }
    std::u16string name = co_Attribute(language, "type");
    // The name must match the declared one exactly, including case; only the locale comparison
    // below is lenient.
    const CQ_SourceIndex* index = m_rDeclarations.pco_FindIndex(name);
    if (index == nullptr) {
        m_rReader.v_Fail(xmlGetLineNo(language), "unknown index '" + co_ToUtf8(name) +
                                                     "' (declare it with <index name=\"...\">)");
    }
    // The map is made anew for each entry, so a language may occur once in each entry but not
    // twice in one.
    auto [seen, isNew] = languagesSeen.emplace(name, xmlGetLineNo(language));
    if (!isNew) {
        m_rReader.v_Fail(xmlGetLineNo(language), "the entry has a second language group for '" +
                                                     co_ToUtf8(name) + "' (first on line " +
                                                     std::to_string(seen->second) + ")");
    }
    std::u16string locale = co_Attribute(language, "lang");
    // Compares locales without regard to ASCII case or to hyphen against underscore. For "en_us"
    // and "EN-US", e and n fold to E and N, the underscore to a hyphen, and u and s to U and S, so
    // they match. "en" and "en-US" differ in length and do not.
    auto sameLocale = [&](std::u16string_view a, std::u16string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto fold = [](char16_t c) {
                return c == u'_' ? u'-' : (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
            };
            if (fold(a[i]) != fold(b[i])) {
                return false;
            }
        }
        return true;
    };
    // A missing lang attribute is accepted, because the index's locale is filled in below. One
    // that is present has to agree with the index, or the entry would contradict its own
    // declaration.
    if (!locale.empty() && !sameLocale(locale, index->co_Locale)) {
        m_rReader.v_Fail(xmlGetLineNo(language), "the language group '" + co_ToUtf8(name) +
                                                     "' has the locale '" + co_ToUtf8(locale) +
                                                     "', but its index has '" +
                                                     co_ToUtf8(index->co_Locale) + "'");
    }
    // Every language element carries its locale: the engine selects groups by type and lang.
    xmlSetProp(language, reinterpret_cast<const xmlChar*>("lang"),
               reinterpret_cast<const xmlChar*>(co_ToUtf8(index->co_Locale).c_str()));

    // Starts behind the <language> element already handled, so another one met here is a second
    // one.
    for (xmlNode* child = p_NextElement(language); child != nullptr; child = p_NextElement(child)) {
        if (b_IsElement(child, "termGrp")) {
            xmlNode* term = nullptr;
            for (xmlNode* part = p_FirstElement(child); part != nullptr;
                 part = p_NextElement(part)) {
                if (b_IsElement(part, "term")) {
                    if (term != nullptr) {
                        m_rReader.v_Fail(xmlGetLineNo(part),
                                         "a <termGrp> holds one <term>; this is a second one");
                    }
                    term = part;
                } else if (b_IsElement(part, "descripGrp") || b_IsElement(part, "transacGrp")) {
                    v_CollectFields(part,
                                    static_cast<int>(CQ_DefinitionBuilder::et_Level::ec_Term));
                }
            }
            // Checked only after all parts were seen, since the <term> may follow the descripGrp
            // and transacGrp elements of its group.
            if (term == nullptr) {
                m_rReader.v_Fail(xmlGetLineNo(child), "a <termGrp> without a <term>");
            }
            std::u16string text = co_NodeText(term);
            // A term of white space alone is refused like an empty one. Other terms are indexed as
            // written, with any spaces around them kept.
            if (sb_IsBlank(text)) {
                m_rReader.v_Fail(xmlGetLineNo(term), "an empty <term>");
            }
            // The store's own index number goes with the term, not the name from the source, so it
            // must have been set in the declarations before entries are imported.
            m_coTerms.emplace_back(index->n_StoreId, std::move(text));
        } else if (b_IsElement(child, "descripGrp") || b_IsElement(child, "transacGrp")) {
            v_CollectFields(child, static_cast<int>(CQ_DefinitionBuilder::et_Level::ec_Language));
        } else if (b_IsElement(child, "language")) {
            m_rReader.v_Fail(xmlGetLineNo(child), "a <languageGrp> has one <language> element");
        }
    }
}

// Registers the types of the <descrip> elements directly below the group; other children, also in
// a transacGrp, add no field. A descrip without a type is stored with its entry but does not
// appear in the definition.
void CQ_EntryImport::v_CollectFields(xmlNode* group, int level) {
    for (xmlNode* field = p_FirstElement(group); field != nullptr; field = p_NextElement(field)) {
        if (b_IsElement(field, "descrip")) {
            std::u16string type = co_Attribute(field, "type");
            if (!type.empty()) {
                m_rDefinition.v_AddField(static_cast<CQ_DefinitionBuilder::et_Level>(level), type);
            }
        }
    }
}

// Walks the whole entry, children first, and acts on any element with a multimedia attribute,
// whatever its name. The attribute ends up as the bare file name, and the same name becomes the
// element's text.
void CQ_EntryImport::v_ImportMedia(xmlNode* node) {
    for (xmlNode* child = p_FirstElement(node); child != nullptr; child = p_NextElement(child)) {
        v_ImportMedia(child);
    }
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>("multimedia"));
    if (value == nullptr) {
        return;
    }
    // Copied so that the libxml2 string can be freed at once; the failures below throw and would
    // otherwise leak it.
    std::string reference = reinterpret_cast<const char*>(value);
    xmlFree(value);
    long line = xmlGetLineNo(node);
    // The element's content is replaced below, so anything already in it would be lost without a
    // message.
    if (sb_HasContent(node)) {
        m_rReader.v_Fail(line, "<" + co_Name(node) +
                                   "> refers to a media file and holds nothing else; the "
                                   "reference is its attribute multimedia");
    }
    // Both separators end the folder part: "img/a.png" and "img\a.png" are both stored as "a.png".
    // Only the stored name is cut; the file is looked up by the full reference.
    std::size_t cut = reference.find_last_of("/\\");
    std::string name = cut == std::string::npos ? reference : reference.substr(cut + 1);
    // A reference such as "img/" leaves an empty name, and "img/.." leaves one that means a
    // folder.
    if (name.empty() || name == "." || name == "..") {
        m_rReader.v_Fail(line, "the media reference '" + reference + "' names no file");
    }
    std::string file;
    std::u16string storedName = co_ToUtf16(name);
    try {
        file = m_coMediaSource.co_Resolve(reference).string();
        auto known = m_coMedia.find(storedName);
        if (known != m_coMedia.end()) {
            // Entries refer to media by bare name, so "a/logo.png" and "b/logo.png" cannot both be
            // stored. Repeated references that resolve to the same file are fine, and the file is
            // read only once.
            if (known->second != file) {
                m_rReader.v_Fail(line, "two media files have the name '" + name + "': '" +
                                           known->second + "' and '" + file + "'");
            }
        } else {
            m_rWriter.v_AddMedia(storedName, m_coMediaSource.co_Read(file));
            // Recorded only after the file was read and handed to the writer, so the map never
            // names a file that failed to load.
            m_coMedia.emplace(storedName, file);
        }
    } catch (const CQ_MediaSource::CQ_Refused& refused) {
        // The media source knows neither the source file nor the line, so its reason is raised
        // again here with both.
        m_rReader.v_Fail(line, refused.what());
    }
    xmlSetProp(node, reinterpret_cast<const xmlChar*>("multimedia"),
               reinterpret_cast<const xmlChar*>(name.c_str()));
    // Clears blank text and comments first. The name is then added with xmlNodeAddContent, which
    // takes it literally, whereas xmlNodeSetContent would read the & in "R&D.png" as the start of
    // an entity reference.
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(name.c_str()));
}

}  // namespace lxproduct
