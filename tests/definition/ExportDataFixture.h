/*
 * Supplies the two halves of a round-trip check on CQ_ExportData. One function loads an object
 * with values that are awkward to carry through XML, such as quotes, markup characters, outer
 * spaces, arrows and line breaks; the other compares two objects getter by getter. A test fills
 * one object, writes it, reads the text into a second one and hands both to the comparison.
 * Settings that are themselves XML are parsed first, so that a different spelling of the same
 * content does not count. The comparison uses non-fatal expectations, so one run can report
 * several differing settings.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <definition/CQ_ExportData.h>

// A definition with every setting away from its default, and a member-by-member comparison.
namespace definition_test {

// BeforeName holds markup that is already escaped once. It must come back as the attribute value
// <b>, neither unescaped into a tag nor escaped a second time.
inline const char16_t* const cuz_OrderObject =
    u"<Tree><Node Name=\"Concept level\" NodeType=\"0\">"
    u"<Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\" BeforeName=\"&lt;b&gt;\"/>"
    u"<Node Name=\"Source\" NodeType=\"2\"/></Node></Tree>";

// The second xsl:text holds a single space, which a parser that drops whitespace-only text would
// lose. The select attribute adds an escaped ampersand between apostrophes.
inline const char16_t* const cuz_TextXSLT =
    u"<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
    u"<xsl:template match=\"/\"><xsl:text>^p</xsl:text><xsl:text> </xsl:text>"
    u"<xsl:value-of select=\"string('a &amp; b')\"/></xsl:template></xsl:stylesheet>";

inline void v_FillEverySetting(CQ_ExportData& oData) {
    auto co = [](const char16_t* p) { return CQ_UString(p); };
    oData.v_SetInitial(1);
    // The apostrophe and the double quotes together rule out writing the name between either kind
    // of quote without escaping.
    const CQ_UString coLanguage = co(u"Children's \"English\""), coLocale = co(u"EN-GB");
    oData.v_SetSortLang(1, &coLanguage, &coLocale);
    oData.v_SetHomonyms(1);
    oData.v_SetReExport(5);
    oData.v_SetEncloseCrossRef(0);
    oData.v_SetEncloseHomonyms(1);
    oData.v_SetEncloseSynonyms(1);
    oData.v_SetAddXrefIndex(1);
    // The setters below pick these texts by index, so a text inserted in the middle shifts the
    // meaning of those after it. From index 2 to 11 they form before/after pairs: 4 and 5, " ("
    // and ") ", go around homonyms. The outer spaces are part of the values and must survive.
    const CQ_UString coTexts[] = {co(u"/exports/Fish & Chips <1>.rtf"),
                                  co(u"/exports/log file.txt"),
                                  co(u"^p<h2>"),
                                  co(u"</h2>^p"),
                                  co(u" ("),
                                  co(u") "),
                                  co(u"\u2192 "),
                                  co(u" \u2190"),
                                  co(u"[h"),
                                  co(u"h]"),
                                  co(u"{\\i "),
                                  co(u"}"),
                                  co(u"Filter \u00e9t\u00e9"),
                                  co(u": ")};
    oData.v_SetOutput(&coTexts[0]);
    oData.v_SetLog(&coTexts[1]);
    oData.v_SetBeforeInitial(&coTexts[2]);
    oData.v_SetAfterInitial(&coTexts[3]);
    oData.v_SetBeforeHomonyms(&coTexts[4]);
    oData.v_SetAfterHomonyms(&coTexts[5]);
    oData.v_SetBeforeEncloseCrossRef(&coTexts[6]);
    oData.v_SetAfterEncloseCrossRef(&coTexts[7]);
    oData.v_SetBeforeEncloseHomonyms(&coTexts[8]);
    oData.v_SetAfterEncloseHomonyms(&coTexts[9]);
    oData.v_SetBeforeEncloseSynonyms(&coTexts[10]);
    oData.v_SetAfterEncloseSynonyms(&coTexts[11]);
    oData.v_SetFilterName(&coTexts[12]);
    oData.v_SetAfterXrefIndex(&coTexts[13]);
    oData.v_SetCheckedButton(291);
    const CQ_UString coOrderObject(cuz_OrderObject), coTextXSLT(cuz_TextXSLT);
    const CQ_UString coTextObject(u"<Tree><Node Name=\"Concept level\" NodeType=\"0\"/></Tree>");
    const CQ_UString coOrderXSLT(
        u"<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
        u"<xsl:template match=\"languageGrp[language[@type='English']]\"/></xsl:stylesheet>");
    oData.v_SetOrderObject(&coOrderObject);
    oData.v_SetTextObject(&coTextObject);
    oData.v_SetOrderXSLT(&coOrderXSLT);
    oData.v_SetTextXSLT(&coTextXSLT);
    // Line breaks, indentation and blank lines as a header file typically has them.
    const CQ_UString coHeader(u"<html>\r\n  <body>\r\n\r\n"), coFooter(u"\r\n</body></html>\r\n");
    // XML parsing turns a literal CR LF into a single LF, so these texts come back equal only if
    // writing or reading takes care of the CR.
    oData.v_SetHeaderText(&coHeader);
    oData.v_SetFooterText(&coFooter);
    // A new object holds -1 too, so equality after reading does not by itself show that this key
    // was read. EverySettingComesBackFromTheWrittenText reads over a 4 for that reason.
    oData.v_SetActiveFilterID(-1);
    oData.v_SetReExportOption(2);
    oData.v_SetCrossOption(1);
}

// The XML texts are compared after a parse, since their spelling may change.
inline std::u16string co_Normalized(const CQ_UString& coXml) {
    // Empty text is not well-formed XML and would fail the load below, yet an unset XML setting is
    // legal. Two empty settings thus compare equal, and an empty one differs from a filled one.
    if (coXml.b_IsEmpty()) {
        return {};
    }
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    // Must be set before loadXML, because it governs how the text is parsed. Without it a lost
    // whitespace-only node, like the single space in cuz_TextXSLT, could vanish from both sides
    // and go unnoticed.
    xoDocument->PutpreserveWhiteSpace(VARIANT_TRUE);
    // ASSERT_NE cannot be used here, since it needs a function that returns void.
    EXPECT_NE(xoDocument->loadXML(_bstr_t(coXml.qcuz_Get())), VARIANT_FALSE);
    // Taking the root element's text leaves out an XML declaration or anything else outside the
    // root.
    return std::u16string(static_cast<const OLECHAR*>(xoDocument->GetdocumentElement()->Getxml()));
}

// Every setting that the XML form carries (the sort locale and the definition name are not).
inline void v_ExpectSameSettings(const CQ_ExportData& a, const CQ_ExportData& b) {
    CQ_UString coLanguageA, coLocaleA, coLanguageB, coLocaleB;
    // The getter returns the flag and fills both strings, so this call has to precede the language
    // comparison. The locales are fetched only because the getter takes both.
    EXPECT_EQ(a.b_GetSortLang(&coLanguageA, &coLocaleA), b.b_GetSortLang(&coLanguageB, &coLocaleB));
    EXPECT_EQ(coLanguageA, coLanguageB);
    EXPECT_EQ(a.b_GetInitial(), b.b_GetInitial());
    EXPECT_EQ(a.b_GetHomonyms(), b.b_GetHomonyms());
    EXPECT_EQ(a.i_GetReExport(), b.i_GetReExport());
    EXPECT_EQ(a.b_GetEncloseCrossRef(), b.b_GetEncloseCrossRef());
    EXPECT_EQ(a.b_GetEncloseHomonyms(), b.b_GetEncloseHomonyms());
    EXPECT_EQ(a.b_GetEncloseSynonyms(), b.b_GetEncloseSynonyms());
    EXPECT_EQ(a.b_GetAddXrefIndex(), b.b_GetAddXrefIndex());
    EXPECT_EQ(a.co_GetOutput(), b.co_GetOutput());
    EXPECT_EQ(a.co_GetLog(), b.co_GetLog());
    EXPECT_EQ(a.co_GetBeforeInitial(), b.co_GetBeforeInitial());
    EXPECT_EQ(a.co_GetAfterInitial(), b.co_GetAfterInitial());
    EXPECT_EQ(a.co_GetBeforeHomonyms(), b.co_GetBeforeHomonyms());
    EXPECT_EQ(a.co_GetAfterHomonyms(), b.co_GetAfterHomonyms());
    EXPECT_EQ(a.co_GetBeforeEncloseCrossRef(), b.co_GetBeforeEncloseCrossRef());
    EXPECT_EQ(a.co_GetAfterEncloseCrossRef(), b.co_GetAfterEncloseCrossRef());
    EXPECT_EQ(a.co_GetBeforeEncloseHomonyms(), b.co_GetBeforeEncloseHomonyms());
    EXPECT_EQ(a.co_GetAfterEncloseHomonyms(), b.co_GetAfterEncloseHomonyms());
    EXPECT_EQ(a.co_GetBeforeEncloseSynonyms(), b.co_GetBeforeEncloseSynonyms());
    EXPECT_EQ(a.co_GetAfterEncloseSynonyms(), b.co_GetAfterEncloseSynonyms());
    EXPECT_EQ(a.i_GetCheckedButton(), b.i_GetCheckedButton());
    EXPECT_EQ(co_Normalized(a.co_GetOrderXSLT()), co_Normalized(b.co_GetOrderXSLT()));
    EXPECT_EQ(co_Normalized(a.co_GetTextXSLT()), co_Normalized(b.co_GetTextXSLT()));
    EXPECT_EQ(co_Normalized(a.co_GetOrderObject()), co_Normalized(b.co_GetOrderObject()));
    EXPECT_EQ(co_Normalized(a.co_GetTextObject()), co_Normalized(b.co_GetTextObject()));
    EXPECT_EQ(a.co_GetHeaderText(), b.co_GetHeaderText());
    EXPECT_EQ(a.co_GetFooterText(), b.co_GetFooterText());
    EXPECT_EQ(a.co_GetFilterName(), b.co_GetFilterName());
    EXPECT_EQ(a.i_GetActiveFilterID(), b.i_GetActiveFilterID());
    EXPECT_EQ(a.i_GetReExportOption(), b.i_GetReExportOption());
    EXPECT_EQ(a.i_GetCrossOption(), b.i_GetCrossOption());
    EXPECT_EQ(a.co_GetAfterXrefIndex(), b.co_GetAfterXrefIndex());
}

}  // namespace definition_test
