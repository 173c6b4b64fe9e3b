/*
 * Merges dictionary entries as XML trees, adding each later reading to one document that stays in
 * memory. The group's tables map a language to its language group and a term's text to its term
 * group; they hold bare pointers into that document, which stay valid because the group owns it
 * and no merge removes a node. A merge parses its input first, then copies nodes across and enters
 * the new groups in the tables, so the next lookup finds them. The one-shot function runs the same
 * steps on a group that lives for a single merge.
 */
#include <lxproduct/kernel/CQ_ConceptMerge.h>

#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <set>
#include <vector>

namespace lxproduct {

namespace {

using et_Kind = CQ_KernelError::et_Kind;

std::string co_Name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// Covers both a failed parse, where the document is null, and a document without a root element;
// the given words open the error message.
xmlNode* p_RootOf(const CQ_XmlDocPtr& doc, const char* what) {
    xmlNode* root = doc != nullptr ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument, std::string(what) + " is not XML");
    }
    return root;
}

std::vector<xmlNode*> co_Elements(xmlNode* parent) {
    std::vector<xmlNode*> elements;
    for (xmlNode* child = p_FirstElement(parent); child != nullptr; child = p_NextElement(child)) {
        elements.push_back(child);
    }
    return elements;
}

xmlNode* p_Child(xmlNode* parent, const char* name) {
    for (xmlNode* child = p_FirstElement(parent); child != nullptr; child = p_NextElement(child)) {
        if (b_IsElement(child, name)) {
            return child;
        }
    }
    return nullptr;
}

// A group without a language element gets the empty string as its key, so such groups are merged
// with one another.
std::u16string co_LanguageOf(xmlNode* group) {
    xmlNode* language = p_Child(group, "language");
    return language != nullptr ? co_Attribute(language, "type") : std::u16string();
}

// Makes a deep copy that belongs to the target document. Copying is needed because the later
// reading's own document is freed when its merge ends.
xmlNode* p_Import(xmlNode* node, xmlDoc* into) {
    return xmlDocCopyNode(node, into, 1);
}

}  // namespace

std::set<std::string> co_SingleElements(std::u16string_view mergeInfo) {
    CQ_XmlDocPtr infoDoc = co_ParseXml(mergeInfo);
    xmlNode* info = p_RootOf(infoDoc, "the merge information");
    if (!b_IsElement(info, "mergeInfo")) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument,
                             "the merge information is not a <mergeInfo> element");
    }
    std::set<std::string> single;
    for (xmlNode* name : co_Elements(info)) {
        // Other child elements are ignored. The text is kept as UTF-8 so that it compares directly
        // with libxml2's element names, case included.
        if (b_IsElement(name, "single")) {
            single.insert(co_ToUtf8(co_NodeText(name)));
        }
    }
    return single;
}

std::u16string co_MakeMergeInfo() {
    return u"<mergeInfo><single>concept</single><single>system</single></mergeInfo>";
}

CQ_ConceptGroup::CQ_ConceptGroup(std::u16string_view pendingEntry)
    : m_pDoc(co_ParseXml(pendingEntry)), m_pRoot(p_RootOf(m_pDoc, "the pending entry")) {
    for (xmlNode* child : co_Elements(m_pRoot)) {
        v_Learn(child);
    }
}

void CQ_ConceptGroup::v_Learn(xmlNode* child) {
    if (child == nullptr || !b_IsElement(child, "languageGrp")) {
        return;
    }
    if (m_pFirstLanguageGroup == nullptr) {
        m_pFirstLanguageGroup = child;
    }
    // The first group of a language stays the merge target: a second one in the pending entry
    // remains in the document, but no reading is merged into it.
    m_coLanguageGroups.try_emplace(co_LanguageOf(child), child);
    for (xmlNode* termGroup : co_Elements(child)) {
        v_LearnTermGroup(child, termGroup);
    }
}

void CQ_ConceptGroup::v_LearnTermGroup(xmlNode* languageGroup, xmlNode* termGroup) {
    if (termGroup == nullptr || !b_IsElement(termGroup, "termGrp")) {
        return;
    }
    // A term group without a term is not entered, so it can never be matched by a later one.
    if (xmlNode* term = p_Child(termGroup, "term")) {
        m_coTermGroups[languageGroup].try_emplace(co_NodeText(term), termGroup);
    }
}

// Example: the target holds the term "apple". A later "apple" group with a note adds just the note
// to the existing term group, while a "pear" group is copied whole to the end of the target.
void CQ_ConceptGroup::v_MergeLanguageGroup(xmlNode* target, xmlNode* source) {
    xmlDoc* doc = target->doc;
    for (xmlNode* child : co_Elements(source)) {
        // The target was found by this language, so it needs no second language element.
        if (b_IsElement(child, "language")) {
            continue;
        }
        if (b_IsElement(child, "termGrp")) {
            if (xmlNode* term = p_Child(child, "term")) {
                const auto& known = m_coTermGroups[target];
                auto same = known.find(co_NodeText(term));
                if (same != known.end()) {
                    for (xmlNode* field : co_Elements(child)) {
                        // Compares nodes, not names: only the term that gave the match is left
                        // out.
                        if (field != term) {
                            xmlAddChild(same->second, p_Import(field, doc));
                        }
                    }
                    continue;
                }
            }
        }
        xmlNode* copy = xmlAddChild(target, p_Import(child, doc));
        // Entering the copy at once lets a second group of the same term within this reading join
        // it.
        v_LearnTermGroup(target, copy);
    }
}

void CQ_ConceptGroup::v_Merge(std::u16string_view mergeInfo, std::u16string_view laterEntry) {
    // The text is compared, not parsed again, for each reading. Both members change only after a
    // successful parse, so a failure keeps the earlier pair.
    if (!m_oSingle || m_coMergeInfo != mergeInfo) {
        std::set<std::string> single = co_SingleElements(mergeInfo);
        m_coMergeInfo = mergeInfo;
        m_oSingle = std::move(single);
    }
    v_Merge(*m_oSingle, laterEntry);
}

void CQ_ConceptGroup::v_Merge(const std::set<std::string>& single, std::u16string_view laterEntry) {
    CQ_XmlDocPtr laterDoc = co_ParseXml(laterEntry);
    xmlNode* later = p_RootOf(laterDoc, "the entry to merge");

    // Concept-level fields stay ahead of the language groups the group had when this reading
    // arrived, the later reading's after the earlier reading's.
    xmlNode* firstLanguage = m_pFirstLanguageGroup;
    for (xmlNode* child : co_Elements(later)) {
        // This test comes first, so a named element is dropped whatever its kind, even when the
        // earlier reading has none.
        if (single.count(co_Name(child)) != 0) {
            continue;
        }
        if (b_IsElement(child, "languageGrp")) {
            auto target = m_coLanguageGroups.find(co_LanguageOf(child));
            if (target != m_coLanguageGroups.end()) {
                v_MergeLanguageGroup(target->second, child);
            } else {
                // Learned at once, so that another group of the same language in this reading is
                // merged into it.
                v_Learn(xmlAddChild(m_pRoot, p_Import(child, m_pDoc.get())));
            }
        } else if (firstLanguage != nullptr) {
            // Inserting before a fixed node keeps the order: fields A and B ahead of EN give A, B,
            // EN.
            xmlAddPrevSibling(firstLanguage, p_Import(child, m_pDoc.get()));
        } else {
            // The group had no language group when this reading arrived, so its fields keep the
            // reading's order, even behind a language group it has just added.
            xmlAddChild(m_pRoot, p_Import(child, m_pDoc.get()));
        }
    }
}

std::u16string CQ_ConceptGroup::co_Xml() const {
    return co_SerializeNode(m_pRoot);
}

std::u16string co_MergeConcepts(std::u16string_view mergeInfo, std::u16string_view laterEntry,
                                std::u16string_view pendingEntry) {
    const std::set<std::string> single = co_SingleElements(mergeInfo);
    CQ_ConceptGroup group(pendingEntry);
    group.v_Merge(single, laterEntry);
    return group.co_Xml();
}

}  // namespace lxproduct
