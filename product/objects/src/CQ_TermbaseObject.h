#pragma once
// The termbase object (class LxTermbase): one termbase file, opened through ILxTermbaseFile and
// read through ILxTermbase. It is thread-safe: the store serialises its connection, and the
// object's own state is the open store alone, swapped under a lock.

#include "CQ_ObjectSupport.h"

#include <lxcom/dispatch.h>
#include <lxproduct/ILxTermbase.h>

#include <memory>
#include <mutex>
#include <span>

namespace lxproduct {

class CQ_TermbaseStore;

class CQ_TermbaseObject : public lxcom::ObjectRoot,
                          public lxcom::DispatchImpl<CQ_TermbaseObject, ILxTermbase>,
                          public ILxTermbaseFile,
                          public lxcom::SupportErrorInfoImpl<ILxTermbase, ILxTermbaseFile> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map();
    static std::span<const lxcom::DispatchMember<CQ_TermbaseObject>> dispatch_members() {
        return {};
    }
    static lxcom::LockCount* lock_count() { return &rco_ModuleLocks(); }

    // ILxTermbaseFile
    HRESULT raw_Open(BSTR path) override;
    HRESULT raw_GetName(BSTR* termbaseName) override;

    // ILxTermbase
    HRESULT raw_GetFilterList(BSTR name, short kind, short flags, BSTR* list) override;
    HRESULT raw_GetFilter(BSTR name, long filterId, BSTR* definition) override;
    HRESULT raw_GetMergeInfo(BSTR* mergeInfo) override;
    HRESULT raw_GetTermbaseName(BSTR name, BSTR* termbaseName) override;
    HRESULT raw_GetTermbaseInfo(BSTR name, BSTR* bindingText) override;
    HRESULT raw_GetEntry(BSTR name, long entryId, short languages, short flags,
                         BSTR* entryXml) override;
    HRESULT raw_GetIndexHits(BSTR name, BSTR indexName, BSTR startTerm, long lastConceptId,
                             long mode, long maxHits, BSTR* hits) override;
    HRESULT raw_GetEntryIds(BSTR name, long afterId, long maxIds, long* returned,
                            BSTR* ids) override;
    HRESULT raw_GetEntryCount(BSTR name, long* count) override;
    HRESULT raw_GetEntryClassList(BSTR name, BSTR* list) override;
    HRESULT raw_GetIndexTermCount(BSTR name, BSTR indexName, long* count) override;

private:
    // The open store for a call naming the termbase; raises CQ_KernelError otherwise.
    std::shared_ptr<CQ_TermbaseStore> pco_Store(BSTR name);

    std::mutex m_mutex;
    std::shared_ptr<CQ_TermbaseStore> m_pStore;
};

}  // namespace lxproduct
