#pragma once
// The XML texts with which the termbase and kernel objects answer:
//
//   entry ids     <entryIds><cid>3</cid><cid>7</cid></entryIds>
//   index hits
//   <indexHits><hits><hit><concept>7</concept><term>apple</term></hit></hits></indexHits> entry
//   classes <entryClasses><ec><id>1</id><name>General</name></ec></entryClasses> filters
//   <filters><filter ObjID="1">Fruit only</filter></filters> indexes       <indexList><ListValue
//   locale="EN-US">English</ListValue></indexList>

#include <lxproduct/store/CQ_TermbaseRecords.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lxproduct {

std::u16string co_EntryIdsXml(const std::vector<std::int64_t>& ids);
std::u16string co_IndexHitsXml(const std::vector<CQ_IndexHit>& hits);
std::u16string co_EntryClassesXml(const std::vector<CQ_EntryClassInfo>& classes);
std::u16string co_FiltersXml(const std::vector<CQ_FilterInfo>& filters);
std::u16string co_IndexListXml(const std::vector<CQ_IndexInfo>& indexes);

}  // namespace lxproduct
