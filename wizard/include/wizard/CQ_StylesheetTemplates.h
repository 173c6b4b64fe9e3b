#pragma once
// The typesetting texts of a custom-format stylesheet. The product's kernel object makes the
// stylesheet from the field tree with five empty named templates (BeginSynonym, EndSynonym,
// BeginNumbers, EndNumbers, EncloseCrossReference); these operations fill them from the
// definition's typesetting options, each value as an xsl:value-of whose expression carries the
// user's text as an XPath literal, so any text (apostrophes and quotes included) stays a valid
// expression and is written as typed. No window is involved: the custom general options page
// calls sbstr_UpdateCrossReferenceTemplate on Next, the advanced options page the three
// patches.

#include <basis/CQ_UString.h>
#include <definition/CQ_ExportData.h>
#include <lxcom/com.h>
#include <msxml/msxml.h>

class CQ_StylesheetTemplates {
public:
    // A DOM document with the stylesheet's text loaded synchronously, the prefix xsl bound to
    // the XSLT namespace for queries. Whether the text loaded is not looked at: a text that
    // does not parse leaves the document without an element, and the patches then raise.
    static MSXML2::IXMLDOMDocument2Ptr sxo_LoadStylesheet(const CQ_String& coStylesheet);

    // The expression that gives a user's text: string() of its XPath literal, with the codes of
    // CQ_Util::sv_AnalyzeString applied ("^p" a line break, ...).
    static CQ_UString sco_TextExpression(const CQ_String& coText);

    // The stylesheet just made by the kernel object with its EncloseCrossReference template
    // completed by the cross-reference's own text ("text()"), as the XML text of its document
    // element. Raises E_POINTER when the text does not load or has no such template.
    static _bstr_t sbstr_UpdateCrossReferenceTemplate(const _bstr_t& bstrStylesheet);

    // Fill BeginSynonym and EndSynonym (BeginNumbers and EndNumbers) with the texts before and
    // after, in place. Whatever elements a template held before is replaced, so filling again
    // never writes a text twice. xoStylesheet is the stylesheet's document element. A template
    // that the stylesheet lacks raises E_POINTER; what was filled before it stays filled.
    static void sv_PatchSynonymTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                         const CQ_UString& coBefore, const CQ_UString& coAfter);
    static void sv_PatchNumberTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                        const CQ_UString& coBefore, const CQ_UString& coAfter);

    // Rebuilds EncloseCrossReference from the definition's cross-reference options: with
    // EncloseCrossRef off the cross-reference's text alone; otherwise BeforeEncloseCrossRef,
    // then by CrossOption 0 the text, 1 the text in an xref element carrying the link target
    // (Tlink), 2 the target term (the part of Tlink after its colon), preceded, with
    // AddXrefIndex, by the part before the colon and AfterXrefIndex; any other option nothing;
    // then AfterEncloseCrossRef.
    static void sv_PatchCrossReferenceTemplate(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                               const CQ_ExportData& coData);
};
