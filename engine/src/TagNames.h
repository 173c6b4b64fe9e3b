#pragma once

#include <basis/CQ_CompList.h>
#include <lxcom/com.h>

// Translation of the entry format's element names between their long form ("conceptGrp") and
// the short form ("cG") on which the kernel object evaluates filters.
//
// The two name tables hold 13 entries each: entry 0 is the empty name, entries 1 to 12 the
// names of the element indexes 0 to 11, so entry i + 1 of one table names the same element as
// entry i + 1 of the other.
inline constexpr int gnc_NameTableEntries = 13;
extern const char16_t* const g_apszLongNames[gnc_NameTableEntries];
extern const char16_t* const g_apszShortNames[gnc_NameTableEntries];

// The dictionaries from a long, respectively a short, name to its element index; built once on
// first use (also when several threads ask at the same moment) and then only searched.
const CQ_CompList* pco_GetLongNameList();
const CQ_CompList* pco_GetShortNameList();

// Creates *ppList and adds the table's entries 1 to nEntries - 1 with the indexes 0 to
// nEntries - 2; entry 0 is not added.
void v_BuildNameList(CQ_CompList** ppList, const char16_t* const* apszNames, int nEntries);

// Every "<" or "</" starts a tag; the name behind it, up to the first of "> /\t\r\n", is looked
// up in the dictionary and replaced by the table's name of its index. Everything else is
// copied as it stands.
_bstr_t co_ReplaceTagNames(const _bstr_t& bstrText, const CQ_CompList* pList,
                           const char16_t* const* apszReplacements);
_bstr_t co_ShortenTagNames(const _bstr_t& bstrXml);
_bstr_t co_ExpandTagNames(const _bstr_t& bstrXml);

// The step names of an XPath expression from long to short. The first step of a relative path
// stays as it is; a name compared directly with a quoted literal (term='x') stays long; quoted
// literals are never rewritten.
_bstr_t co_ShortenXPath(const _bstr_t& bstrXPath);

// Deletes the dictionaries when the module is unloaded.
class CQ_CompListGuard {
public:
    CQ_CompListGuard() = default;
    ~CQ_CompListGuard();
    CQ_CompListGuard(const CQ_CompListGuard&) = delete;
    CQ_CompListGuard& operator=(const CQ_CompListGuard&) = delete;
};
