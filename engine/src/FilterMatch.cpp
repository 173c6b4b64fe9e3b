// The definition's filter, evaluated by a kernel object of its own.
#include <engine/CQ_FilterMatch.h>

#include "DomDocuments.h"
#include "TagNames.h"

namespace {

// Tests entries against one stored filter: v_Init fetches the definition from the termbase and
// hands it to a kernel object together with the two languages, and b_Match then sends that object
// one entry at a time. v_Init with a filter id other than -1 therefore has to succeed before the
// first b_Match. sb_UsesVariable stands apart, scanning a condition's text without the kernel
// object.
constexpr long snc_NoFilter = -1;

// A character that continues an XPath name (a QName: its prefix, colon and local part).
bool b_IsNameCharacter(char16_t uChar) {
    return (uChar >= u'a' && uChar <= u'z') || (uChar >= u'A' && uChar <= u'Z') ||
           (uChar >= u'0' && uChar <= u'9') || uChar == u'_' || uChar == u'-' || uChar == u'.' ||
           uChar == u':' || uChar >= 0x80;
}

}  // namespace

CQ_FilterMatch::~CQ_FilterMatch() {
    v_Release();
}

void CQ_FilterMatch::v_Init(ILxTermbasePtr xoTermbase, const _bstr_t& bstrTermbaseName,
                            long nFilterId, const CQ_UString& coSourceLang,
                            const CQ_UString& coTargetLang, BOOL bSortedCustom) {
    if (!m_bNeedInit || nFilterId == snc_NoFilter) {
        return;
    }
    // An attempt that threw part way leaves its kernel object behind with the flag still set, so
    // the next call drops that object and starts afresh.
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
    m_bNeedInit = FALSE;
}

// Looks for $name outside string literals. With the name ab, "$ab = 1" matches, "$abc" does not
// because the c continues the name, and '$ab' in quotes is skipped.
BOOL CQ_FilterMatch::sb_UsesVariable(std::u16string_view svCondition, std::u16string_view svName) {
    for (std::size_t i = 0; i < svCondition.size(); ++i) {
        const char16_t uChar = svCondition[i];
        if (uChar == u'\'' || uChar == u'"') {
            const std::size_t nClose = svCondition.find(uChar, i + 1);
            if (nClose == std::u16string_view::npos) {
                // An unclosed quote turns the rest into literal text, where no reference counts.
                return FALSE;
            }
            i = nClose;
        } else if (uChar == u'$' && svCondition.substr(i + 1, svName.size()) == svName) {
            const std::size_t nAfter = i + 1 + svName.size();
            if (nAfter == svCondition.size() || !b_IsNameCharacter(svCondition[nAfter])) {
                return TRUE;
            }
        }
    }
    return FALSE;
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
