/*
 * Folds one entry's XML tree into another's and serializes the result. co_MergeConcepts reads the
 * merge information into a set of element names, parses both entries, and then walks the later
 * entry's top-level elements: those named in the set are dropped, language groups go through
 * v_MergeLanguageGroup or are appended, and the rest is placed ahead of the language groups. The
 * pending entry's tree is edited in place, while nodes of the later tree are copied across before
 * they are linked, so that each document keeps its own nodes.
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

xmlNode* p_RootOf(const CQ_XmlDocPtr& doc, const char* what) {
    xmlNode* root = doc != nullptr ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument, std::string(what) + " is not XML");
    }
    return root;
}

// Returns a snapshot, so a caller can add children to the parent while it loops over the result
// without visiting them.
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

// A group without a language element answers an empty string, so two such groups count as the same
// language.
std::u16string co_LanguageOf(xmlNode* group) {
    xmlNode* language = p_Child(group, "language");
    return language != nullptr ? co_Attribute(language, "type") : std::u16string();
}

// The 1 asks for a deep copy with attributes and children. The copy belongs to the target document
// but hangs nowhere until the caller links it.
xmlNode* p_Import(xmlNode* node, xmlDoc* into) {
    return xmlDocCopyNode(node, into, 1);
}

void v_MergeLanguageGroup(xmlNode* target, xmlNode* source) {
    xmlDoc* doc = target->doc;
    for (xmlNode* child : co_Elements(source)) {
        if (b_IsElement(child, "language")) {
            continue;
        }
        if (b_IsElement(child, "termGrp")) {
            xmlNode* term = p_Child(child, "term");
            xmlNode* same = nullptr;
            // The target is listed again for each source child, so a term group appended a moment
            // ago is found too: two "pear" groups in the source end up as one.
            for (xmlNode* existing : co_Elements(target)) {
                xmlNode* existingTerm =
                    b_IsElement(existing, "termGrp") ? p_Child(existing, "term") : nullptr;
                if (term != nullptr && existingTerm != nullptr &&
                    co_NodeText(existingTerm) == co_NodeText(term)) {
                    same = existing;
                    break;
                }
            }
            if (same != nullptr) {
                for (xmlNode* field : co_Elements(child)) {
                    if (field != term) {
                        xmlAddChild(same, p_Import(field, doc));
                    }
                }
                // The fields have moved into the existing group; going on would append the whole
                // term group as well.
                continue;
            }
        }
        xmlAddChild(target, p_Import(child, doc));
    }
}

}  // namespace

std::u16string co_MakeMergeInfo() {
    return u"<mergeInfo><single>concept</single><single>system</single></mergeInfo>";
}

std::u16string co_MergeConcepts(std::u16string_view mergeInfo, std::u16string_view laterEntry,
                                std::u16string_view pendingEntry) {
    CQ_XmlDocPtr infoDoc = co_ParseXml(mergeInfo);
    xmlNode* info = p_RootOf(infoDoc, "the merge information");
    if (!b_IsElement(info, "mergeInfo")) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument,
                             "the merge information is not a <mergeInfo> element");
    }
    std::set<std::string> single;
    for (xmlNode* name : co_Elements(info)) {
        if (b_IsElement(name, "single")) {
            single.insert(co_ToUtf8(co_NodeText(name)));
        }
    }

    CQ_XmlDocPtr mergedDoc = co_ParseXml(pendingEntry);
    xmlNode* merged = p_RootOf(mergedDoc, "the pending entry");
    CQ_XmlDocPtr laterDoc = co_ParseXml(laterEntry);
    xmlNode* later = p_RootOf(laterDoc, "the entry to merge");

    // Taken before the loop as a fixed anchor. Inserting fields A and then B before it gives A, B,
    // language group, which keeps the later entry's order.
    xmlNode* firstLanguage = p_Child(merged, "languageGrp");
    for (xmlNode* child : co_Elements(later)) {
        if (single.count(co_Name(child)) != 0) {
            continue;
        }
        if (b_IsElement(child, "languageGrp")) {
            std::u16string language = co_LanguageOf(child);
            xmlNode* target = nullptr;
            // Groups appended in earlier rounds are searched as well, so a language that occurs
            // twice in the later entry still gets one group.
            for (xmlNode* group : co_Elements(merged)) {
                if (b_IsElement(group, "languageGrp") && co_LanguageOf(group) == language) {
                    target = group;
                    break;
                }
            }
            if (target != nullptr) {
                v_MergeLanguageGroup(target, child);
            } else {
                xmlAddChild(merged, p_Import(child, mergedDoc.get()));
            }
        } else if (firstLanguage != nullptr) {
            // Concept-level fields stay ahead of the language groups, the later reading's
            // after the earlier reading's.
            xmlAddPrevSibling(firstLanguage, p_Import(child, mergedDoc.get()));
        } else {
            xmlAddChild(merged, p_Import(child, mergedDoc.get()));
        }
    }
    return co_SerializeNode(merged);
}

}  // namespace lxproduct
