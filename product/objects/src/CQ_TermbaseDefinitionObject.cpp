/*
 * Keeps a copy of one termbase's definition and hands it out on request. SetTermbase must succeed
 * first; until then GetDefinition fails with E_UNEXPECTED. The mutex guards the copy and the bound
 * flag together.
 */
#include "CQ_TermbaseDefinitionObject.h"

#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_TextConversion.h>

namespace lxproduct {

std::span<const lxcom::InterfaceEntry> CQ_TermbaseDefinitionObject::interface_map() {
    static const lxcom::InterfaceEntry map[] = {
        lxcom::interface_entry<CQ_TermbaseDefinitionObject, ILxTermbaseDefinition>(),
        lxcom::interface_entry<CQ_TermbaseDefinitionObject, IDispatch, ILxTermbaseDefinition>(),
        lxcom::interface_entry<CQ_TermbaseDefinitionObject, ISupportErrorInfo>(),
    };
    return map;
}

HRESULT CQ_TermbaseDefinitionObject::raw_SetTermbase(ILxTermbase* termbase, BSTR name) {
    return hr_CallGuarded("SetTermbase", [&] {
        if (termbase == nullptr) {
            return E_POINTER;
        }
        // The termbase object answers its file path, and a second store on that file lives just
        // long enough to copy the definition. It is opened before the lock is taken, so a failed
        // open leaves an earlier binding as it was.
        CQ_TermbaseStore store(co_ToUtf8(co_Text(termbase->GetTermbaseInfo(name))));
        std::lock_guard lock(m_mutex);
        m_coDefinition = store.co_GetDefinition();
        m_bBound = true;
        return S_OK;
    });
}

HRESULT CQ_TermbaseDefinitionObject::raw_GetDefinition(BSTR* definition) {
    return hr_CallGuarded("GetDefinition", [&] {
        std::lock_guard lock(m_mutex);
        if (!m_bBound) {
            throw CQ_KernelError(CQ_KernelError::et_Kind::ec_NotReady,
                                 "the object is not bound to a termbase (SetTermbase)");
        }
        return hr_PutText(definition, m_coDefinition);
    });
}

}  // namespace lxproduct
