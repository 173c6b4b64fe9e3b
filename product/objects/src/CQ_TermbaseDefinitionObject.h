#pragma once
// The termbase-definition object (class LxTermbaseDefinition): bound to a termbase object and
// its name, it answers the termbase definition that the import made (indexes, entry classes and
// the descriptive fields at concept, language and term level).

#include "CQ_ObjectSupport.h"

#include <lxcom/dispatch.h>
#include <lxproduct/ILxTermbaseDefinition.h>

#include <mutex>
#include <span>
#include <string>

namespace lxproduct {

class CQ_TermbaseDefinitionObject
    : public lxcom::ObjectRoot,
      public lxcom::DispatchImpl<CQ_TermbaseDefinitionObject, ILxTermbaseDefinition>,
      public lxcom::SupportErrorInfoImpl<ILxTermbaseDefinition> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map();
    static std::span<const lxcom::DispatchMember<CQ_TermbaseDefinitionObject>> dispatch_members() {
        return {};
    }
    static lxcom::LockCount* lock_count() { return &rco_ModuleLocks(); }

    HRESULT raw_GetDefinition(BSTR* definition) override;
    HRESULT raw_SetTermbase(ILxTermbase* termbase, BSTR name) override;

private:
    std::mutex m_mutex;
    bool m_bBound = false;
    std::u16string m_coDefinition;
};

}  // namespace lxproduct
