#include <basis/CQ_WinFile.h>
#include <definition/CQ_ExportData.h>

namespace {

// Every file object of the module is made with this flag value.
constexpr unsigned int nc_FileFlags = 0x4000;

}  // namespace

CQ_ExportData::CQ_ExportData()
    : m_bInitial(0),
      m_bSortLang(0),
      m_bHomonyms(0),
      m_iReExport(0),
      m_bEncloseCrossRef(0),
      m_bEncloseHomonyms(0),
      m_bEncloseSynonyms(0),
      m_bAddXrefIndex(0),
      m_iCheckedButton(snc_TypeNone),
      m_iActiveFilterID(snc_NoFilter),
      m_iReExportOption(0),
      m_iCrossOption(0) {
    // No extension yet (the string library's set with the zero character leaves it empty):
    // the extension getter derives one on first use.
    m_coExt.v_Set(0u, 1);
}

CQ_ExportData::~CQ_ExportData() = default;

BOOL CQ_ExportData::b_GetSortLang(CQ_String* pcoLanguage, CQ_String* pcoLocale) const {
    pcoLanguage->v_Set(m_coSortLanguage);
    pcoLocale->v_Set(m_coSortLocale);
    return m_bSortLang;
}

void CQ_ExportData::v_SetSortLang(BOOL bByIndex, const CQ_UString* pcoLanguage,
                                  const CQ_UString* pcoLocale) {
    m_bSortLang = bByIndex;
    sv_CopyToZero(m_coSortLanguage, pcoLanguage);
    sv_CopyToZero(m_coSortLocale, pcoLocale);
}

const char16_t* CQ_ExportData::qcuz_GetExt() {
    if (m_coExt.vn_GetLength() == 0) {
        if (m_coOutput.vn_GetLength() != 0) {
            const CQ_WinFile coFile(m_coOutput, nc_FileFlags);
            // The extension begins with its dot; a name without one gives the empty text.
            const std::u16string_view coExtension = coFile.pcco_GetExtension();
            m_coExt.v_Set(coExtension.empty() ? coExtension : coExtension.substr(1));
        } else {
            m_coExt.v_Set(u"xml");
        }
    }
    return m_coExt.qcuz_Get();
}

void CQ_ExportData::sv_CopyToZero(CQ_UString& coMember, const CQ_UString* pcoSource) {
    if (pcoSource == nullptr) {
        coMember.v_Empty();
        return;
    }
    coMember.v_Set(pcoSource->qcuz_Get());
}

void CQ_ExportData::sv_CopyWhole(CQ_UString& coMember, const CQ_String* pcoSource) {
    if (pcoSource == nullptr) {
        coMember.v_Empty();
        return;
    }
    coMember.v_Set(*pcoSource);
}
