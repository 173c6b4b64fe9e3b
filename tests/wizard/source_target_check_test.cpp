/*
 * Tests how the export wizard decides whether a stored definition can be used with the given
 * source and target languages. Check loads a definition into the wizard and then passes the
 * languages; the getters show whether they were taken over. A passed check stores the given
 * strings, while a failed or throwing one leaves the old values. The wizard is shared by all
 * checks of one test, so the failing ones have to come before the first that passes. Two further
 * tests cover the start values and a machine without a display.
 */
#include <gtest/gtest.h>
#include <mfc/application.h>
#include <wizard/CQ_ExportWizard.h>

#include <cstdlib>
#include <string>

namespace {

// Declares the dt prefix, without which the dt:dt attributes below would not be well-formed XML.
// The type matters: a flag without it counts as not sorted.
const char16_t kDt[] = u"xmlns:dt='urn:schemas-microsoft-com:datatypes'";

// A definition whose sort flag is typed as the definition writes it.
CQ_UString SortedBy(const std::u16string& language, const std::u16string& tree = u"") {
    // Language and tree are inserted as they are, so they must already be valid XML content.
    return CQ_UString(u"<ExportDefinition " + std::u16string(kDt) +
                      u"><SortLang dt:dt='boolean'>1</SortLang><SortLanguage>" + language +
                      u"</SortLanguage>" + tree + u"</ExportDefinition>");
}

// Needs no SortLanguage, since that is read only when the flag is set. A failure with this
// definition can therefore only come from the tree.
CQ_UString Unsorted(const std::u16string& tree = u"") {
    return CQ_UString(u"<ExportDefinition " + std::u16string(kDt) +
                      u"><SortLang dt:dt='boolean'>0</SortLang>" + tree + u"</ExportDefinition>");
}

const CQ_UString kEmpty;
// Both elements are left open, so parsing it must fail. A check that passes with it has not parsed
// it.
const CQ_UString kMalformed(u"<ExportDefinition><SortLang>");

class SourceTargetCheckTest : public testing::Test {
protected:
    // The same locale is used for both languages. Each call replaces the definition but keeps the
    // languages from the calls before.
    BOOL Check(const CQ_UString& definition, const CQ_UString& sourceLang,
               const CQ_UString& targetLang, const CQ_UString& locale = CQ_UString(u"EN-US")) {
        m_wizard.v_SetObject(nullptr, _bstr_t(u"tb"), definition, 3);
        return m_wizard.b_CheckSourceTarget(sourceLang, locale, targetLang, locale);
    }
    // Compares with the start values of the wizard, so it holds only until a check has passed in
    // the same test.
    void ExpectLanguagesUntouched() {
        EXPECT_EQ(m_wizard.rco_GetSourceLang(), u"Source");
        EXPECT_EQ(m_wizard.rco_GetSourceLocale(), u"Source");
        EXPECT_EQ(m_wizard.rco_GetTargetLang(), u"Target");
        EXPECT_EQ(m_wizard.rco_GetTargetLocale(), u"Target");
    }
    CQ_ExportWizard m_wizard{CQ_ExportWizard::snc_DialogId, nullptr};
};

TEST_F(SourceTargetCheckTest, DefinitionsThatAreNotExaminedPassAndTakeTheGivenStrings) {
    // An empty definition, even with no languages at all.
    EXPECT_TRUE(Check(kEmpty, kEmpty, kEmpty, kEmpty));
    EXPECT_EQ(m_wizard.rco_GetSourceLang(), u"");
    EXPECT_EQ(m_wizard.rco_GetTargetLocale(), u"");
    // Both languages given: not parsed, so even a malformed definition passes.
    EXPECT_TRUE(Check(kMalformed, CQ_UString(u"English"), CQ_UString(u"German")));
    EXPECT_EQ(m_wizard.rco_GetSourceLang(), u"English");
    EXPECT_EQ(m_wizard.rco_GetTargetLang(), u"German");
    // Only the locales empty: nothing is examined either.
    EXPECT_TRUE(Check(kMalformed, CQ_UString(u"English"), CQ_UString(u"German"), kEmpty));
    EXPECT_EQ(m_wizard.rco_GetSourceLocale(), u"");
}

TEST_F(SourceTargetCheckTest, PlaceholderSortIndexWithoutALanguageFails) {
    // One missing language is enough to refuse any placeholder. Here the index is Target and the
    // target is given, yet the check fails because the source is empty.
    EXPECT_FALSE(Check(SortedBy(u"Target"), kEmpty, CQ_UString(u"German")));
    ExpectLanguagesUntouched();
    EXPECT_FALSE(Check(SortedBy(u"Source"), CQ_UString(u"English"), kEmpty));
    ExpectLanguagesUntouched();
    // A real index passes.
    EXPECT_TRUE(Check(SortedBy(u"English"), kEmpty, kEmpty));
    EXPECT_EQ(m_wizard.rco_GetSourceLang(), u"");
}

TEST_F(SourceTargetCheckTest, FieldTreeNamingAPlaceholderFails) {
    // The placeholder sits one level below conceptGrp, so the search has to go into nested nodes
    // and not just the top one.
    const std::u16string tree =
        u"<OrderObject><Tree><Node Name='conceptGrp'><Node Name='Source'/></Node></Tree>"
        u"</OrderObject>";
    EXPECT_FALSE(Check(Unsorted(tree), kEmpty, CQ_UString(u"German")));
    ExpectLanguagesUntouched();
    const std::u16string plain =
        u"<OrderObject><Tree><Node Name='conceptGrp'><Node Name='English'/></Node></Tree>"
        u"</OrderObject>";
    EXPECT_TRUE(Check(Unsorted(plain), kEmpty, CQ_UString(u"German")));
    EXPECT_TRUE(Check(Unsorted(), kEmpty, kEmpty));  // no tree at all
}

TEST_F(SourceTargetCheckTest, UntypedSortFlagCountsAsNotSorted) {
    // "SortLanguage" is missing, so reading it would fail: it is not read.
    EXPECT_TRUE(Check(CQ_UString(u"<ExportDefinition><SortLang>1</SortLang></ExportDefinition>"),
                      kEmpty, kEmpty));
}

// Each definition breaks at a later step: parsing, finding the sort flag, and finding the language
// that a set flag requires. The empty source language is what causes the definition to be examined
// at all.
TEST_F(SourceTargetCheckTest, DefinitionsThatCannotBeExaminedRaiseInvalidPointer) {
    struct Case {
        CQ_UString definition;
        std::u16string_view said;  // the error's description names what is wrong
    };
    const Case cases[] = {
        {kMalformed, u"not well-formed XML: "},
        {CQ_UString(u"<ExportDefinition/>"), u"no \"SortLang\" setting"},
        {CQ_UString(u"<ExportDefinition " + std::u16string(kDt) +
                    u"><SortLang dt:dt='boolean'>1</SortLang></ExportDefinition>"),
         u"no \"SortLanguage\" setting"},
    };
    for (const Case& c : cases) {
        try {
            Check(c.definition, kEmpty, CQ_UString(u"German"));
            // Reached only when nothing was thrown, which is the failure here.
            ADD_FAILURE() << c.definition.co_GetUtf8();
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_POINTER) << c.definition.co_GetUtf8();
            // Kept in a variable because the view in the next statement points into its buffer.
            const _bstr_t description = e.Description();
            EXPECT_NE(std::u16string_view(static_cast<const OLECHAR*>(description)).find(c.said),
                      std::u16string_view::npos)
                << c.definition.co_GetUtf8();
        }
        ExpectLanguagesUntouched();
    }
}

TEST(ExportWizardTest, DialogCannotBeShownWithoutADisplayAndSaysWhy) {
    // The block runs in a child process, so removing the variables does not affect other tests.
    // Expectations made there would not reach this process, so the result travels as the exit
    // code, with 0 for success.
    EXPECT_EXIT(
        {
            ::unsetenv("QT_QPA_PLATFORM");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            // A process that already made its window application can show windows anyway.
            if (lxmfc::CanShowWindows()) {
                std::exit(0);
            }
            CQ_ExportWizard wizard(CQ_ExportWizard::snc_DialogId, nullptr);
            try {
                wizard.DoModal();
            } catch (const _com_error& e) {
                const std::u16string description(static_cast<const OLECHAR*>(e.Description()));
                // Both the error code and the word in the description have to match. Any other
                // error, or a dialog that returns, ends with 1.
                std::exit(e.Error() == CQ_ExportWizard::snc_NoWindowError &&
                                  description.find(u"windows") != std::u16string::npos
                              ? 0
                              : 1);
            }
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// Uses the default constructor and calls nothing before the getters, so these are the values that
// hold until a definition or languages are set.
TEST(ExportWizardTest, StartsWithPlaceholderLanguagesAndSavingOn) {
    CQ_ExportWizard wizard;
    EXPECT_EQ(wizard.rco_GetSourceLang(), u"Source");
    EXPECT_EQ(wizard.rco_GetTargetLocale(), u"Target");
    EXPECT_TRUE(wizard.b_GetSaveDefinition());
    EXPECT_EQ(wizard.h_GetThreadHandle(), CQ_ExportWizard::snc_NoThread);
    EXPECT_EQ(wizard.p_GetKernel(), nullptr);
}

}  // namespace
