#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <basis/CQ_String.h>
#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <msxml/msxml.h>

// Static helpers of the utility library: the element-level exchange of settings with their XML
// form, the treatment of user-entered texts and stylesheets before an export uses them, and
// small checks. Every failing DOM call raises _com_error.
class CQ_Util {
public:
    // Direction values of the exchange operations (nMode), passed unchanged by the settings
    // object's serialise operation: the page handler reads a definition with
    // snc_SerializeRead and writes one with snc_SerializeWrite. Reading is 0, so a setting that
    // is exchanged only for a nonzero direction (the export file's extension) is written but
    // never read back: a definition read from XML derives its extension from its export file.
    // Any other value makes the exchange raise E_INVALIDARG.
    static constexpr int snc_SerializeRead = 0;
    static constexpr int snc_SerializeWrite = 1;
    // The namespace of the data-type attribute dt:dt of typed settings.
    static constexpr const char16_t* scuz_DataTypeNamespace =
        u"urn:schemas-microsoft-com:datatypes";

    // Exchange of one flag or number: the child element of xoElement named coKey.
    // Writing appends the element with its value typed by dt:dt ("boolean" for a VT_BOOL value,
    // "i4" otherwise) and answers the value. Reading answers the element's typed value converted
    // to the type of varValue (VT_BOOL or VT_I4); a missing element, or one whose value does not
    // read as that type, raises.
    static _variant_t svar_SerializeItem(MSXML2::IXMLDOMElementPtr xoElement, int nMode,
                                         const CQ_UString& coKey, const _variant_t& varValue);

    // Exchange of one text: the element's text, line breaks and surrounding blanks kept.
    // Writing a text with a character that XML cannot hold (a control character other than tab,
    // CR and LF, a lone surrogate, U+FFFE or U+FFFF) raises E_INVALIDARG rather than produce a
    // definition that cannot be read again. Reading a missing element raises.
    static void sv_SerializeItem(MSXML2::IXMLDOMElementPtr xoElement, int nMode,
                                 const CQ_UString& coKey, CQ_UString& coValue);

    // Exchange of one XML sub-document when bIsXml is nonzero (otherwise as sv_SerializeItem):
    // the document element of coValue's XML stands as the only child of the key's element
    // (anything before or after the document element is not kept). A text that is not
    // well-formed XML is kept as the element's text instead, so nothing is lost. Reading answers
    // the xml text of the key element's first child element, else its text (empty for an empty
    // element); a missing element raises.
    static void sv_SerializeObject(MSXML2::IXMLDOMElementPtr xoElement, int nMode,
                                   const CQ_UString& coKey, CQ_UString& coValue, BOOL bIsXml);

    // User-entered enclosing texts (header, footer, headings, homonym numbers, template texts):
    // "^p" becomes a line break (CR LF), "^t" a tab and "^^" a single "^", read from left to
    // right; any other character, a "^" before any other character and a "^" at the end
    // included, stays as it is. Backslashes, braces and markup pass unchanged, so RTF and HTML
    // codes can be typed directly.
    static void sv_AnalyzeString(CQ_String& coText);

    // A text for a 7-bit RTF file: every code unit above 127 becomes the RTF Unicode escape
    // "\uN?" with N the code unit as a signed 16-bit number (so a character outside the BMP
    // becomes its two surrogates) and "?" the fallback for readers without Unicode. The
    // characters 0 to 127 are copied unchanged. Meant for RTF text, not for XML: a name outside
    // 7 bits would no longer be a name.
    static void sv_ConvertBstrToANSI7(const CQ_String& coInput, CQ_String& coOutput);

    // An XPath 1.0 string literal whose value is exactly coText: 'text' normally, "text" when
    // the text holds an apostrophe, and concat('...', "'", '...') when it holds both kinds of
    // quote. Every XPath built from data goes through this.
    static CQ_UString sco_XPathLiteral(std::u16string_view coText);

    // The position (in code units) of the first character an XML document cannot hold (a
    // control character but tab and the line ends, U+FFFE, U+FFFF, a lone surrogate), -1 when
    // there is none; *puCharacter gets that character (the lone surrogate itself).
    static long sn_FindNonXmlCharacter(std::u16string_view coText, char32_t* puCharacter);

    // Stylesheets made from a field tree name a language group by the predicate
    // language[@type='NAME' and @lang='LOCALE'] (or language[@type='NAME'] without a locale) in
    // their XPath expressions (inside attribute values, in double quotes as the DOM writes them
    // or in apostrophes). This makes every predicate that names the source placeholder anew from
    // the source language and locale, and likewise for the target; an empty locale leaves the
    // predicate without its @lang test, an empty language leaves the placeholder's predicates as
    // they are. The values are written as XPath literals, so any name stays a valid expression.
    static void sv_ReplaceSourceTarget(const CQ_String& coSourceLang,
                                       const CQ_String& coSourceLocale,
                                       const CQ_String& coTargetLang,
                                       const CQ_String& coTargetLocale, CQ_String& coStylesheet);

    // The languages present in a field tree (its text, "Tree" with "Node" elements): the
    // "Name" of every node of a language type (NodeType 2 or 10), each once, in document
    // order, without the source and target placeholders. A text that is empty or not
    // well-formed gives an empty list.
    static void sv_GetPresentLanguages(const CQ_String& coTreeXml,
                                       std::vector<CQ_UString>& vcoLanguages);

    // Makes every predicate (as for sv_ReplaceSourceTarget) that names vcoLanguages[i] anew
    // with the locale vcoLocales[i]: the locale that index has in the termbase being exported.
    // Languages without a locale in the list are left as they are.
    static void sv_ReplaceOther(const std::vector<CQ_UString>& vcoLanguages,
                                const std::vector<CQ_UString>& vcoLocales, CQ_String& coStylesheet);

    // Puts coName in place of every coPlaceholder in a stylesheet's text, written so that any
    // name keeps the stylesheet well-formed and stands for itself: an XPath string literal of
    // an attribute value that holds the placeholder is written anew with the name in place (in
    // its own quote, or as sco_XPathLiteral writes it when the name holds that quote) and
    // escaped for the attribute's delimiter; elsewhere in an attribute value or in text the name
    // is escaped as XML, in a CDATA section it stands as it is; comments are left alone.
    static void sv_ReplaceInStylesheet(std::u16string_view coPlaceholder, const CQ_String& coName,
                                       CQ_String& coStylesheet);

    // The literal texts of a custom-format stylesheet (the content of its xsl:text elements)
    // get the codes of sv_AnalyzeString; the line breaks and tabs are written as character
    // references so that parsing the stylesheet keeps them.
    static void sv_AnalyzeXSLT(CQ_String& coStylesheet);

    // FALSE when the field tree below and including xoNode names a language placeholder (a node
    // whose "Name" is the source or the target placeholder) for a language the host did not
    // give: by default neither counts as given, so any placeholder answers FALSE. A null node
    // answers TRUE.
    static BOOL sb_CheckSourceTargetInObject(MSXML2::IXMLDOMElementPtr xoNode,
                                             BOOL bHaveSource = FALSE, BOOL bHaveTarget = FALSE);

    // Node types of a field tree's items (the "NodeType" attribute of a "Node"): which part of
    // an entry the item stands for. The concept level is the tree's top item; a language item
    // names an index or a language placeholder in "Name" (with the index's locale in
    // "Locale"); a field item names a descriptive field of its level ("descrip" of that type).
    // The logical items stand for every language group (Any Index) or every descriptive field of
    // their level (Any Field).
    enum et_NodeType : unsigned {
        ec_ConceptLevel = 0,
        ec_ConceptField = 1,
        ec_Language = 2,
        ec_LanguageField = 3,
        ec_Term = 4,
        ec_TermField = 5,
        ec_ConceptNumber = 6,
        ec_EntryClass = 7,
        ec_AnyField = 8,
        ec_AnyIndex = 10,
        ec_NoNodeType = 0xFFFFFFFFu,  // no "NodeType", or one that is no number
    };

    // Writes the attribute coName of a tree item's element with the value's text: a flag
    // (VT_BOOL) as "1" or "0", a text as it is, a number in decimals. With bReplace 0 an
    // attribute the element already has keeps its value. Answers the element.
    static MSXML2::IXMLDOMElementPtr sxo_AddDataValue(MSXML2::IXMLDOMElementPtr xoElement,
                                                      const CQ_UString& coName,
                                                      const _variant_t& varValue, BOOL bReplace);
    // A flag attribute of a tree item: TRUE for "1", "-1" and "true" (any letter case), FALSE
    // for any other text, bDefault when the element has no such attribute.
    static BOOL sb_GetDataFlag(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                               BOOL bDefault);
    // The item's "NodeType", ec_NoNodeType when it has none that reads as a number.
    static et_NodeType sn_GetNodeType(MSXML2::IXMLDOMElementPtr xoElement);
    // The item's "Name" (empty when it has none).
    static CQ_UString sco_GetNodeName(MSXML2::IXMLDOMElementPtr xoElement);
    // TRUE when the number in the element's attribute coName is one of the values, which are
    // closed by -1: sb_Condition(xoItem, u"NodeType", 0, 2, -1). An attribute that is missing
    // or no number answers FALSE.
    template <typename... Values>
    static BOOL sb_Condition(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                             Values... values) {
        const int anValues[] = {static_cast<int>(values)..., -1};
        return sb_ConditionIn(xoElement, coName, anValues, sizeof...(Values) + 1);
    }

    // A sample entry in the entry format made from a termbase definition (as the termbase
    // definition object answers it): the entry number, the first entry class, every
    // concept-level field, and for every index a language group with its language-level fields
    // and one term with every term-level field; each field once, its name as its text, and the
    // term "<index> term". A definition that does not parse gives an entry with the entry
    // number alone.
    static void sv_GetDummyEntryFromObject(const CQ_String& coDefinition, CQ_String& coEntryXml);

    // TRUE when a file of this name can be created or written: an existing regular file that
    // can be opened for writing (it is not changed), or a new file in an existing folder (it is
    // created and removed again). An empty name or a folder answers FALSE.
    static BOOL sb_CheckFileCreation(const CQ_String& coPath);
    // The same check; on FALSE *pnErrno receives the system's reason (EISDIR for a folder,
    // ENOENT for an empty name).
    static BOOL sb_CheckFileCreation(const CQ_String& coPath, int* pnErrno);

    // Whether two names lead to one file, however they are spelled: for existing files the
    // device and inode (so ./, .., symbolic and hard links all count), otherwise the absolute
    // name with its symbolic links resolved.
    static BOOL sb_IsSameFile(const CQ_String& coFirst, const CQ_String& coSecond);

    // Raises _com_error(hr) with an error object whose description is coDescription, so that
    // whoever shows the error can tell what went wrong.
    [[noreturn]] static void sv_RaiseError(HRESULT hr, std::u16string_view coDescription);

private:
    static BOOL sb_ConditionIn(MSXML2::IXMLDOMElementPtr xoElement, const CQ_UString& coName,
                               const int* pnValues, std::size_t nCount);
};
