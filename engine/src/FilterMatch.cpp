// The definition's filter, evaluated by a kernel object of its own.
#include <engine/CQ_FilterMatch.h>

#include "DomDocuments.h"
#include "TagNames.h"

namespace {

constexpr long snc_NoFilter = -1;

}  // namespace

CQ_FilterMatch::~CQ_FilterMatch() {
    v_Release();
}

// Runs its setup once: after a success, later calls return at once, even with another filter or
// other languages. b_Match uses the kernel object without a check, so a call with a real filter id
// must have succeeded first.
void CQ_FilterMatch::v_Init(ILxTermbasePtr xoTermbase, const _bstr_t& bstrTermbaseName,
                            long nFilterId, const CQ_UString& coSourceLang,
                            const CQ_UString& coTargetLang, BOOL bSortedCustom) {
    if (!m_bNeedInit || nFilterId == snc_NoFilter) {
        return;
    }
    // Drops the kernel object an earlier attempt may have left when it threw halfway.
    v_Release();
    HRESULT hr = m_xoKernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>(), nullptr, CLSCTX_ALL);
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }
    m_xoKernel->SetTermbase(xoTermbase->GetTermbaseInfo(bstrTermbaseName));
    const _bstr_t bstrDefinition = xoTermbase->GetFilter(bstrTermbaseName, nFilterId);
    const _bstr_t bstrSource = engine_dom::bstr_FromString(coSourceLang);
    const _bstr_t bstrTarget = engine_dom::bstr_FromString(coTargetLang);
    if (bSortedCustom) {
        m_xoKernel->InitSortedFilter(bstrDefinition, bstrSource, bstrTarget);
    } else {
        m_xoKernel->InitFilter(bstrDefinition, bstrSource, bstrTarget);
    }
    // Set only after the filter is loaded, so that an exception above leaves the flag standing and
    // the next call starts over.
    m_bNeedInit = FALSE;
}

BOOL CQ_FilterMatch::b_Match(const CQ_UString& coEntryXml) {
    // The kernel object evaluates filters on the short element names.
    const _bstr_t bstrShort = co_ShortenTagNames(engine_dom::bstr_FromString(coEntryXml));
    return m_xoKernel->MatchFilter(bstrShort) == VARIANT_TRUE ? TRUE : FALSE;
}

void CQ_FilterMatch::v_Release() {
    if (m_xoKernel) {
        m_xoKernel.Release();
    }
}
