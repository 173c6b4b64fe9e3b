#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>

// A termbase object that passes every call on to a real one, records the batch requests and
// can be told to fail or to answer differently, so tests see what the engine asks and how it
// copes with a termbase that fails.
class SpyTermbase final : public ILxTermbase {
public:
    explicit SpyTermbase(ILxTermbase* pReal) : m_pReal(pReal) { m_pReal->AddRef(); }

    // --- what the test sets
    // GetEntry fails with E_FAIL for these entry numbers.
    std::vector<long> aFailEntries;
    // The n-th call of GetEntryIds (counting from 1) fails with E_FAIL.
    int nFailEntryIdsCall = 0;
    // Replaces the answer of GetEntryIds for the given "after" id.
    std::function<std::optional<std::u16string>(long nAfter)> fnEntryIdsAnswer;
    // Replaces the answer of GetIndexHits for the given start term.
    std::function<std::optional<std::u16string>(const std::u16string& startTerm)> fnIndexHitsAnswer;
    // Replaces the text of GetEntry for the given entry number (a damaged entry).
    std::function<std::optional<std::u16string>(long nEntry)> fnEntryAnswer;

    // --- what the test reads (after the run has ended)
    std::vector<long> EntryIdRequests() const {
        std::lock_guard lock(m_mutex);
        return m_aEntryIdRequests;
    }
    std::vector<std::u16string> IndexHitRequests() const {
        std::lock_guard lock(m_mutex);
        return m_aIndexHitRequests;
    }

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (ppv == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == lxcom::uuidof<ILxTermbase>()) {
            *ppv = static_cast<ILxTermbase*>(this);
            AddRef();
            return S_OK;
        }
        // Other interfaces (the file interface that tells the termbase's name) are the real
        // object's.
        return m_pReal->QueryInterface(iid, ppv);
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        const ULONG nRefs = --m_nRefs;
        if (nRefs == 0) {
            delete this;
        }
        return nRefs;
    }

    // IDispatch: not used by the engine.
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // ILxTermbase
    HRESULT raw_GetFilterList(BSTR name, short kind, short flags, BSTR* list) override {
        return m_pReal->raw_GetFilterList(name, kind, flags, list);
    }
    HRESULT raw_GetFilter(BSTR name, long filterId, BSTR* definition) override {
        return m_pReal->raw_GetFilter(name, filterId, definition);
    }
    HRESULT raw_GetMergeInfo(BSTR* mergeInfo) override {
        return m_pReal->raw_GetMergeInfo(mergeInfo);
    }
    HRESULT raw_GetTermbaseName(BSTR name, BSTR* termbaseName) override {
        return m_pReal->raw_GetTermbaseName(name, termbaseName);
    }
    HRESULT raw_GetTermbaseInfo(BSTR name, BSTR* bindingText) override {
        return m_pReal->raw_GetTermbaseInfo(name, bindingText);
    }
    HRESULT raw_GetEntry(BSTR name, long entryId, short languages, short flags,
                         BSTR* entryXml) override {
        for (long nFail : aFailEntries) {
            if (nFail == entryId) {
                return E_FAIL;
            }
        }
        if (fnEntryAnswer) {
            if (std::optional<std::u16string> text = fnEntryAnswer(entryId)) {
                *entryXml = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
                return S_OK;
            }
        }
        return m_pReal->raw_GetEntry(name, entryId, languages, flags, entryXml);
    }
    HRESULT raw_GetIndexHits(BSTR name, BSTR indexName, BSTR startTerm, long lastConceptId,
                             long mode, long maxHits, BSTR* hits) override {
        {
            std::lock_guard lock(m_mutex);
            m_aIndexHitRequests.emplace_back(startTerm ? startTerm : u"");
        }
        if (fnIndexHitsAnswer) {
            if (std::optional<std::u16string> answer =
                    fnIndexHitsAnswer(startTerm ? startTerm : u"")) {
                *hits = SysAllocString(answer->c_str());
                return S_OK;
            }
        }
        return m_pReal->raw_GetIndexHits(name, indexName, startTerm, lastConceptId, mode, maxHits,
                                         hits);
    }
    HRESULT raw_GetEntryIds(BSTR name, long afterId, long maxIds, long* returned,
                            BSTR* ids) override {
        int nCall = 0;
        {
            std::lock_guard lock(m_mutex);
            m_aEntryIdRequests.push_back(afterId);
            nCall = static_cast<int>(m_aEntryIdRequests.size());
        }
        if (nCall == nFailEntryIdsCall) {
            return E_FAIL;
        }
        if (fnEntryIdsAnswer) {
            if (std::optional<std::u16string> answer = fnEntryIdsAnswer(afterId)) {
                *ids = SysAllocString(answer->c_str());
                return S_OK;
            }
        }
        return m_pReal->raw_GetEntryIds(name, afterId, maxIds, returned, ids);
    }
    HRESULT raw_GetEntryCount(BSTR name, long* count) override {
        return m_pReal->raw_GetEntryCount(name, count);
    }
    HRESULT raw_GetEntryClassList(BSTR name, BSTR* list) override {
        return m_pReal->raw_GetEntryClassList(name, list);
    }
    HRESULT raw_GetIndexTermCount(BSTR name, BSTR indexName, long* count) override {
        return m_pReal->raw_GetIndexTermCount(name, indexName, count);
    }

private:
    ~SpyTermbase() { m_pReal->Release(); }

    ILxTermbase* m_pReal;
    std::atomic<ULONG> m_nRefs{1};
    mutable std::mutex m_mutex;
    std::vector<long> m_aEntryIdRequests;
    std::vector<std::u16string> m_aIndexHitRequests;
};
