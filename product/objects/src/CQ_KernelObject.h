#pragma once
// The kernel object (class LXC::LxCommon): bound to a termbase by SetTermbase with the text that
// ILxTermbase::GetTermbaseInfo answers (the termbase file's path), it answers the index list and
// locales, holds one filter at a time, merges homonym entries, exports media files and makes
// stylesheets from field trees. Binding starts a background thread that reads the termbase
// definition's fields ahead; GetThreadHandle answers its handle, which any module can wait for.
// Calls may come from any thread: the bound store, the fields and the filter are swapped under a
// lock and are themselves safe to use from several threads.

#include "CQ_ObjectSupport.h"

#include <lxcom/dispatch.h>
#include <lxproduct/ILxCommon.h>
#include <lxproduct/ILxConceptGroups.h>

#include <lxcom/thread_handle.h>

#include <map>
#include <memory>
#include <mutex>
#include <span>

namespace lxproduct {

class CQ_FilterCondition;
class CQ_TermbaseStore;

// The element of each descriptive field of the termbase definition, by the field's name.
using CQ_FieldElements = std::map<std::u16string, std::u16string, std::less<>>;

class CQ_KernelObject : public lxcom::ObjectRoot,
                        public lxcom::DispatchImpl<CQ_KernelObject, LXC::ILxCommon>,
                        public LXC::ILxConceptGroups,
                        public lxcom::SupportErrorInfoImpl<LXC::ILxCommon> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map();
    static std::span<const lxcom::DispatchMember<CQ_KernelObject>> dispatch_members() { return {}; }
    static lxcom::LockCount* lock_count() { return &rco_ModuleLocks(); }

    HRESULT raw_SetTermbase(BSTR bindingText) override;
    HRESULT raw_GetIndexList(BSTR* list) override;
    HRESULT raw_GetLocale(BSTR languageName, BSTR* locale) override;
    HRESULT raw_GetStylesheet(BSTR fieldTreeXml, long mode, BSTR* stylesheet) override;
    HRESULT raw_MatchFilter(BSTR shortEntryXml, VARIANT_BOOL* matches) override;
    HRESULT raw_InitSortedFilter(BSTR definition, BSTR sourceLanguage,
                                 BSTR targetLanguage) override;
    HRESULT raw_GetThreadHandle(long* handle) override;
    HRESULT raw_ExportMultimedia(BSTR entryXml, BSTR mediaFolder, IUnknown* termbase, BSTR name,
                                 BSTR* exportedEntryXml) override;
    HRESULT raw_MergeConcept(BSTR mergeInfo, BSTR entryXml, BSTR pendingEntryXml,
                             BSTR* mergedEntryXml) override;
    HRESULT raw_InitFilter(BSTR definition, BSTR sourceLanguage, BSTR targetLanguage) override;
    HRESULT raw_BeginConceptGroup(BSTR pendingEntryXml, LXC::ILxConceptGroup** group) override;

private:
    std::shared_ptr<CQ_TermbaseStore> pco_Store();
    HRESULT hr_SetFilter(const char* operation, BSTR definition, BSTR sourceLanguage,
                         BSTR targetLanguage);

    std::mutex m_mutex;
    std::shared_ptr<CQ_TermbaseStore> m_pStore;
    // Filled by m_pReadAhead, read only after waiting for it.
    std::shared_ptr<CQ_FieldElements> m_pFieldElements;
    std::shared_ptr<lxcom::HandleThread> m_pReadAhead;
    std::shared_ptr<CQ_FilterCondition> m_pFilter;
};

}  // namespace lxproduct
