#pragma once
// Merges two homonym entries into one entry that reads as one dictionary article.
//
// The merge information (the termbase's answer to GetMergeInfo) names the concept-level
// elements that identify an entry, <mergeInfo><single>concept</single>...</mergeInfo>: the
// merged entry keeps these of the earlier reading only. The merged entry is the earlier
// (pending) reading, followed at concept level by the later reading's other concept-level
// fields, and with each of the later reading's language groups merged into the pending entry's
// group of the same language (or appended when the pending entry has none): its term groups
// and fields follow the pending group's, and a term group whose term is already there (the
// head term) gives its fields to that term group instead of repeating the term. So no language
// group appears twice and the head term stands once.

#include <lxproduct/store/CQ_XmlText.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lxproduct {

// The merge information that a termbase hands out.
std::u16string co_MakeMergeInfo();

// A homonym group kept as one document: each later reading is merged into it as into the
// group's text, with the language groups and the term groups by their term's text looked up in
// tables, so that a group of n readings costs n merges of one reading each, not n merges of the
// whole group.
class CQ_ConceptGroup {
public:
    // The group begins with the pending entry. Raises CQ_KernelError for text that is not XML.
    explicit CQ_ConceptGroup(std::u16string_view pendingEntry);
    CQ_ConceptGroup(const CQ_ConceptGroup&) = delete;
    CQ_ConceptGroup& operator=(const CQ_ConceptGroup&) = delete;

    // Raises CQ_KernelError for an entry or merge information that is not XML; the group is
    // then as it was.
    void v_Merge(std::u16string_view mergeInfo, std::u16string_view laterEntry);
    std::u16string co_Xml() const;

    // The same with the merge information's single elements already read.
    void v_Merge(const std::set<std::string>& single, std::u16string_view laterEntry);

private:
    void v_Learn(xmlNode* child);
    void v_LearnTermGroup(xmlNode* languageGroup, xmlNode* termGroup);
    void v_MergeLanguageGroup(xmlNode* target, xmlNode* source);

    CQ_XmlDocPtr m_pDoc;
    xmlNode* m_pRoot;
    // The merge information last given, and its single elements: every reading of a group
    // comes with the same.
    std::u16string m_coMergeInfo;
    std::optional<std::set<std::string>> m_oSingle;
    xmlNode* m_pFirstLanguageGroup = nullptr;
    // The first language group of each language, and in each language group the first term
    // group of each term.
    std::map<std::u16string, xmlNode*> m_coLanguageGroups;
    std::unordered_map<xmlNode*, std::map<std::u16string, xmlNode*>> m_coTermGroups;
};

// The concept-level elements that the merge information names, which a merge keeps of the
// earlier reading only. Raises CQ_KernelError for merge information that is not XML.
std::set<std::string> co_SingleElements(std::u16string_view mergeInfo);

// The pending entry with the later reading merged in. Raises CQ_KernelError (invalid argument)
// for an entry or merge information that is not XML.
std::u16string co_MergeConcepts(std::u16string_view mergeInfo, std::u16string_view laterEntry,
                                std::u16string_view pendingEntry);

}  // namespace lxproduct
