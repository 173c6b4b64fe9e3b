#pragma once
// One homonym group of the kernel object (LXC::ILxConceptGroup): the group's document, merged
// into reading by reading. Used by one caller at a time, as a run's pending entry is.

#include "CQ_ObjectSupport.h"

#include <lxproduct/ILxConceptGroups.h>
#include <lxproduct/kernel/CQ_ConceptMerge.h>

#include <memory>
#include <span>

namespace lxproduct {

class CQ_ConceptGroupObject : public lxcom::ObjectRoot,
                              public LXC::ILxConceptGroup,
                              public lxcom::SupportErrorInfoImpl<LXC::ILxConceptGroup> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map();
    static lxcom::LockCount* lock_count() { return &rco_ModuleLocks(); }

    // The group begins with the pending entry. Raises CQ_KernelError.
    void v_Begin(std::u16string_view pendingEntry);

    HRESULT raw_MergeConcept(BSTR mergeInfo, BSTR entryXml) override;
    HRESULT raw_GetXml(BSTR* mergedEntryXml) override;

private:
    std::unique_ptr<CQ_ConceptGroup> m_pGroup;
};

}  // namespace lxproduct
