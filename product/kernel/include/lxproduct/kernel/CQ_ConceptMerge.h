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

#include <string>
#include <string_view>

namespace lxproduct {

// The merge information that a termbase hands out.
std::u16string co_MakeMergeInfo();

// Raises CQ_KernelError (invalid argument) for an entry or merge information that is not XML.
std::u16string co_MergeConcepts(std::u16string_view mergeInfo, std::u16string_view laterEntry,
                                std::u16string_view pendingEntry);

}  // namespace lxproduct
