// Element-name translation between the entry format's long names and the short form the
// kernel object evaluates filters on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <lxcom/com.h>

#include "TagNames.h"

namespace {

std::string co_Utf8(const _bstr_t& text) {
    return lxcom::to_utf8(std::u16string_view(text, text.length()));
}

_bstr_t bstr_Of(const std::string& utf8) {
    return _bstr_t(utf8.c_str());
}

struct Case {
    const char* input;
    const char* expected;
};

}  // namespace

TEST(TagNames, ShortensElementNamesOnly) {
    const Case cases[] = {
        // Element names change; the attribute, its value and the text do not.
        {"<conceptGrp><concept>7</concept><languageGrp><language type=\"English\"/>"
         "</languageGrp></conceptGrp>",
         "<cG><c>7</c><lG><l type=\"English\"/></lG></cG>"},
        {"<termGrp><term term=\"term\">term</term><descripGrp><descrip type=\"date\">x</descrip>"
         "</descripGrp></termGrp>",
         "<tG><t term=\"term\">term</t><dG><d type=\"date\">x</d></dG></tG>"},
        {"<system/><transacGrp><transac/><date/></transacGrp>", "<sy/><trG><tr/><dt/></trG>"},
        // An escaped less-than sign is text, not a tag.
        {"<term>a &lt;term&gt; b</term>", "<t>a &lt;term&gt; b</t>"},
        // Nothing to translate.
        {"plain text", "plain text"},
        {"<entry><Term/><terms/></entry>", "<entry><Term/><terms/></entry>"},
        {"", ""},
        // The name ends at a line break, a tab or the end of the text, which stay.
        {"<termGrp\r\n><term\tx=\"1\">a</term\n></termGrp>", "<tG\r\n><t\tx=\"1\">a</t\n></tG>"},
        {"text<", "text<"},
        {"text</", "text</"},
        {"<term", "<t"},
        // Every "<" starts a name, inside a comment too.
        {"<!-- <term> --><term/>", "<!-- <t> --><t/>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(co_Utf8(co_ShortenTagNames(bstr_Of(c.input))), c.expected) << c.input;
    }
}

TEST(TagNames, ExpandsShortNamesBack) {
    const std::string entry =
        "<conceptGrp><concept>7</concept><system type=\"entryClass\">1</system><descripGrp>"
        "<descrip type=\"Subject\">Fruit</descrip></descripGrp><languageGrp><language "
        "type=\"English\" lang=\"EN-US\"/><termGrp><term>apple</term></termGrp></languageGrp>"
        "<transacGrp><transac type=\"origination\">me</transac><date>2024-01-01</date>"
        "</transacGrp></conceptGrp>";
    const _bstr_t shortened = co_ShortenTagNames(bstr_Of(entry));
    EXPECT_EQ(co_Utf8(shortened).find("conceptGrp"), std::string::npos);
    EXPECT_EQ(co_Utf8(co_ExpandTagNames(shortened)), entry);

    EXPECT_EQ(co_Utf8(co_ExpandTagNames(bstr_Of("<tG><t>x</t></tG>"))),
              "<termGrp><term>x</term></termGrp>");
}

TEST(TagNames, ShortensTheStepsOfAnXPath) {
    const Case cases[] = {
        {"/conceptGrp/languageGrp[language/@type='English']/termGrp[term='x y']",
         "/cG/lG[l/@type='English']/tG[term='x y']"},
        // The first step of a relative path stays long.
        {"conceptGrp/languageGrp", "conceptGrp/lG"},
        {"//termGrp", "//tG"},
        {"/conceptGrp[concept]", "/cG[concept]"},
        {"term", "term"},
        {"", ""},
        // A step behind a space, and a literal with slashes and spaces.
        {"/conceptGrp/ languageGrp[language/@type='a/term b']", "/cG/ lG[l/@type='a/term b']"},
        // A quoted literal keeps its value, also when it spells an element name.
        {"/conceptGrp[@type='term']/termGrp", "/cG[@type='term']/tG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(co_Utf8(co_ShortenXPath(bstr_Of(c.input))), c.expected) << c.input;
    }
}

TEST(TagNames, DictionariesAreBuiltOnceForThreadsThatNeedThemTogether) {
    const std::string entry =
        "<conceptGrp><languageGrp><termGrp><term>x</term></termGrp>"
        "</languageGrp></conceptGrp>";
    std::vector<std::string> results(8);
    std::vector<const CQ_CompList*> lists(8);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < results.size(); ++i) {
            threads.emplace_back([&, i] {
                results[i] = co_Utf8(co_ExpandTagNames(co_ShortenTagNames(bstr_Of(entry))));
                lists[i] = pco_GetLongNameList();
            });
        }
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], entry);
        EXPECT_EQ(lists[i], lists[0]);
    }
    EXPECT_EQ(pco_GetLongNameList()->n_Search(u"languageGrp"), 8);
    EXPECT_EQ(pco_GetShortNameList()->n_Search(u"lG"), 8);
    EXPECT_EQ(pco_GetShortNameList()->n_Search(u""), -1);  // entry 0 is not a name
}
