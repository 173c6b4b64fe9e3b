/*
 * Answers termbase queries as BSTR texts and counts from the store that Open put in place. A query
 * that names the termbase first gets its store from pco_Store, then checks its arguments, reads,
 * and passes the result to hr_PutText. Refusals are thrown and become failure codes in
 * hr_CallGuarded, whereas a null out pointer is returned as E_POINTER without a message. Open may
 * run beside other calls, because each call works on its own reference to the store.
 */
#include "CQ_TermbaseObject.h"

#include <lxproduct/kernel/CQ_ConceptMerge.h>
#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/kernel/CQ_TermbaseAnswers.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_TextConversion.h>

namespace lxproduct {

namespace {

using et_Kind = CQ_KernelError::et_Kind;

// Ends the call with E_INVALIDARG and the message. Because it never returns, callers may use a
// pointer or optional right after the check that refuses its empty case.
[[noreturn]] void v_Refuse(const std::string& message) {
    throw CQ_KernelError(et_Kind::ec_InvalidArgument, message);
}

// Values passed for batch sizes are kept to what one answer may reasonably hold.
constexpr long g_nMaxBatch = 100000;

}  // namespace

std::span<const lxcom::InterfaceEntry> CQ_TermbaseObject::interface_map() {
    static const lxcom::InterfaceEntry map[] = {
        lxcom::interface_entry<CQ_TermbaseObject, ILxTermbase>(),
        lxcom::interface_entry<CQ_TermbaseObject, IDispatch, ILxTermbase>(),
        lxcom::interface_entry<CQ_TermbaseObject, ILxTermbaseFile>(),
        lxcom::interface_entry<CQ_TermbaseObject, ISupportErrorInfo>(),
    };
    return map;
}

// The lock covers just the copy of the pointer; the returned reference then keeps the store alive
// even if Open replaces it during the call. Having no store is reported before a wrong name, as
// E_UNEXPECTED and E_INVALIDARG respectively. The name must match exactly, and a null BSTR counts
// as an empty name.
std::shared_ptr<CQ_TermbaseStore> CQ_TermbaseObject::pco_Store(BSTR name) {
    std::shared_ptr<CQ_TermbaseStore> store;
    {
        std::lock_guard lock(m_mutex);
        store = m_pStore;
    }
    if (store == nullptr) {
        throw CQ_KernelError(et_Kind::ec_NotReady, "no termbase is open");
    }
    if (co_Text(name) != store->co_GetName()) {
        v_Refuse("'" + co_ToUtf8(co_Text(name)) + "' is not the name of this termbase ('" +
                 co_ToUtf8(store->co_GetName()) + "')");
    }
    return store;
}

HRESULT CQ_TermbaseObject::raw_Open(BSTR path) {
    return hr_CallGuarded("Open", [&] {
        // Opening happens outside the lock, so other calls go on with the old store meanwhile, and
        // a file that fails to open leaves that store in place.
        auto store = std::make_shared<CQ_TermbaseStore>(co_ToUtf8(co_Text(path)));
        std::lock_guard lock(m_mutex);
        m_pStore = std::move(store);
        return S_OK;
    });
}

// Takes no name to check, so a client can learn here the name that the other queries demand.
HRESULT CQ_TermbaseObject::raw_GetName(BSTR* termbaseName) {
    return hr_CallGuarded("GetName", [&] {
        std::lock_guard lock(m_mutex);
        if (m_pStore == nullptr) {
            throw CQ_KernelError(et_Kind::ec_NotReady, "no termbase is open");
        }
        return hr_PutText(termbaseName, m_pStore->co_GetName());
    });
}

HRESULT CQ_TermbaseObject::raw_GetFilterList(BSTR name, short kind, short flags, BSTR* list) {
    return hr_CallGuarded("GetFilterList", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        if (kind != 1 || flags != 0) {
            v_Refuse("the filter list is asked for with 1 and 0");
        }
        return hr_PutText(list, co_FiltersXml(store->co_GetFilters()));
    });
}

HRESULT CQ_TermbaseObject::raw_GetFilter(BSTR name, long filterId, BSTR* definition) {
    return hr_CallGuarded("GetFilter", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        // The filter belongs to the store, so the local reference has to outlive its use below.
        const CQ_FilterInfo* filter = store->pco_FindFilter(filterId);
        if (filter == nullptr) {
            v_Refuse("the termbase has no filter " + std::to_string(filterId));
        }
        return hr_PutText(definition, filter->co_Definition);
    });
}

// Needs no store, so it also works before Open.
HRESULT CQ_TermbaseObject::raw_GetMergeInfo(BSTR* mergeInfo) {
    return hr_CallGuarded("GetMergeInfo",
                          [&] { return hr_PutText(mergeInfo, co_MakeMergeInfo()); });
}

// pco_Store has already refused any other name, so a successful answer equals the name passed in.
HRESULT CQ_TermbaseObject::raw_GetTermbaseName(BSTR name, BSTR* termbaseName) {
    return hr_CallGuarded("GetTermbaseName",
                          [&] { return hr_PutText(termbaseName, pco_Store(name)->co_GetName()); });
}

HRESULT CQ_TermbaseObject::raw_GetTermbaseInfo(BSTR name, BSTR* bindingText) {
    return hr_CallGuarded("GetTermbaseInfo", [&] {
        // The path is what CQ_TermbaseDefinitionObject opens its own store with in SetTermbase.
        return hr_PutText(bindingText, co_ToUtf16(pco_Store(name)->co_GetPath()));
    });
}

HRESULT CQ_TermbaseObject::raw_GetEntry(BSTR name, long entryId, short languages, short flags,
                                        BSTR* entryXml) {
    return hr_CallGuarded("GetEntry", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        if (languages != -1 || flags != 0) {
            v_Refuse("an entry is asked for with -1 (every language) and 0");
        }
        // An unknown entry number is the caller's mistake, reported as E_INVALIDARG and not as an
        // empty text.
        std::optional<std::u16string> entry = store->co_GetEntry(entryId);
        if (!entry) {
            v_Refuse("the termbase has no entry " + std::to_string(entryId));
        }
        return hr_PutText(entryXml, *entry);
    });
}

// Pages through an index: the caller passes the term and concept id of the last hit received to
// get the next batch. Both are needed because several concepts can share a term. With hits (a, 5),
// (a, 9), (b, 1) and maxHits 2, an empty start term gives the first two, and "a" with 9 then gives
// (b, 1).
HRESULT CQ_TermbaseObject::raw_GetIndexHits(BSTR name, BSTR indexName, BSTR startTerm,
                                            long lastConceptId, long mode, long maxHits,
                                            BSTR* hits) {
    return hr_CallGuarded("GetIndexHits", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        const CQ_IndexInfo* index = store->pco_FindIndex(co_Text(indexName));
        if (index == nullptr) {
            v_Refuse("the termbase has no index '" + co_ToUtf8(co_Text(indexName)) + "'");
        }
        if (mode != 2) {
            v_Refuse("index hits are asked for with 2 (the hits after the position)");
        }
        // Both ends are allowed: 1 and 100000 pass, 0 and 100001 are refused.
        if (maxHits < 1 || maxHits > g_nMaxBatch) {
            v_Refuse("a batch holds from 1 to " + std::to_string(g_nMaxBatch) + " hits");
        }
        return hr_PutText(hits, co_IndexHitsXml(store->co_GetIndexHits(*index, co_Text(startTerm),
                                                                       lastConceptId, maxHits)));
    });
}

// Pages by entry number, with the last id received as the next afterId. For entries 3, 7 and 12
// and maxIds 2, afterId 3 answers 7 and 12 with returned set to 2; afterId 12 answers none, with
// returned 0 and still S_OK.
HRESULT CQ_TermbaseObject::raw_GetEntryIds(BSTR name, long afterId, long maxIds, long* returned,
                                           BSTR* ids) {
    return hr_CallGuarded("GetEntryIds", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        if (maxIds < 1 || maxIds > g_nMaxBatch) {
            v_Refuse("a batch holds from 1 to " + std::to_string(g_nMaxBatch) + " entry ids");
        }
        std::vector<std::int64_t> found = store->co_GetEntryIds(afterId, maxIds);
        // The number is optional for the caller, unlike the id list, whose null pointer hr_PutText
        // answers with E_POINTER.
        if (returned != nullptr) {
            *returned = static_cast<long>(found.size());
        }
        return hr_PutText(ids, co_EntryIdsXml(found));
    });
}

HRESULT CQ_TermbaseObject::raw_GetEntryCount(BSTR name, long* count) {
    return hr_CallGuarded("GetEntryCount", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        // Checked after the name, so a wrong name is reported even when count is null.
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<long>(store->n_GetEntryCount());
        return S_OK;
    });
}

HRESULT CQ_TermbaseObject::raw_GetEntryClassList(BSTR name, BSTR* list) {
    return hr_CallGuarded("GetEntryClassList", [&] {
        return hr_PutText(list, co_EntryClassesXml(pco_Store(name)->co_GetEntryClasses()));
    });
}

HRESULT CQ_TermbaseObject::raw_GetIndexTermCount(BSTR name, BSTR indexName, long* count) {
    return hr_CallGuarded("GetIndexTermCount", [&] {
        std::shared_ptr<CQ_TermbaseStore> store = pco_Store(name);
        // The index is looked up in the same store that counts its terms, so an Open in between
        // cannot mix two termbases.
        const CQ_IndexInfo* index = store->pco_FindIndex(co_Text(indexName));
        if (index == nullptr) {
            v_Refuse("the termbase has no index '" + co_ToUtf8(co_Text(indexName)) + "'");
        }
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<long>(store->n_GetIndexTermCount(*index));
        return S_OK;
    });
}

}  // namespace lxproduct
