#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <definition/CQ_ExportData.h>

#include "EngineTestSupport.h"

namespace typeset_test {

using Filters = std::vector<std::tuple<int, std::string, std::string>>;

// A termbase source (the indexes and entry classes of engine_test::co_TermbaseSource) whose
// entries are the given concept groups, written as they stand.
std::string co_Source(const std::vector<std::string>& conceptGroups, const Filters& filters = {});

// A concept group with an English language group of the terms and, behind the term groups,
// the raw XML languageExtra; conceptExtra stands at concept level.
std::string co_Concept(long number, const std::vector<std::string>& englishTerms,
                       const std::string& conceptExtra = "", const std::string& languageExtra = "");

// A custom export (290) sorted by the English index whose text stylesheet writes each entry
// as its XML, so the export file (dict.xml, markup mode) is the articles back to back.
void v_SortedCustomExport(CQ_ExportData& data, const engine_test::TempFolder& folder);
// The same with a text stylesheet that writes every term of the entry and ";" (dict.txt).
void v_TermListExport(CQ_ExportData& data, const engine_test::TempFolder& folder);

// The articles of an export file written as XML: each "<conceptGrp ...>...</conceptGrp>".
std::vector<std::string> co_Articles(const std::string& text);
// The XML of each child of the English language group of an article, in order.
std::vector<std::string> co_EnglishChildren(const std::string& article);

// The log lines that say an entry was left out by the filter: the entry numbers, in order.
std::vector<long> co_OmittedByFilter(const std::vector<std::string>& logLines);

// The numbers of the entry identifiers "E<number>" that stand as an element's text (behind a
// reading number or not) in an article, in order.
std::vector<long> co_EntryIds(const std::string& article);

// While it lives, the kernel class is served by the recording module: every kernel object made
// in that time records its calls as "<object number>:<operation>", in call order; the texts
// given to MatchFilter and MergeConcept follow the operation, each behind a tab.
class SpyKernel {
public:
    SpyKernel();
    ~SpyKernel();
    SpyKernel(const SpyKernel&) = delete;
    SpyKernel& operator=(const SpyKernel&) = delete;

    std::vector<std::string> Calls() const;
    // The calls without their texts.
    std::vector<std::string> Operations() const;

private:
    std::optional<std::u16string> m_oldServer;
    void* m_pModule = nullptr;
};

}  // namespace typeset_test
