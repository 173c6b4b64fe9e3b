// A filter is written on the long element names; entries reach it in the short names and must
// be judged as the condition judges the long form.

#include <lxproduct/kernel/CQ_ElementNames.h>
#include <lxproduct/kernel/CQ_FilterCondition.h>
#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <gtest/gtest.h>

namespace lxproduct {
namespace {

// Apple, a fruit, with English and German terms, in the short names.
const char16_t* const kShortApple =
    u"<cG><c>7</c><sy type=\"entryClass\">2</sy><dG><d type=\"Subject\">Fruit</d></dG>"
    u"<lG><l type=\"English\" lang=\"EN-US\"/><tG><t>apple</t></tG><tG><t>eating "
    u"apple</t></tG></lG>"
    u"<lG><l type=\"German\" lang=\"DE-DE\"/><tG><t>Apfel</t></tG></lG></cG>";

struct FilterCase {
    const char16_t* definition;
    const char16_t* target;
    bool expected;
};

TEST(FilterCondition, AnswersAsTheConditionOnTheLongNames) {
    const FilterCase cases[] = {
        {u"descripGrp/descrip[@type='Subject'] = 'Fruit'", u"German", true},
        {u"descripGrp/descrip[@type='Subject'] = 'Law'", u"German", false},
        {u"languageGrp[language/@type = $target]/termGrp", u"German", true},
        {u"languageGrp[language/@type = $target]/termGrp", u"French", false},
        {u"languageGrp[language/@type = $source]/termGrp[2]/term = 'eating apple'", u"German",
         true},
        {u"/conceptGrp/concept = 7 and system[@type='entryClass'] = 2", u"German", true},
        {u"count(languageGrp)", u"German", true},                      // a number: true unless 0
        {u"languageGrp/termGrp/term[. = 'pomme']", u"German", false},  // an empty node set
        {u"cG", u"German", false},  // the short names are not what the condition sees
    };
    for (const FilterCase& c : cases) {
        CQ_FilterCondition filter(c.definition, u"English", c.target);
        EXPECT_EQ(filter.b_Matches(kShortApple), c.expected) << std::string(
            c.definition, c.definition + std::char_traits<char16_t>::length(c.definition));
    }
}

TEST(FilterCondition, RefusesBrokenConditionsWhenSetUpAndEntriesThatAreNoXml) {
    testing::internal::CaptureStderr();
    for (const char16_t* broken : {u"descrip[", u"$unknown = 1", u"no-such-function(.)", u"",
                                   u"languageGrp[language/@type = $sorce]"}) {
        EXPECT_THROW(CQ_FilterCondition(broken, u"English", u"German"), CQ_KernelError);
    }
    CQ_FilterCondition filter(u"true()", u"English", u"German");
    EXPECT_THROW(filter.b_Matches(u"<cG>"), CQ_KernelError);
    // The errors say what is wrong; libxml2 prints nothing of its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ElementNames, ShortNamesBecomeLongAndEverythingElseStays) {
    CQ_XmlDocPtr doc = co_ParseXml(
        u"<cG><c>7</c><trG><tr>origination</tr><dt>2024-05-01</dt></trG>"
        u"<lG><l type=\"lG\"/><tG><t>a <b>bold</b> term</t></tG></lG><x/></cG>");
    v_ExpandElementNames(xmlDocGetRootElement(doc.get()));
    EXPECT_EQ(co_SerializeNode(xmlDocGetRootElement(doc.get())),
              u"<conceptGrp><concept>7</concept><transacGrp><transac>origination</transac>"
              u"<date>2024-05-01</date></transacGrp><languageGrp><language type=\"lG\"/>"
              u"<termGrp><term>a <b>bold</b> term</term></termGrp></languageGrp><x/></conceptGrp>");
}

}  // namespace
}  // namespace lxproduct
