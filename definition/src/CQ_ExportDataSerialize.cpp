/*
 * Moves the settings of an export definition to or from the child elements of one XML element. A
 * table ties each key to a member through a pointer to member, and one loop walks it for both
 * directions, with nMode passed on to the CQ_Util helpers. For flags and numbers the current value
 * goes out and the helper's answer is stored back; texts and sub-documents are handed to the
 * helper directly. Adding a setting therefore means adding a row at the right place, not writing
 * new exchange code.
 */
#include <cstdint>
#include <iterator>

#include <definition/CQ_ExportData.h>
#include <lxutil/CQ_Util.h>

namespace {

// The kind selects both the helper and the member pointer: Flag and Number rows need pnValue, Text
// and Xml rows need pcoValue, and the other pointer stays null.
enum class et_Kind { Flag, Number, Text, Xml };

template <typename Owner>
struct SerializeRow {
    const char16_t* pcuzKey;
    et_Kind eKind;
    // Pointers to members do not convert between value types, so the table compiles only while
    // BOOL and LONG are both the same type as std::int32_t.
    std::int32_t Owner::*pnValue;  // flags and numbers
    // A row with a fallback must set this pointer, because the handler stores the fallback through
    // it without looking at the kind.
    CQ_UString Owner::*pcoValue;   // texts and sub-documents
    // Guarded keys: the member's value when the exchange fails; the exchange goes on.
    const char16_t* pcuzFallback;
    // Exchanged only for a nonzero direction value.
    bool bOnlyNonZeroMode;
};

}  // namespace

// The definition's XML form: one child element per key, exchanged in this order. The order is
// part of the form: a key that cannot be exchanged stops the exchange (but for the guarded
// keys), leaving the keys after it untouched.
void CQ_ExportData::vv_Serialize(int nMode, MSXML2::IXMLDOMElementPtr xoElement) {
    using Row = SerializeRow<CQ_ExportData>;
    // The table lives inside the method because the members are private and their addresses can be
    // taken only with the class's access.
    static const Row s_aRows[] = {
        {u"Initial", et_Kind::Flag, &CQ_ExportData::m_bInitial, nullptr, nullptr, false},
        {u"SortLang", et_Kind::Flag, &CQ_ExportData::m_bSortLang, nullptr, nullptr, false},
        {u"Homonyms", et_Kind::Flag, &CQ_ExportData::m_bHomonyms, nullptr, nullptr, false},
        {u"ReExport", et_Kind::Number, &CQ_ExportData::m_iReExport, nullptr, nullptr, false},
        {u"SortLanguage", et_Kind::Text, nullptr, &CQ_ExportData::m_coSortLanguage, nullptr, false},
        {u"Output", et_Kind::Text, nullptr, &CQ_ExportData::m_coOutput, nullptr, false},
        {u"Log", et_Kind::Text, nullptr, &CQ_ExportData::m_coLog, u"", false},
        {u"ext", et_Kind::Text, nullptr, &CQ_ExportData::m_coExt, u"xml", true},
        {u"BeforeInitial", et_Kind::Text, nullptr, &CQ_ExportData::m_coBeforeInitial, nullptr,
         false},
        {u"AfterInitial", et_Kind::Text, nullptr, &CQ_ExportData::m_coAfterInitial, nullptr, false},
        {u"BeforeHomonyms", et_Kind::Text, nullptr, &CQ_ExportData::m_coBeforeHomonyms, nullptr,
         false},
        {u"AfterHomonyms", et_Kind::Text, nullptr, &CQ_ExportData::m_coAfterHomonyms, nullptr,
         false},
        {u"EncloseCrossRef", et_Kind::Flag, &CQ_ExportData::m_bEncloseCrossRef, nullptr, nullptr,
         false},
        {u"EncloseHomonyms", et_Kind::Flag, &CQ_ExportData::m_bEncloseHomonyms, nullptr, nullptr,
         false},
        {u"EncloseSynonyms", et_Kind::Flag, &CQ_ExportData::m_bEncloseSynonyms, nullptr, nullptr,
         false},
        {u"AddXrefIndex", et_Kind::Flag, &CQ_ExportData::m_bAddXrefIndex, nullptr, nullptr, false},
        {u"BeforeEncloseCrossRef", et_Kind::Text, nullptr,
         &CQ_ExportData::m_coBeforeEncloseCrossRef, nullptr, false},
        {u"AfterEncloseCrossRef", et_Kind::Text, nullptr, &CQ_ExportData::m_coAfterEncloseCrossRef,
         nullptr, false},
        {u"BeforeEncloseHomonyms", et_Kind::Text, nullptr,
         &CQ_ExportData::m_coBeforeEncloseHomonyms, nullptr, false},
        {u"AfterEncloseHomonyms", et_Kind::Text, nullptr, &CQ_ExportData::m_coAfterEncloseHomonyms,
         nullptr, false},
        {u"BeforeEncloseSynonyms", et_Kind::Text, nullptr,
         &CQ_ExportData::m_coBeforeEncloseSynonyms, nullptr, false},
        {u"AfterEncloseSynonyms", et_Kind::Text, nullptr, &CQ_ExportData::m_coAfterEncloseSynonyms,
         nullptr, false},
        {u"TextObject", et_Kind::Xml, nullptr, &CQ_ExportData::m_coTextObject, nullptr, false},
        {u"OrderObject", et_Kind::Xml, nullptr, &CQ_ExportData::m_coOrderObject, nullptr, false},
        {u"OrderXSLT", et_Kind::Xml, nullptr, &CQ_ExportData::m_coOrderXSLT, nullptr, false},
        {u"TextXSLT", et_Kind::Xml, nullptr, &CQ_ExportData::m_coTextXSLT, nullptr, false},
        {u"HeaderText", et_Kind::Text, nullptr, &CQ_ExportData::m_coHeaderText, nullptr, false},
        {u"FooterText", et_Kind::Text, nullptr, &CQ_ExportData::m_coFooterText, nullptr, false},
        {u"CheckedButton", et_Kind::Number, &CQ_ExportData::m_iCheckedButton, nullptr, nullptr,
         false},
        {u"ActiveFilterID", et_Kind::Number, &CQ_ExportData::m_iActiveFilterID, nullptr, nullptr,
         false},
        {u"FilterName", et_Kind::Text, nullptr, &CQ_ExportData::m_coFilterName, nullptr, false},
        {u"ReExportOption", et_Kind::Number, &CQ_ExportData::m_iReExportOption, nullptr, nullptr,
         false},
        {u"CrossOption", et_Kind::Number, &CQ_ExportData::m_iCrossOption, nullptr, nullptr, false},
        {u"AfterXrefIndex", et_Kind::Text, nullptr, &CQ_ExportData::m_coAfterXrefIndex, u"", false},
    };
    // Stops the build when a row is added or lost without this count being changed too.
    static_assert(std::size(s_aRows) == 34);

    // Exchanges one row. In the flag and number cases the member is assigned only after the helper
    // has returned, so an exception leaves its old value in place.
    auto vExchange = [&](const Row& row, const CQ_UString& coKey) {
        switch (row.eKind) {
            case et_Kind::Flag: {
                std::int32_t& nMember = this->*row.pnValue;
                // Only 1 counts as set: a member holding 2 is handed over as false.
                const _variant_t varResult =
                    CQ_Util::svar_SerializeItem(xoElement, nMode, coKey, _variant_t(nMember == 1));
                // VARIANT_TRUE is -1, so the answer is mapped to 1 rather than copied; a stored -1
                // would fail the == 1 test above at the next exchange and turn the flag off.
                nMember = varResult.boolVal == VARIANT_TRUE ? 1 : 0;
                break;
            }
            case et_Kind::Number: {
                std::int32_t& nMember = this->*row.pnValue;
                // Passed as VT_I4, the variant type whose value lVal holds.
                const _variant_t varResult = CQ_Util::svar_SerializeItem(
                    xoElement, nMode, coKey, _variant_t(static_cast<long>(nMember), VT_I4));
                nMember = varResult.lVal;
                break;
            }
            case et_Kind::Text:
                CQ_Util::sv_SerializeItem(xoElement, nMode, coKey, this->*row.pcoValue);
                break;
            case et_Kind::Xml:
                CQ_Util::sv_SerializeObject(xoElement, nMode, coKey, this->*row.pcoValue, 1);
                break;
        }
    };

    for (const Row& row : s_aRows) {
        // With direction 0 the ext key is passed over and m_coExt keeps its value; if that is
        // empty, qcuz_GetExt can still derive the extension from the output file's name.
        if (row.bOnlyNonZeroMode && nMode == 0) {
            continue;
        }
        const CQ_UString coKey(row.pcuzKey);
        if (row.pcuzFallback == nullptr) {
            // An exception here leaves the method. Nothing is rolled back: the keys before this
            // one keep what they have already exchanged.
            vExchange(row, coKey);
            continue;
        }
        // Any exception is absorbed, in either direction, and the fallback replaces the member. If
        // the exchange of ext raises, m_coExt becomes "xml" and the loop goes on with
        // BeforeInitial.
        try {
            vExchange(row, coKey);
        } catch (...) {
            (this->*row.pcoValue).v_Set(row.pcuzFallback);
        }
    }
}
