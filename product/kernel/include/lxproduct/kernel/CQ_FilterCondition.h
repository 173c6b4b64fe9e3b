#pragma once
// A termbase filter: an XPath 1.0 condition on an entry in its long element names, evaluated
// with the entry's conceptGrp as the context node and the variables $source and $target bound
// to the run's source and target languages. Entries arrive in the short element names of the
// export's filter form and are read back into the long names before the condition is tested, so
// the answer is the condition's answer on the entry itself. Any thread may test entries.

#include <libxml/xpath.h>

#include <mutex>
#include <string>
#include <string_view>

namespace lxproduct {

class CQ_FilterCondition {
public:
    // Raises CQ_KernelError (invalid argument) for a definition that is no valid condition.
    CQ_FilterCondition(std::u16string_view definition, std::u16string_view sourceLanguage,
                       std::u16string_view targetLanguage);
    ~CQ_FilterCondition();
    CQ_FilterCondition(const CQ_FilterCondition&) = delete;
    CQ_FilterCondition& operator=(const CQ_FilterCondition&) = delete;

    // Raises CQ_KernelError (invalid argument) for text that is no entry.
    bool b_Matches(std::u16string_view shortEntryXml);

private:
    bool b_Evaluate(xmlDoc* entry);

    std::string m_coDefinition;
    std::string m_coSource;
    std::string m_coTarget;
    xmlXPathCompExpr* m_pCompiled = nullptr;
    std::mutex m_mutex;
};

}  // namespace lxproduct
