#include "CQ_ConceptGroupObject.h"

namespace lxproduct {

std::span<const lxcom::InterfaceEntry> CQ_ConceptGroupObject::interface_map() {
    static const lxcom::InterfaceEntry map[] = {
        lxcom::interface_entry<CQ_ConceptGroupObject, LXC::ILxConceptGroup>(),
        lxcom::interface_entry<CQ_ConceptGroupObject, ISupportErrorInfo>(),
    };
    return map;
}

void CQ_ConceptGroupObject::v_Begin(std::u16string_view pendingEntry) {
    m_pGroup = std::make_unique<CQ_ConceptGroup>(pendingEntry);
}

HRESULT CQ_ConceptGroupObject::raw_MergeConcept(BSTR mergeInfo, BSTR entryXml) {
    return hr_CallGuarded("MergeConcept", [&] {
        m_pGroup->v_Merge(co_Text(mergeInfo), co_Text(entryXml));
        return S_OK;
    });
}

HRESULT CQ_ConceptGroupObject::raw_GetXml(BSTR* mergedEntryXml) {
    return hr_CallGuarded("GetXml", [&] { return hr_PutText(mergedEntryXml, m_pGroup->co_Xml()); });
}

}  // namespace lxproduct
