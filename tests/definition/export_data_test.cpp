#include <gtest/gtest.h>

#include <definition/CQ_ExportData.h>

namespace {

TEST(ExportData, NewObjectHoldsTheDefaults) {
    CQ_ExportData oData;
    CQ_UString coLanguage(u"left over"), coLocale(u"left over");
    EXPECT_EQ(oData.b_GetSortLang(&coLanguage, &coLocale), 0);
    EXPECT_TRUE(coLanguage.b_IsEmpty());
    EXPECT_TRUE(coLocale.b_IsEmpty());

    for (BOOL b :
         {oData.b_GetInitial(), oData.b_GetHomonyms(), oData.b_GetEncloseCrossRef(),
          oData.b_GetEncloseHomonyms(), oData.b_GetEncloseSynonyms(), oData.b_GetAddXrefIndex()}) {
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(oData.i_GetReExport(), 0);
    EXPECT_EQ(oData.i_GetCheckedButton(), 0);
    EXPECT_EQ(oData.i_GetReExportOption(), 0);
    EXPECT_EQ(oData.i_GetCrossOption(), 0);
    EXPECT_EQ(oData.i_GetActiveFilterID(), -1);

    for (const CQ_UString& co : {oData.co_GetOutput(),
                                 oData.co_GetLog(),
                                 oData.co_GetBeforeInitial(),
                                 oData.co_GetAfterInitial(),
                                 oData.co_GetBeforeHomonyms(),
                                 oData.co_GetAfterHomonyms(),
                                 oData.co_GetBeforeEncloseCrossRef(),
                                 oData.co_GetAfterEncloseCrossRef(),
                                 oData.co_GetBeforeEncloseHomonyms(),
                                 oData.co_GetAfterEncloseHomonyms(),
                                 oData.co_GetBeforeEncloseSynonyms(),
                                 oData.co_GetAfterEncloseSynonyms(),
                                 oData.co_GetOrderXSLT(),
                                 oData.co_GetTextXSLT(),
                                 oData.co_GetOrderObject(),
                                 oData.co_GetTextObject(),
                                 oData.co_GetHeaderText(),
                                 oData.co_GetFooterText(),
                                 oData.co_GetFilterName(),
                                 oData.co_GetDefinitionName(),
                                 oData.co_GetAfterXrefIndex()}) {
        EXPECT_TRUE(co.b_IsEmpty());
    }
}

TEST(ExportData, ExtensionIsDerivedOnceFromTheExportFile) {
    CQ_ExportData oData;
    const CQ_UString coRtf(u"C:\\out\\dict.rtf"), coHtm(u"C:\\out\\dict.htm");
    oData.v_SetOutput(&coRtf);
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"rtf");
    oData.v_SetOutput(&coHtm);
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"rtf");

    CQ_ExportData oUpper;
    const CQ_UString coUpper(u"/tmp/Dict.RTF");
    oUpper.v_SetOutput(&coUpper);
    EXPECT_EQ(CQ_UString(oUpper.qcuz_GetExt()), u"RTF") << "no case change";
}

TEST(ExportData, ExtensionWithoutExportFileIsXmlAndStays) {
    CQ_ExportData oData;
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"xml");
    const CQ_UString coRtf(u"/out/dict.rtf");
    oData.v_SetOutput(&coRtf);
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"xml");
}

TEST(ExportData, ExportFileWithoutExtensionGivesEmptyExtension) {
    CQ_ExportData oData;
    const CQ_UString coBare(u"/out/dict");
    oData.v_SetOutput(&coBare);
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"");
    const CQ_UString coDotted(u"/out/dict.");
    oData.v_SetOutput(&coDotted);
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"");
}

TEST(ExportData, SortSettingIsStoredAsGivenWhateverTheFlag) {
    CQ_ExportData oData;
    const CQ_UString coLanguage(u"English"), coLocale(u"EN-US");
    oData.v_SetSortLang(0, &coLanguage, &coLocale);
    CQ_UString coOutLanguage, coOutLocale;
    EXPECT_EQ(oData.b_GetSortLang(&coOutLanguage, &coOutLocale), 0);
    EXPECT_EQ(coOutLanguage, u"English");
    EXPECT_EQ(coOutLocale, u"EN-US");
    oData.v_SetSortLang(1, &coLanguage, &coLocale);
    EXPECT_EQ(oData.b_GetSortLang(&coOutLanguage, &coOutLocale), 1);
}

TEST(ExportData, TextSettersCopyUpToTheZeroButHeaderAndFooterCopyAll) {
    CQ_ExportData oData;
    const CQ_UString coWithZero(std::u16string_view(u"a\0b", 3));
    oData.v_SetOutput(&coWithZero);
    EXPECT_EQ(oData.co_GetOutput().vn_GetLength(), 1);

    const CQ_UString coHeader(u"<html>\r\n<body>\r\n");
    oData.v_SetHeaderText(&coHeader);
    EXPECT_EQ(oData.co_GetHeaderText(), coHeader);
    oData.v_SetFooterText(&coWithZero);
    EXPECT_EQ(oData.co_GetFooterText().vn_GetLength(), 3);
}

TEST(ExportData, TextGettersAnswerIndependentCopies) {
    CQ_ExportData oData;
    const CQ_UString coName(u"Glossary");
    oData.v_SetFilterName(&coName);
    CQ_UString coCopy = oData.co_GetFilterName();
    coCopy.v_Append(u" changed");
    EXPECT_EQ(oData.co_GetFilterName(), u"Glossary");
}

TEST(ExportData, SettersStoreValuesUnchecked) {
    CQ_ExportData oData;
    oData.v_SetInitial(7);
    oData.v_SetActiveFilterID(-42);
    oData.v_SetCheckedButton(291);
    EXPECT_EQ(oData.b_GetInitial(), 7);
    EXPECT_EQ(oData.i_GetActiveFilterID(), -42);
    EXPECT_EQ(oData.i_GetCheckedButton(), 291);
}

}  // namespace
