// The bundled custom definition, run with source languages whose names need quoting.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <lxutil/CQ_Util.h>

#include "EngineTestSupport.h"

using namespace engine_test;

namespace {

CQ_ExportData co_ReadDefinition(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    EXPECT_NE(xoDocument->loadXML(_bstr_t(CQ_UString(text).qcuz_Get())), VARIANT_FALSE) << path;
    CQ_ExportData data;
    data.vv_Serialize(CQ_Util::snc_SerializeRead, xoDocument->GetdocumentElement());
    return data;
}

std::string co_EscapeAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '"'   ? std::string("&quot;")
               : c == '&' ? std::string("&amp;")
                          : std::string(1, c);
    }
    return out;
}

// Homonyms (two entries "apple"), a synonym and a definition: every typesetting step of the
// definition meets the source language's name.
std::vector<Entry> co_DictionaryEntries() {
    Entry first{1, {{"English", {"apple"}}, {"German", {"Apfel"}}}};
    first.extra = "<descripGrp><descrip type=\"Definition\">a fruit</descrip></descripGrp>";
    return {first, Entry{2, {{"English", {"apple"}}, {"German", {"Apfelbaum"}}}},
            Entry{3, {{"English", {"banana", "plantain"}}, {"German", {"Banane"}}}}};
}

// Exports the entries with the source language called `source` (the index and every entry
// named so) and answers the export file.
std::string co_ExportWithSourceName(const std::string& source, std::vector<std::string>& log) {
    TempFolder folder;
    std::string termbaseSource = co_TermbaseSource(co_DictionaryEntries());
    const std::string quoted = std::string("\"").append(co_EscapeAttribute(source)).append("\"");
    for (std::size_t at = termbaseSource.find("\"English\""); at != std::string::npos;
         at = termbaseSource.find("\"English\"", at + quoted.size())) {
        termbaseSource.replace(at, 9, quoted);
    }
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, termbaseSource);
    CQ_ExportData data = co_ReadDefinition(std::string(LX_EXAMPLES) + "/custom-export.xml");
    v_SetFiles(data, folder, "dictionary.html");
    {
        const CQ_UString sourceName(source);
        const CQ_UString sourceLocale(u"EN-US");
        const CQ_UString target(u"German");
        const CQ_UString targetLocale(u"DE-DE");
        CQ_Kernel kernel(termbase, bstr_TermbaseName(termbase), &data, &sourceName, &sourceLocale,
                         &target, &targetLocale, nullptr);
        EXPECT_TRUE(kernel.b_StartExport(TRUE));
    }
    log = co_ReadLogLines(folder / "export.log");
    return co_ReadUtf16File(folder / "dictionary.html");
}

}  // namespace

TEST(BundledCustomDefinition, ExportsAsForAPlainNameWhateverQuotesTheSourceLanguageHolds) {
    std::vector<std::string> plainLog;
    const std::string plain = co_ExportWithSourceName("English", plainLog);
    // Articles by the source language's terms: letter headings, the homonyms merged and
    // numbered, the synonym's cross-reference.
    for (const char* part :
         {"<h2>A</h2>", "<b>apple</b> &#8212; <sup>1</sup>a fruit<br>",
          "<small>German:</small> <sup>1</sup>Apfel, <sup>2</sup>Apfelbaum</p>",
          "<p><b>banana</b>, <b>plantain</b><br>", "<p><b>plantain</b> <i>see</i> banana"}) {
        EXPECT_NE(plain.find(part), std::string::npos) << part << " in\n" << plain;
    }
    ASSERT_FALSE(plainLog.empty());

    for (const char* name : {"Ga'a", "the \"best\" English", "O'Neil's \"dialect\""}) {
        SCOPED_TRACE(name);
        std::vector<std::string> log;
        EXPECT_EQ(co_ExportWithSourceName(name, log), plain);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), plainLog.back());  // the same number of entries exported
    }
}
