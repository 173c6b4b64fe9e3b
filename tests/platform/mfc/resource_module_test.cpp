#include <gtest/gtest.h>
#include <mfc/resource_module.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using lxmfc::ResourceModule;

TEST(ResourceModuleTest, ParsesStringsWithEscapesContinuationsAndSeveralTables) {
    const char* script =
        "# comment\r\n"
        "STRINGTABLE\n"
        "BEGIN\n"
        "    101 \"first line\\n\"\n"
        "        \"second \\\"quoted\\\" \\\\ \\t end \"\n"
        "    102 \"caf\xc3\xa9 \\u20AC\" \"!\"\n"
        "END\n"
        "\n"
        "STRINGTABLE\n"
        "{\n"
        "    4294967295 \"\"\n"
        "}\n";
    std::string error;
    auto module = ResourceModule::Parse(script, "test", &error);
    ASSERT_TRUE(module) << error;
    ASSERT_TRUE(module->FindString(101));
    EXPECT_EQ(*module->FindString(101), u"first line\nsecond \"quoted\" \\ \t end ");
    EXPECT_EQ(*module->FindString(102), u"caf\u00e9 \u20ac!");
    ASSERT_TRUE(module->FindString(4294967295u));
    EXPECT_TRUE(module->FindString(4294967295u)->empty());
    EXPECT_EQ(module->FindString(103), nullptr);
    EXPECT_EQ(module->StringIds(), (std::vector<UINT>{101, 102, 4294967295u}));
}

TEST(ResourceModuleTest, RejectsMalformedScriptsNamingTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"DIALOG\n", "m:1: expected STRINGTABLE"},
        {"STRINGTABLE\n101 \"x\"\n", "m:2: expected BEGIN"},
        {"STRINGTABLE\nBEGIN\n101 \"x\"\n", "m:3: STRINGTABLE not closed with END"},
        {"STRINGTABLE\nBEGIN\n101 \"x\"\n101 \"y\"\nEND\n", "m:4: string 101 defined twice"},
        {"STRINGTABLE\nBEGIN\n\"x\"\nEND\n", "m:3: text without a string id"},
        {"STRINGTABLE\nBEGIN\n10a \"x\"\nEND\n", "m:3: expected a string id"},
        {"STRINGTABLE\nBEGIN\n4294967296 \"x\"\nEND\n", "m:3: expected a string id"},
        {"STRINGTABLE\nBEGIN\n101 x\nEND\n", "m:3: expected a quoted text after the id"},
        {"STRINGTABLE\nBEGIN\n101 \"x\nEND\n", "m:3: text not closed with a quote"},
        {"STRINGTABLE\nBEGIN\n101 \"x\\\"\nEND\n", "m:3: text not closed with a quote"},
        {"STRINGTABLE\nBEGIN\n101 \"x\" y\nEND\n", "m:3: unexpected characters after the text"},
        {"STRINGTABLE\nBEGIN\n101 \"\\q\"\nEND\n", "m:3: unknown escape \\q"},
        {"STRINGTABLE\nBEGIN\n101 \"\\u12\"\nEND\n", "m:3: \\u needs four hexadecimal digits"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ResourceModule::Parse(c.script, "m", &error), nullptr) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(ResourceModuleTest, LoadsAFileAndReportsOneThatIsMissing) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("lxmfc_module_" + std::to_string(::getpid()) + ".lxrc");
    {
        std::ofstream out(path, std::ios::binary);
        out << "STRINGTABLE\nBEGIN\n7 \"seven\"\nEND\n";
    }
    std::string error;
    auto module = ResourceModule::LoadFile(path.string(), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->Name(), path.string());
    EXPECT_EQ(*module->FindString(7), u"seven");
    std::filesystem::remove(path);

    EXPECT_EQ(ResourceModule::LoadFile(path.string(), &error), nullptr);
    EXPECT_EQ(error, path.string() + ": cannot be opened");
}

}  // namespace
