// Initial-letter headings of custom exports: a heading each time the first letter of the
// entries' head terms changes.
#include <engine/CQ_Kernel.h>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

#include "DomDocuments.h"
#include "TypesettingSupport.h"

namespace {

// The first character of a text as a code point: a letter outside the basic plane is two code
// units, and half of it is no letter to write. 0 for the empty text.
char32_t u_FirstCodePoint(const CQ_String& coText) {
    const char16_t uFirst = coText.u_GetAt(0);
    const char16_t uSecond = coText.u_GetAt(1);
    if (uFirst >= 0xD800 && uFirst <= 0xDBFF && uSecond >= 0xDC00 && uSecond <= 0xDFFF) {
        return 0x10000 + ((static_cast<char32_t>(uFirst) - 0xD800) << 10) + (uSecond - 0xDC00);
    }
    return uFirst;
}

}  // namespace

std::optional<CQ_UString> CQ_Kernel::o_FindInitialHeadTerm(MSXML2::IXMLDOMDocument2Ptr& xoEntry) {
    const CQ_UString coQuery =
        CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(m_coSortLang, m_coSortLocale);
    MSXML2::IXMLDOMNodePtr xoHeadTerm =
        engine_typeset::xo_Root(xoEntry)->selectSingleNode(engine_typeset::bstr_Query(coQuery));
    if (!xoHeadTerm) {
        return std::nullopt;  // no term in the sort language: no heading, the last one stands
    }
    return engine_dom::co_FromBstr(xoHeadTerm->Gettext());
}

void CQ_Kernel::v_WriteInitialOf(CQ_UString coHeadTerm) {
    CQ_UString coBefore = m_pExportData->co_GetBeforeInitial();
    CQ_UString coAfter = m_pExportData->co_GetAfterInitial();
    CQ_Util::sv_AnalyzeString(coBefore);
    CQ_Util::sv_AnalyzeString(coAfter);

    coHeadTerm.vv_ToUpper();
    const char32_t uInitial = u_FirstCodePoint(coHeadTerm);
    if (uInitial == 0 || uInitial == m_uLastInitial) {
        return;  // an empty term has no letter to head
    }
    m_uLastInitial = uInitial;
    CQ_UString coHeading;
    coHeading.v_Format(u"%c", uInitial);
    v_WriteText(coBefore);
    v_WriteText(coHeading);
    v_WriteText(coAfter);
}
