#pragma once

#include <basis/CQ_String.h>
#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <lxwizard/CQ_PageData.h>
#include <msxml/msxml.h>

// The settings of one export definition: where the export goes, which entries in which order,
// what is exported and the dictionary typesetting options of a custom export. A plain value
// holder; its only logic is the lazy derivation of the export file's extension. Its XML form
// (vv_Serialize) is the definition's only persistent form.
//
// Text getters (co_) answer independent copies. Text setters copy the given text up to its
// terminating zero, except the header and footer setters, which copy the whole string. Setters
// store what they are given without checks; flags are meant to hold 0 or 1. Numbers are 32-bit
// (LONG), as in the definition's XML form.
class CQ_ExportData : public CQ_PageData {
public:
    // Export types: the identifiers of the type page's radio buttons.
    static constexpr LONG snc_TypeNone = 0;
    static constexpr LONG snc_TypeComplete = 288;
    static constexpr LONG snc_TypePartial = 289;
    static constexpr LONG snc_TypeCustom = 290;
    static constexpr LONG snc_TypeCustomMarkup = 291;  // custom, always written as markup
    static constexpr LONG snc_NoFilter = -1;

    CQ_ExportData();
    CQ_ExportData(const CQ_ExportData&) = default;
    CQ_ExportData& operator=(const CQ_ExportData&) = default;
    ~CQ_ExportData() override;

    // Reads the settings from, or writes them into, the children of the definition's root
    // element; nMode is CQ_Util::snc_SerializeRead or CQ_Util::snc_SerializeWrite.
    void vv_Serialize(int nMode, MSXML2::IXMLDOMElementPtr xoElement) override;

    BOOL b_GetInitial() const { return m_bInitial; }
    void v_SetInitial(BOOL b) { m_bInitial = b; }

    // The sort setting as one unit: the flag (1 = by the terms of an index) with the index's
    // language and locale. The getter always fills both strings, whatever the flag.
    BOOL b_GetSortLang(CQ_String* pcoLanguage, CQ_String* pcoLocale) const;
    void v_SetSortLang(BOOL bByIndex, const CQ_UString* pcoLanguage, const CQ_UString* pcoLocale);

    BOOL b_GetHomonyms() const { return m_bHomonyms; }
    void v_SetHomonyms(BOOL b) { m_bHomonyms = b; }
    LONG i_GetReExport() const { return m_iReExport; }
    void v_SetReExport(LONG i) { m_iReExport = i; }
    BOOL b_GetEncloseCrossRef() const { return m_bEncloseCrossRef; }
    void v_SetEncloseCrossRef(BOOL b) { m_bEncloseCrossRef = b; }
    BOOL b_GetEncloseHomonyms() const { return m_bEncloseHomonyms; }
    void v_SetEncloseHomonyms(BOOL b) { m_bEncloseHomonyms = b; }
    BOOL b_GetEncloseSynonyms() const { return m_bEncloseSynonyms; }
    void v_SetEncloseSynonyms(BOOL b) { m_bEncloseSynonyms = b; }
    BOOL b_GetAddXrefIndex() const { return m_bAddXrefIndex; }
    void v_SetAddXrefIndex(BOOL b) { m_bAddXrefIndex = b; }

    CQ_UString co_GetOutput() const { return m_coOutput; }
    void v_SetOutput(const CQ_UString* pco) { sv_CopyToZero(m_coOutput, pco); }
    CQ_UString co_GetLog() const { return m_coLog; }
    void v_SetLog(const CQ_UString* pco) { sv_CopyToZero(m_coLog, pco); }

    // The export file's extension without its dot. While none is stored it is derived once
    // from the export file's name ("xml" when there is none) and kept: later changes of the
    // export file do not change it. An export file name without an extension gives the empty
    // text, and the extension is derived again on the next call. The pointer stays valid until
    // the extension changes.
    const char16_t* qcuz_GetExt();

    CQ_UString co_GetBeforeInitial() const { return m_coBeforeInitial; }
    void v_SetBeforeInitial(const CQ_UString* pco) { sv_CopyToZero(m_coBeforeInitial, pco); }
    CQ_UString co_GetAfterInitial() const { return m_coAfterInitial; }
    void v_SetAfterInitial(const CQ_UString* pco) { sv_CopyToZero(m_coAfterInitial, pco); }
    CQ_UString co_GetBeforeHomonyms() const { return m_coBeforeHomonyms; }
    void v_SetBeforeHomonyms(const CQ_UString* pco) { sv_CopyToZero(m_coBeforeHomonyms, pco); }
    CQ_UString co_GetAfterHomonyms() const { return m_coAfterHomonyms; }
    void v_SetAfterHomonyms(const CQ_UString* pco) { sv_CopyToZero(m_coAfterHomonyms, pco); }
    CQ_UString co_GetBeforeEncloseCrossRef() const { return m_coBeforeEncloseCrossRef; }
    void v_SetBeforeEncloseCrossRef(const CQ_UString* pco) {
        sv_CopyToZero(m_coBeforeEncloseCrossRef, pco);
    }
    CQ_UString co_GetAfterEncloseCrossRef() const { return m_coAfterEncloseCrossRef; }
    void v_SetAfterEncloseCrossRef(const CQ_UString* pco) {
        sv_CopyToZero(m_coAfterEncloseCrossRef, pco);
    }
    CQ_UString co_GetBeforeEncloseHomonyms() const { return m_coBeforeEncloseHomonyms; }
    void v_SetBeforeEncloseHomonyms(const CQ_UString* pco) {
        sv_CopyToZero(m_coBeforeEncloseHomonyms, pco);
    }
    CQ_UString co_GetAfterEncloseHomonyms() const { return m_coAfterEncloseHomonyms; }
    void v_SetAfterEncloseHomonyms(const CQ_UString* pco) {
        sv_CopyToZero(m_coAfterEncloseHomonyms, pco);
    }
    CQ_UString co_GetBeforeEncloseSynonyms() const { return m_coBeforeEncloseSynonyms; }
    void v_SetBeforeEncloseSynonyms(const CQ_UString* pco) {
        sv_CopyToZero(m_coBeforeEncloseSynonyms, pco);
    }
    CQ_UString co_GetAfterEncloseSynonyms() const { return m_coAfterEncloseSynonyms; }
    void v_SetAfterEncloseSynonyms(const CQ_UString* pco) {
        sv_CopyToZero(m_coAfterEncloseSynonyms, pco);
    }

    LONG i_GetCheckedButton() const { return m_iCheckedButton; }
    void v_SetCheckedButton(LONG i) { m_iCheckedButton = i; }

    CQ_UString co_GetOrderXSLT() const { return m_coOrderXSLT; }
    void v_SetOrderXSLT(const CQ_UString* pco) { sv_CopyToZero(m_coOrderXSLT, pco); }
    CQ_UString co_GetTextXSLT() const { return m_coTextXSLT; }
    void v_SetTextXSLT(const CQ_UString* pco) { sv_CopyToZero(m_coTextXSLT, pco); }
    CQ_UString co_GetOrderObject() const { return m_coOrderObject; }
    void v_SetOrderObject(const CQ_UString* pco) { sv_CopyToZero(m_coOrderObject, pco); }
    CQ_UString co_GetTextObject() const { return m_coTextObject; }
    void v_SetTextObject(const CQ_UString* pco) { sv_CopyToZero(m_coTextObject, pco); }

    CQ_UString co_GetHeaderText() const { return m_coHeaderText; }
    void v_SetHeaderText(const CQ_String* pco) { sv_CopyWhole(m_coHeaderText, pco); }
    CQ_UString co_GetFooterText() const { return m_coFooterText; }
    void v_SetFooterText(const CQ_String* pco) { sv_CopyWhole(m_coFooterText, pco); }

    CQ_UString co_GetFilterName() const { return m_coFilterName; }
    void v_SetFilterName(const CQ_UString* pco) { sv_CopyToZero(m_coFilterName, pco); }
    CQ_UString co_GetDefinitionName() const { return m_coDefinitionName; }
    void v_SetDefinitionName(const CQ_UString* pco) { sv_CopyToZero(m_coDefinitionName, pco); }

    LONG i_GetActiveFilterID() const { return m_iActiveFilterID; }
    void v_SetActiveFilterID(LONG i) { m_iActiveFilterID = i; }
    LONG i_GetReExportOption() const { return m_iReExportOption; }
    void v_SetReExportOption(LONG i) { m_iReExportOption = i; }
    LONG i_GetCrossOption() const { return m_iCrossOption; }
    void v_SetCrossOption(LONG i) { m_iCrossOption = i; }

    CQ_UString co_GetAfterXrefIndex() const { return m_coAfterXrefIndex; }
    void v_SetAfterXrefIndex(const CQ_UString* pco) { sv_CopyToZero(m_coAfterXrefIndex, pco); }

private:
    // A null source empties the member.
    static void sv_CopyToZero(CQ_UString& coMember, const CQ_UString* pcoSource);
    static void sv_CopyWhole(CQ_UString& coMember, const CQ_String* pcoSource);

    BOOL m_bInitial;
    BOOL m_bSortLang;
    BOOL m_bHomonyms;
    LONG m_iReExport;
    BOOL m_bEncloseCrossRef;
    BOOL m_bEncloseHomonyms;
    BOOL m_bEncloseSynonyms;
    BOOL m_bAddXrefIndex;
    CQ_UString m_coSortLanguage;
    CQ_UString m_coSortLocale;  // never part of the XML form
    CQ_UString m_coOutput;
    CQ_UString m_coLog;
    CQ_UString m_coExt;
    CQ_UString m_coBeforeInitial;
    CQ_UString m_coAfterInitial;
    CQ_UString m_coBeforeHomonyms;
    CQ_UString m_coAfterHomonyms;
    CQ_UString m_coBeforeEncloseCrossRef;
    CQ_UString m_coAfterEncloseCrossRef;
    CQ_UString m_coBeforeEncloseHomonyms;  // carried through the XML form only
    CQ_UString m_coAfterEncloseHomonyms;   // carried through the XML form only
    CQ_UString m_coBeforeEncloseSynonyms;
    CQ_UString m_coAfterEncloseSynonyms;
    LONG m_iCheckedButton;
    CQ_UString m_coOrderXSLT;
    CQ_UString m_coTextXSLT;
    CQ_UString m_coOrderObject;
    CQ_UString m_coTextObject;
    CQ_UString m_coHeaderText;
    CQ_UString m_coFooterText;
    CQ_UString m_coFilterName;
    CQ_UString m_coDefinitionName;  // never part of the XML form
    LONG m_iActiveFilterID;
    LONG m_iReExportOption;
    LONG m_iCrossOption;
    CQ_UString m_coAfterXrefIndex;
};
