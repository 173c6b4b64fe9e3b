// What every entry goes through before it is written: its entry class's name, the internal
// attributes taken out, and its media files exported into the media folder.
#include <gtest/gtest.h>

#include <fstream>

#include "CQ_EntryClasses.h"
#include "DomDocuments.h"
#include "EngineTestSupport.h"

using namespace engine_test;

namespace {

std::string co_CopyStylesheet() {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>"
           "<xsl:template match=\"/\"><xsl:copy-of select=\".\"/></xsl:template>"
           "</xsl:stylesheet>";
}

}  // namespace

TEST(EntryCleaning, EntryClassNamesAndInternalAttributes) {
    TempFolder folder;
    Entry marked{1, {}, 2};
    marked.extra =
        "<descripGrp><descrip type=\"Note\" id=\"n1\" pos=\"3\" bidi=\"rtl\" lang=\"en\">"
        "<b pos=\"1\">bold</b></descrip></descripGrp>";
    marked.languages = {{"English", {"term"}}};
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource({marked}));

    struct Case {
        LONG type;
        const char* file;
        bool kept;  // only RTF mode keeps the internal attributes
    };
    for (const Case& c :
         {Case{288, "out.xml", false}, Case{290, "out.txt", false}, Case{290, "out.rtf", true}}) {
        SCOPED_TRACE(c.file);
        CQ_ExportData data;
        v_SetFiles(data, folder, c.file);
        data.v_SetCheckedButton(c.type);
        const CQ_UString copy(co_CopyStylesheet());
        if (c.type == 290) {
            data.v_SetTextXSLT(&copy);
        }
        run_Export(termbase, data, TRUE);
        const std::string text =
            c.kept ? co_ReadBytes(folder / c.file) : co_ReadUtf16File(folder / c.file);

        EXPECT_NE(text.find("<system type=\"entryClass\">Technical</system>"), std::string::npos)
            << text;
        EXPECT_NE(text.find("lang=\"en\""), std::string::npos) << text;
        EXPECT_EQ(text.find("id=\"n1\"") != std::string::npos, c.kept) << text;
        EXPECT_EQ(text.find("pos=") != std::string::npos, c.kept) << text;
        EXPECT_EQ(text.find("bidi=") != std::string::npos, c.kept) << text;
    }
}

TEST(MediaExport, FilesGoToTheMediaFolderAndTheAttributeIsRemoved) {
    TempFolder folder;
    const std::string picture = "\x89PNG\r\n\x1a\n-not-really-a-picture-";
    {
        std::ofstream out(folder / "apple.png", std::ios::binary);
        out << picture;
    }
    Entry withPicture{1, {{"English", {"apple"}}}};
    withPicture.extra =
        "<descripGrp><descrip type=\"Picture\" multimedia=\"apple.png\"/>"
        "</descripGrp>";
    ILxTermbasePtr termbase =
        xo_MakeTermbase(folder, co_TermbaseSource({withPicture, Entry{2, {{"English", {"b"}}}}}));

    struct Case {
        LONG type;
        const char* file;
        const char* mediaFolder;
    };
    // Without an order stylesheet the entry loop exports the media, with one the writer does.
    for (const Case& c : {Case{288, "Glossary.xml", "media_Glossary"},
                          Case{289, "Partial.v1.xml", "media_Partial.v1"},
                          Case{288, "NoExtension", "media_NoExtension"}}) {
        SCOPED_TRACE(c.file);
        CQ_ExportData data;
        v_SetFiles(data, folder, c.file);
        data.v_SetCheckedButton(c.type);
        const CQ_UString order(co_CopyStylesheet());
        if (c.type == 289) {
            data.v_SetOrderXSLT(&order);
        }
        run_Export(termbase, data, TRUE);

        EXPECT_EQ(co_ReadBytes(folder / (std::string(c.mediaFolder) + "/apple.png")), picture);
        const std::string text = co_ReadUtf16File(folder / c.file);
        EXPECT_EQ(text.find("multimedia"), std::string::npos) << text;
        EXPECT_NE(text.find("<term>b</term>"), std::string::npos) << text;
    }
}

// The loop skips the attribute searches when the entry's text rules the attributes out; a wrong
// "no" would leave internal or media attributes in the export.
TEST(EntryCleaning, AttributePreCheckNeverMissesAnAttribute) {
    constexpr unsigned I = engine_dom::snc_InternalAttributes;
    constexpr unsigned M = engine_dom::snc_MediaAttribute;
    struct Case {
        const char16_t* xml;
        unsigned may;  // which of the two kinds the text may hold
    };
    for (const Case& c : {
             Case{u"<a id=\"1\"/>", I},
             Case{u"<a x=\"1\"\n\tpos =\t'2'/>", I},
             Case{u"<a b=\"x\" bidi\r\n=\"rtl\"/>", I},
             Case{u"<a><b multimedia=\"p.png\"/></a>", M},
             Case{u"<a multimedia=\"p.png\"><b id=\"2\"/></a>", I | M},
             Case{u"<a>text, pos = 2</a>", I},  // text may look like an attribute
             Case{u"<a>id=1,pos=2</a>", 0},     // no white space before the word
             Case{u"<a lid=\"1\" posx=\"2\" xbidi=\"3\" amultimedia=\"4\"/>", 0},
             Case{u"<a> id </a>", 0},
             Case{u"<a title=\"id\">=</a>", 0},
             Case{u"id=", 0},
             Case{u"", 0},
         }) {
        const _bstr_t bstrXml(c.xml);
        EXPECT_EQ(engine_dom::b_MayHaveAttribute(bstrXml, {u"id", u"bidi", u"pos", u"multimedia"}),
                  c.may != 0)
            << lxcom::to_utf8(c.xml);
        EXPECT_EQ(engine_dom::n_MayHaveAttributes(bstrXml), c.may) << lxcom::to_utf8(c.xml);
    }
}

// The entry classes are read once per run; a lookup finds what a query of the list for the
// identifier would find.
TEST(EntryCleaning, EntryClassLookupFindsTheFirstClassOfAnIdentifier) {
    CQ_EntryClasses classes;
    classes.v_Load(
        _bstr_t(u"<ecs><ec><id>1</id><name>General</name></ec>"
                u"<ec><id>1</id><name>Shadowed</name></ec>"
                u"<ec><id> 2 </id><name>Spaced</name></ec>"
                u"<ec><id>say \"x\"</id><name>Quoted</name></ec>"
                u"<ec><id>7</id></ec>"
                u"<other><id>8</id><name>Not a class</name></other></ecs>"));
    struct Case {
        const char16_t* id;
        const char16_t* name;  // nullptr: no class; u"-": a class without a name
    };
    for (const Case& c : {Case{u"1", u"General"}, Case{u" 2 ", u"Spaced"}, Case{u"2", nullptr},
                          Case{u"say \"x\"", u"Quoted"}, Case{u"7", u"-"}, Case{u"8", nullptr},
                          Case{u"", nullptr}}) {
        SCOPED_TRACE(lxcom::to_utf8(c.id));
        const std::optional<std::u16string>* pcoName = classes.pco_Find(c.id);
        if (c.name == nullptr) {
            EXPECT_EQ(pcoName, nullptr);
        } else if (std::u16string_view(c.name) == u"-") {
            ASSERT_NE(pcoName, nullptr);
            EXPECT_FALSE(pcoName->has_value());
        } else {
            ASSERT_NE(pcoName, nullptr);
            EXPECT_EQ(pcoName->value_or(u""), c.name);
        }
    }

    CQ_EntryClasses none;
    none.v_Load(_bstr_t(u"not a list"));
    EXPECT_TRUE(none.b_IsLoaded());
    EXPECT_EQ(none.pco_Find(u"1"), nullptr);
}
