#include "CQ_KernelObject.h"

#include "CQ_ConceptGroupObject.h"

#include <lxproduct/ILxTermbase.h>
#include <lxproduct/kernel/CQ_ConceptMerge.h>
#include <lxproduct/kernel/CQ_FilterCondition.h>
#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/kernel/CQ_MediaExport.h>
#include <lxproduct/kernel/CQ_StylesheetMaker.h>
#include <lxproduct/kernel/CQ_TermbaseAnswers.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <utility>

namespace lxproduct {

namespace {

using et_Kind = CQ_KernelError::et_Kind;

// The fields of every level of a termbase definition with the element each is stored in (the
// field's "type"). A definition that does not parse gives none.
void v_ReadFieldElements(const std::u16string& definition, CQ_FieldElements& elements) {
    CQ_XmlDocPtr doc = co_ParseXml(definition);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        return;
    }
    // Every child element of the root counts as a level, whatever its name; only its direct
    // children are looked at for fields.
    for (xmlNode* level = p_FirstElement(root); level != nullptr; level = p_NextElement(level)) {
        for (xmlNode* field = p_FirstElement(level); field != nullptr;
             field = p_NextElement(field)) {
            if (b_IsElement(field, "field")) {
                // emplace keeps the first entry, so if two levels both define a field of the same
                // name, the type met first in document order wins.
                elements.emplace(co_Attribute(field, "name"), co_Attribute(field, "type"));
            }
        }
    }
}

}  // namespace

std::span<const lxcom::InterfaceEntry> CQ_KernelObject::interface_map() {
    static const lxcom::InterfaceEntry map[] = {
        lxcom::interface_entry<CQ_KernelObject, LXC::ILxCommon>(),
        lxcom::interface_entry<CQ_KernelObject, IDispatch, LXC::ILxCommon>(),
        lxcom::interface_entry<CQ_KernelObject, LXC::ILxConceptGroups>(),
        lxcom::interface_entry<CQ_KernelObject, ISupportErrorInfo>(),
    };
    return map;
}

// Returns a counted reference, so the caller's store outlives a rebinding by another thread. It
// takes m_mutex itself and must not be called with the lock held, since std::mutex is not
// recursive.
std::shared_ptr<CQ_TermbaseStore> CQ_KernelObject::pco_Store() {
    std::lock_guard lock(m_mutex);
    if (m_pStore == nullptr) {
        throw CQ_KernelError(et_Kind::ec_NotReady,
                             "the kernel object is not bound to a termbase (SetTermbase)");
    }
    return m_pStore;
}

HRESULT CQ_KernelObject::raw_SetTermbase(BSTR bindingText) {
    return hr_CallGuarded("SetTermbase", [&] {
        // All three objects are made before any member changes, so an exception here leaves the
        // previous binding intact.
        auto store = std::make_shared<CQ_TermbaseStore>(co_ToUtf8(co_Text(bindingText)));
        auto fields = std::make_shared<CQ_FieldElements>();
        // The lambda copies both pointers, so the thread keeps its store and map alive even after
        // the members are replaced. The map is written without the lock; readers have to wait for
        // the thread first.
        auto readAhead = std::make_shared<lxcom::HandleThread>(
            [store, fields] { v_ReadFieldElements(store->co_GetDefinition(), *fields); });
        std::shared_ptr<lxcom::HandleThread> previous;
        {
            // The three members change under one lock, so a reader never pairs the map of one
            // binding with the thread of another.
            std::lock_guard lock(m_mutex);
            m_pStore = std::move(store);
            m_pFieldElements = std::move(fields);
            previous = std::exchange(m_pReadAhead, std::move(readAhead));
        }
        return S_OK;  // a previous binding's thread is waited for here, outside the lock
    });
}

HRESULT CQ_KernelObject::raw_GetIndexList(BSTR* list) {
    return hr_CallGuarded("GetIndexList", [&] {
        return hr_PutText(list, co_IndexListXml(pco_Store()->co_GetIndexes()));
    });
}

HRESULT CQ_KernelObject::raw_GetLocale(BSTR languageName, BSTR* locale) {
    return hr_CallGuarded("GetLocale", [&] {
        // A name that is no index (a placeholder, a logical field) has no locale: empty.
        const CQ_IndexInfo* index = pco_Store()->pco_FindIndex(co_Text(languageName));
        return hr_PutText(locale, index != nullptr ? index->co_Locale : std::u16string());
    });
}

HRESULT CQ_KernelObject::raw_GetStylesheet(BSTR fieldTreeXml, long mode, BSTR* stylesheet) {
    return hr_CallGuarded("GetStylesheet", [&] {
        std::shared_ptr<lxcom::HandleThread> readAhead;
        std::shared_ptr<CQ_FieldElements> fields;
        {
            // Both pointers are copied under the same lock, so the thread waited for below is the
            // one that fills this map. Waiting happens after the lock is released, which lets
            // other calls proceed during a long read.
            std::lock_guard lock(m_mutex);
            readAhead = m_pReadAhead;
            fields = m_pFieldElements;
        }
        if (readAhead != nullptr) {
            readAhead->wait();
        }
        // Without a termbase every field is a descriptive field ("descrip").
        auto fieldElement = [&fields](std::u16string_view name) {
            if (fields == nullptr) {
                return std::u16string();
            }
            // The map's std::less<> comparator allows the lookup by string view without building a
            // temporary string. An unknown name gives an empty element name, the same answer as
            // having no termbase.
            const auto it = fields->find(name);
            return it == fields->end() ? std::u16string() : it->second;
        };
        return hr_PutText(stylesheet, co_MakeStylesheet(co_Text(fieldTreeXml),
                                                        static_cast<int>(mode), fieldElement));
    });
}

HRESULT CQ_KernelObject::hr_SetFilter(const char* operation, BSTR definition, BSTR sourceLanguage,
                                      BSTR targetLanguage) {
    return hr_CallGuarded(operation, [&] {
        // The condition is built before the lock is taken; if its construction throws, the filter
        // set earlier stays in force.
        auto filter = std::make_shared<CQ_FilterCondition>(
            co_Text(definition), co_Text(sourceLanguage), co_Text(targetLanguage));
        std::lock_guard lock(m_mutex);
        m_pFilter = std::move(filter);
        return S_OK;
    });
}

// Shares one filter slot with raw_InitSortedFilter, so whichever of the two ran last decides what
// raw_MatchFilter tests.
HRESULT CQ_KernelObject::raw_InitFilter(BSTR definition, BSTR sourceLanguage, BSTR targetLanguage) {
    return hr_SetFilter("InitFilter", definition, sourceLanguage, targetLanguage);
}

// Index-sorted runs hand in each hit's entry with the hit's term group first in its language
// group; the condition is the same, so termGrp[1] names the hit's term there.
HRESULT CQ_KernelObject::raw_InitSortedFilter(BSTR definition, BSTR sourceLanguage,
                                              BSTR targetLanguage) {
    return hr_SetFilter("InitSortedFilter", definition, sourceLanguage, targetLanguage);
}

HRESULT CQ_KernelObject::raw_MatchFilter(BSTR shortEntryXml, VARIANT_BOOL* matches) {
    return hr_CallGuarded("MatchFilter", [&] {
        if (matches == nullptr) {
            return E_POINTER;
        }
        std::shared_ptr<CQ_FilterCondition> filter;
        {
            // Only the pointer is copied under the lock. The match runs outside it on this
            // reference, so another thread can install a new filter meanwhile without affecting
            // this call.
            std::lock_guard lock(m_mutex);
            filter = m_pFilter;
        }
        if (filter == nullptr) {
            throw CQ_KernelError(et_Kind::ec_NotReady,
                                 "no filter is set up (InitFilter or InitSortedFilter)");
        }
        *matches = filter->b_Matches(co_Text(shortEntryXml)) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CQ_KernelObject::raw_GetThreadHandle(long* handle) {
    if (handle == nullptr) {
        return E_POINTER;
    }
    // The lock keeps m_pReadAhead from being replaced between the null test and the handle read.
    // HandleToLong narrows to 32 bits, which suffices because Windows handles carry only 32
    // significant bits.
    std::lock_guard lock(m_mutex);
    // 0 before the object is bound: there is no thread to wait for then.
    *handle = m_pReadAhead != nullptr ? HandleToLong(m_pReadAhead->handle()) : 0;
    return S_OK;
}

// An existing binding takes precedence: termbase and name are then ignored. On an unbound object
// the call binds it as a side effect, and that binding remains for later calls.
HRESULT CQ_KernelObject::raw_ExportMultimedia(BSTR entryXml, BSTR mediaFolder, IUnknown* termbase,
                                              BSTR name, BSTR* exportedEntryXml) {
    return hr_CallGuarded("ExportMultimedia", [&] {
        std::shared_ptr<CQ_TermbaseStore> store;
        {
            std::lock_guard lock(m_mutex);
            store = m_pStore;
        }
        // Not bound yet: the termbase handed in says which file holds the media.
        if (store == nullptr && termbase != nullptr) {
            ILxTermbasePtr source(termbase);
            if (source) {
                // This goes through the full SetTermbase, which also starts the read-ahead. It
                // needs m_mutex to be free, hence the short lock scope above. A failure code is
                // passed on before any media is exported.
                HRESULT hr = raw_SetTermbase(source->GetTermbaseInfo(name));
                if (FAILED(hr)) {
                    return hr;
                }
                store = pco_Store();
            }
        }
        // Reached with a null store when no termbase was given or it did not yield an ILxTermbase
        // pointer. pco_Store then throws the not-ready error, unless another thread has bound the
        // object in the meantime.
        if (store == nullptr) {
            store = pco_Store();
        }
        return hr_PutText(exportedEntryXml,
                          co_ExportMedia(co_Text(entryXml), co_Text(mediaFolder), *store));
    });
}

// Works purely on its three text arguments, so it needs neither a bound termbase nor the lock.
HRESULT CQ_KernelObject::raw_MergeConcept(BSTR mergeInfo, BSTR entryXml, BSTR pendingEntryXml,
                                          BSTR* mergedEntryXml) {
    return hr_CallGuarded("MergeConcept", [&] {
        return hr_PutText(mergedEntryXml, co_MergeConcepts(co_Text(mergeInfo), co_Text(entryXml),
                                                           co_Text(pendingEntryXml)));
    });
}

HRESULT CQ_KernelObject::raw_BeginConceptGroup(BSTR pendingEntryXml, LXC::ILxConceptGroup** group) {
    return hr_CallGuarded("BeginConceptGroup", [&] {
        if (group == nullptr) {
            return E_POINTER;
        }
        *group = nullptr;
        lxcom::Object<CQ_ConceptGroupObject>* object = nullptr;
        HRESULT hr = lxcom::Object<CQ_ConceptGroupObject>::create_instance(&object);
        if (FAILED(hr)) {
            return hr;
        }
        LXC::ILxConceptGroupPtr held(static_cast<LXC::ILxConceptGroup*>(object), false);
        object->v_Begin(co_Text(pendingEntryXml));
        *group = held.Detach();
        return S_OK;
    });
}

}  // namespace lxproduct
