/*
 * Checks the resources built into the module against the texts, numbers and identifiers its
 * callers rely on. The strings are looked up both through the resource handle that is current at
 * start and directly in the module's own table, and that table is then compared with the one in
 * the separate English language module. The registry script and the type library description are
 * fetched as text; the script is searched for fragments, the description is parsed as XML and
 * queried with XPath. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <resources/module_resources.h>
#include <resources/resource.h>

#include <string>

namespace {

TEST(ModuleResourcesTest, StringsAreInstalledBeforeMainWithTheirExactTexts) {
    // Nothing in this test installs the resources, so equality here shows that it happened before
    // the test ran.
    EXPECT_EQ(AfxGetInstanceHandle(), lxres::h_GetModuleResources());
    struct Case {
        UINT id;
        const char16_t* text;
    };
    // The texts must match to the character, because parts of them are read by code: %d and %s are
    // filled in by position, and the bars in the log file filter separate its name from its
    // pattern.
    const Case cases[] = {
        {IDS_CANCEL_QUESTION,
         u"The export process is running. Are you sure you want to cancel this process?"},
        {IDS_TERMBASE_EMPTY,
         u"The termbase is empty. Please run the export process again using a populated "
         u"termbase."},
        {IDS_SPECIAL_DESCRIPTION,  // ends in a blank
         u"Create a customised export format using the options below. Specify text that can be "
         u"used to enclose termbase structures, field labels and field contents. "},
        {IDS_FILTER_LOG_FILE, u"Log Files (*.log)|*.log||"},
        {IDS_LOG_INDEX, u"index (%s)"},
        {IDS_LOG_OMITTED_BY_FILTER,
         u"Entry %d does not match filter and was omitted during export."},
        {IDS_LOG_OMITTED_BY_ERROR,
         u"Entry %d could not be exported because of an error and was omitted during export: "
         u"%s"},
        {IDS_CAPTION_NEXT, u"&Next >"},
        {IDS_FINISH_DESCRIPTION,
         u"The Export Wizard is complete.\n\nClick Help to find out how to use the export "
         u"definition to export content from your termbase if you have not already done so.\n\n"
         u"Click Finish to close the Export Wizard."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lxmfc::LoadResourceString(c.id), c.text) << c.id;
    }
    // Only the beginning and end of this long text are compared. The blank before the first line
    // breaks belongs to it.
    const std::u16string welcome = lxmfc::LoadResourceString(IDS_INTRO_DESCRIPTION);
    EXPECT_TRUE(
        welcome.starts_with(u"Welcome to the Export Wizard. Use this wizard to create or "
                            u"modify export definitions. \n\nThe Export Wizard"));
    EXPECT_TRUE(welcome.ends_with(u"export file.\n\nClick Next to continue."));
}

TEST(ModuleResourcesTest, EveryNamedStringIsInTheTable) {
    // The list is kept by hand: a new string constant is covered only once it is added here.
    const UINT named[] = {IDS_INTRO_DESCRIPTION,
                          IDS_REEXPORT_WHOLE_ENTRY,
                          IDS_REEXPORT_XREF_OTHER_TERMS,
                          IDS_REEXPORT_XREF_FIRST_TERM,
                          IDS_CROSS_OWN_TEXT,
                          IDS_CROSS_LINK,
                          IDS_CROSS_TARGET_TERM,
                          IDS_NAME_DESCRIPTION,
                          IDS_TYPE_DESCRIPTION,
                          IDS_OUTPUT_DESCRIPTION,
                          IDS_ORDER_DESCRIPTION,
                          IDS_ORDER_EXPLANATION,
                          IDS_SPECIAL_DESCRIPTION,
                          IDS_FINISH_DESCRIPTION,
                          IDS_HEADER_FOOTER_DESCRIPTION,
                          IDS_OUTPUT_EXPLANATION,
                          IDS_SYNTAX_DESCRIPTION,
                          IDS_WIZARD_TITLE,
                          IDS_CAPTION_FINISH,
                          IDS_CAPTION_NEXT,
                          IDS_FILTER_EXPORT_FILE,
                          IDS_FILTER_LOG_FILE,
                          IDS_OUTPUT_EXISTS,
                          IDS_LOG_EXISTS,
                          IDS_CANCEL_QUESTION,
                          IDS_CANNOT_CREATE_EXPORT_FILE,
                          IDS_TERMBASE_EMPTY,
                          IDS_NO_FILTERS,
                          IDS_SAME_EXPORT_AND_LOG,
                          IDS_NO_WINDOWS,
                          IDS_NO_SOURCE_SORT_INDEX,
                          IDS_NO_TARGET_SORT_INDEX,
                          IDS_NO_SORT_INDEX,
                          IDS_ORDER_XSL_UNUSABLE,
                          IDS_TEXT_XSL_UNUSABLE,
                          IDS_ENTRIES_DROPPED,
                          IDS_ENTRY_NOT_PARSED,
                          IDS_BATCH_DOES_NOT_ADVANCE,
                          IDS_LOG_GENERAL_INFO,
                          IDS_LOG_EXPORT_FILE,
                          IDS_LOG_LOG_FILE,
                          IDS_LOG_SORTED_BY,
                          IDS_LOG_ENTRY_NUMBER,
                          IDS_LOG_INDEX,
                          IDS_LOG_FILTER,
                          IDS_LOG_TITLE,
                          IDS_LOG_TYPE_COMPLETE,
                          IDS_LOG_TYPE_PARTIAL,
                          IDS_LOG_TYPE_CUSTOM,
                          IDS_LOG_EXPORT_TYPE,
                          IDS_LOG_TOTAL_ENTRIES,
                          IDS_LOG_OMITTED_BY_FILTER,
                          IDS_LOG_TOTAL_EXPORTED,
                          IDS_LOG_STARTED,
                          IDS_LOG_BEFORE_INITIALS,
                          IDS_LOG_AFTER_INITIALS,
                          IDS_LOG_BEFORE_SYNONYMS,
                          IDS_LOG_AFTER_SYNONYMS,
                          IDS_LOG_BEFORE_HOMONYMS,
                          IDS_LOG_AFTER_HOMONYMS,
                          IDS_LOG_BEFORE_CROSSREF,
                          IDS_LOG_AFTER_CROSSREF,
                          IDS_LOG_ENDED,
                          IDS_LOG_DEFINITION,
                          IDS_LOG_TERMBASE_NAME,
                          IDS_LOG_FILE_HEADER,
                          IDS_LOG_FILE_FOOTER,
                          IDS_LOG_TOTAL_INDEX_TERMS,
                          IDS_LOG_WRITE_FAILED,
                          IDS_LOG_RUN_FAILED,
                          IDS_TEXT_FILE_UNREADABLE};
    for (UINT id : named) {
        // Asks the table directly, which tells a missing string (null) from an empty one. A
        // missing one ends the test, since the next line dereferences the pointer; an empty one is
        // reported and the loop goes on.
        const std::u16string* text = lxres::h_GetModuleResources()->FindString(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_FALSE(text->empty()) << id;
    }
}

TEST(ModuleResourcesTest, EnglishLanguageModuleBesideTheModuleHasTheModulesStrings) {
    std::string error;
    // On failure the result is empty and the reason is in error, which the assertion prints.
    const auto english = lxmfc::ResourceModule::LoadFile(LX_ENGLISH_MODULE, &error);
    ASSERT_TRUE(english) << error;
    const lxmfc::ResourceModule& own = *lxres::h_GetModuleResources();
    // Must hold before the loop: the strings are dereferenced unchecked there, and an id that one
    // module lacks would give a null pointer. It also catches a string added to only one of the
    // two.
    ASSERT_EQ(english->StringIds(), own.StringIds());
    for (UINT id : own.StringIds()) {
        EXPECT_EQ(*english->FindString(id), *own.FindString(id)) << id;
    }
}

TEST(ModuleResourcesTest, RegistryScriptRegistersTheClassApartmentThreaded) {
    const std::string script(lxres::co_GetRegistryScript(IDR_LXEXPORT));
    EXPECT_TRUE(script.starts_with("HKCR"));
    // Each part may stand anywhere in the script, as neither order nor nesting is checked. The
    // search is case-sensitive, so the class id must keep its mix of upper and lower case.
    // %MODULE% is expected unreplaced: the script comes back as stored, before a path is put in.
    for (const char* part :
         {"Test.LxExport.8.5 = s 'LxExport Class'", "NoRemove CLSID",
          "ForceRemove {73B1F653-A8FA-4ed0-8197-1DBE55F55A06}", "InprocServer32 = s '%MODULE%'",
          "val ThreadingModel = s 'Apartment'"}) {
        EXPECT_NE(script.find(part), std::string::npos) << part;
    }
    // An id without a script gives an empty text and not an error.
    EXPECT_TRUE(lxres::co_GetRegistryScript(104).empty());
}

TEST(ModuleResourcesTest, TypeLibraryDescriptionHoldsTheDispatchTable) {
    const std::string_view text = lxres::co_GetTypeLibraryDescription();
    // The length is passed along because a string_view need not end in a zero. "typelib.xml" only
    // names the document in parser messages; no such file is opened. XML_PARSE_NONET keeps the
    // parser off the network.
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "typelib.xml",
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    // Fatal and placed before the XPath context is made, so a failure here leaves nothing to free.
    ASSERT_NE(doc, nullptr);
    xmlXPathContextPtr xpath = xmlXPathNewContext(doc);
    // Wraps the expression in string(), so "/typelib/@version" is evaluated as
    // "string(/typelib/@version)" and gives "8.5". A path that matches nothing gives an empty
    // string, so a missing attribute shows up as a plain mismatch. If several nodes match, the
    // first in document order counts.
    auto value = [&](const std::string& expression) {
        xmlXPathObjectPtr result = xmlXPathEvalExpression(
            reinterpret_cast<const xmlChar*>(("string(" + expression + ")").c_str()), xpath);
        std::string out =
            result && result->stringval ? reinterpret_cast<const char*>(result->stringval) : "";
        // The result object owns its text, so it is freed only after the text has been copied to
        // out.
        xmlXPathFreeObject(result);
        return out;
    };
    EXPECT_EQ(value("/typelib/@uuid"), "{5A0F41A5-6706-4306-AB7D-6CFCE03E440C}");
    EXPECT_EQ(value("/typelib/@version"), "8.5");
    // Callers that go through IDispatch invoke methods by these numbers, so renumbering a method
    // breaks clients that have stored them. The numbers have a gap: 8 is followed by 20.
    const struct {
        const char* method;
        const char* dispid;
    } table[] = {{"ShowWizard", "1"},         {"Init", "2"},
                 {"InitObject", "3"},         {"GetObject", "4"},
                 {"GetDefinitionName", "5"},  {"SetDefinitionName", "6"},
                 {"GetDescription", "7"},     {"SetDescription", "8"},
                 {"GetAdditionalInfo", "20"}, {"SetAdditionalInfo", "21"},
                 {"InitConnection", "22"}};
    for (const auto& row : table) {
        // Methods are found by name, so their order in the XML does not matter. For Init the path
        // ends in method[@name='Init'], whose dispid must be 2 and whose help string must be
        // "method Init".
        const std::string method = "/typelib/interface[@name='ILxCommonAccess']/method[@name='" +
                                   std::string(row.method) + "']";
        EXPECT_EQ(value(method + "/@dispid"), row.dispid) << row.method;
        EXPECT_EQ(value(method + "/@helpstring"), "method " + std::string(row.method));
    }
    // This method is looked up in the ILxExport interface, and its number 9 is one that the table
    // above leaves free.
    EXPECT_EQ(
        value("/typelib/interface[@name='ILxExport']/method[@name='SetSourceTarget']/@dispid"),
        "9");
    // The events are described by a dispinterface element, not an interface element, so the path
    // differs from the ones above.
    EXPECT_EQ(value("/typelib/dispinterface[@name='_ICommonEvents']/@uuid"),
              "{FFD92232-9441-4147-B5D1-C4D20841AD24}");
    // The context refers to the document and is therefore freed first. The checks above are
    // EXPECTs, so a mismatch still reaches these two lines.
    xmlXPathFreeContext(xpath);
    xmlFreeDoc(doc);
}

}  // namespace
