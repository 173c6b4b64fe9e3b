/*
 * Feeds resource scripts to ResourceModule as text and compares the string tables and dialog
 * templates it builds, field by field. Parsing is all or nothing: a script either gives a module
 * to look things up in by id, or gives nullptr and an error text that starts with the module's
 * name and, for a fault in the script, the line. The tables of bad scripts pin down both the
 * wording and the line reported. The last test takes the same path from a file on disk.
 */
#include <gtest/gtest.h>
#include <mfc/resource_module.h>
#include <mfc/styles.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using lxmfc::ResourceModule;

TEST(ResourceModuleTest, ParsesStringsWithEscapesContinuationsAndSeveralTables) {
    // Doubled backslashes reach the parser as single ones, so \\n is an escape for the parser to
    // resolve, not a line break in the script. Text 101 goes on in the next line and text 102 has
    // two pieces on one line; pieces are joined with nothing between them. Braces may replace
    // BEGIN and END, and lines may end with or without a carriage return.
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
    // An unknown id gives a null pointer, so this is asserted before the text is read through it.
    ASSERT_TRUE(module->FindString(101));
    EXPECT_EQ(*module->FindString(101), u"first line\nsecond \"quoted\" \\ \t end ");
    EXPECT_EQ(*module->FindString(102), u"caf\u00e9 \u20ac!");
    // The highest id that fits 32 bits. Its text is empty but found, which differs from 103 below,
    // where the null pointer means that no such string exists.
    ASSERT_TRUE(module->FindString(4294967295u));
    EXPECT_TRUE(module->FindString(4294967295u)->empty());
    EXPECT_EQ(module->FindString(103), nullptr);
    // The ids of both tables come back in one list.
    EXPECT_EQ(module->StringIds(), (std::vector<UINT>{101, 102, 4294967295u}));
}

TEST(ResourceModuleTest, RejectsMalformedScriptsNamingTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Lines count from 1. A table that is not closed is reported at the last line with text.
    // 4294967296 is one more than 32 bits hold and is refused, not wrapped to 0. In the second
    // case of an unclosed text the final quote is escaped, so it belongs to the text and closes
    // nothing.
    const Case cases[] = {
        {"DIALOG\n", "m:1: expected STRINGTABLE or a DIALOGEX block"},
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
        // The result is null even where earlier lines were well formed: no partly filled module is
        // handed out.
        EXPECT_EQ(ResourceModule::Parse(c.script, "m", &error), nullptr) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(ResourceModuleTest, ParsesDialogTemplatesWithTheStylesOfEachStatement) {
    // Mixes a string table, an extended dialog and a plain one. Two statements reach over a line
    // end: one line ends in a bar or comma, and near the end a line begins with the comma that
    // carries on the statement before it.
    const char* script =
        "STRINGTABLE\nBEGIN\n1 \"one\"\nEND\n"
        "1126 DIALOGEX 0, 0, 317, 193\n"
        "STYLE DS_SETFONT | DS_CONTROL | WS_CHILD | NOT WS_VISIBLE\n"
        "EXSTYLE WS_EX_CONTROLPARENT\n"
        "CAPTION \"Export \\\"Wizard\\\"\"\n"
        "FONT 8, \"MS Shell Dlg\", 400, 0, 0x1\n"
        "BEGIN\n"
        "    LTEXT \"N&ame:\", -1, 7, 7, 40, 8\n"
        "    RTEXT \"r\", IDC_STATIC, 1, 2, 3, 4, NOT WS_GROUP\n"
        "    CTEXT \"c\", 12, 1, 2, 3, 4, SS_NOPREFIX, WS_EX_STATICEDGE\n"
        "    # a comment inside the block\n"
        "    PUSHBUTTON \"Sa&ve As...\", 232, 250, 30, 60, 14\n"
        "    DEFPUSHBUTTON \"&Next >\", 100, 200, 170, 50, 14\n"
        "    EDITTEXT 1004, 50, 7, 120, 14, ES_AUTOHSCROLL\n"
        "    EDITTEXT 418, 50, 30, 120, 40, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL |\n"
        "             NOT WS_BORDER\n"
        "    COMBOBOX 272, 50, 80, 120, 100, CBS_DROPDOWNLIST | WS_VSCROLL\n"
        "    GROUPBOX \"Sort\", -1, 5, 5, 100, 50\n"
        "    AUTOCHECKBOX \"&Apply filter:\", 217, 7, 100, 80, 10\n"
        "    AUTORADIOBUTTON \"By &number\", 328, 7, 120, 80, 10, WS_GROUP\n"
        "    ICON 111, 209, 0, 0\n"
        "    CONTROL \"\", 287, \"SysAnimate32\", ACS_CENTER | ACS_TRANSPARENT | WS_TABSTOP,\n"
        "            7, 40, 136, 32\n"
        "    CONTROL 111, 210, \"Static\", SS_BITMAP, 0, 0, 80, 193\n"
        "    CONTROL \"x\", 0x10, \"msctls_progress32\", 0x1, 1, 2, 3, 4, WS_EX_CLIENTEDGE\n"
        "    , 77\n"
        "END\n"
        "7 DIALOG 1, 2, 3, 4\nBEGIN\nEND\n";
    std::string error;
    auto module = ResourceModule::Parse(script, "test", &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(*module->FindString(1), u"one");
    EXPECT_EQ(module->FindDialog(8), nullptr);

    const lxmfc::DialogTemplate* dialog = module->FindDialog(1126);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(dialog->cx, 317);
    EXPECT_EQ(dialog->cy, 193);
    // A STYLE line replaces the default style, so WS_POPUP and WS_SYSMENU are absent here, unlike
    // in dialog 7 below. WS_CAPTION is not in that line; the CAPTION statement adds it.
    EXPECT_EQ(dialog->style, DS_SETFONT | DS_CONTROL | WS_CHILD | WS_CAPTION);
    EXPECT_EQ(dialog->exStyle, WS_EX_CONTROLPARENT);
    EXPECT_EQ(dialog->caption, u"Export \"Wizard\"");
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->pointSize, 8);
    EXPECT_EQ(dialog->font->typeface, u"MS Shell Dlg");
    EXPECT_EQ(dialog->font->weight, 400);
    // Written as 0x1 in the script: numbers may be hexadecimal, as with the control id 0x10 that
    // is expected as 16.
    EXPECT_EQ(dialog->font->charset, 1);

    struct Expected {
        const char16_t* className;
        const char16_t* text;
        int id;
        DWORD style;
        int x, y, cx, cy;
    };
    // Each control gets these two, though no control statement in the script names them.
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    // A style is the statement's own defaults plus the flags written, and NOT takes a default
    // away: RTEXT loses WS_GROUP and edit 418 loses WS_BORDER. CONTROL brings no further defaults,
    // so its WS_TABSTOP has to be written out. IDC_STATIC is -1, an ICON without a size gets 0 by
    // 0, and a number in place of the text, such as 111, becomes "#111".
    const Expected expected[] = {
        {u"Static", u"N&ame:", -1, kChild | SS_LEFT | WS_GROUP, 7, 7, 40, 8},
        {u"Static", u"r", -1, kChild | SS_RIGHT, 1, 2, 3, 4},
        {u"Static", u"c", 12, kChild | SS_CENTER | WS_GROUP | SS_NOPREFIX, 1, 2, 3, 4},
        {u"Button", u"Sa&ve As...", 232, kChild | BS_PUSHBUTTON | WS_TABSTOP, 250, 30, 60, 14},
        {u"Button", u"&Next >", 100, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 170, 50, 14},
        {u"Edit", u"", 1004, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 120, 14},
        {u"Edit", u"", 418, kChild | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 50,
         30, 120, 40},
        {u"ComboBox", u"", 272, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 50, 80, 120,
         100},
        {u"Button", u"Sort", -1, kChild | BS_GROUPBOX, 5, 5, 100, 50},
        {u"Button", u"&Apply filter:", 217, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 7, 100, 80, 10},
        {u"Button", u"By &number", 328, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 7, 120, 80, 10},
        {u"Static", u"#111", 209, kChild | SS_ICON, 0, 0, 0, 0},
        {u"SysAnimate32", u"", 287, kChild | ACS_CENTER | ACS_TRANSPARENT | WS_TABSTOP, 7, 40, 136,
         32},
        {u"Static", u"#111", 210, kChild | SS_BITMAP, 0, 0, 80, 193},
        {u"msctls_progress32", u"x", 16, kChild | PBS_SMOOTH, 1, 2, 3, 4},
    };
    // Asserted, not just expected, because the loop indexes both lists by the same number.
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const lxmfc::DialogControl& control = dialog->controls[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(control.className, e.className);
        EXPECT_EQ(control.text, e.text);
        EXPECT_EQ(control.id, e.id);
        EXPECT_EQ(control.style, e.style);
        EXPECT_EQ(control.x, e.x);
        EXPECT_EQ(control.y, e.y);
        EXPECT_EQ(control.cx, e.cx);
        EXPECT_EQ(control.cy, e.cy);
    }
    // Index 11 is the ICON statement. The resource number is kept beside the text "#111", so a
    // reader need not parse it back; a control with a quoted text, such as index 0, has none.
    EXPECT_EQ(dialog->controls[11].textResourceId, 111u);
    EXPECT_FALSE(dialog->controls[0].textResourceId);
    EXPECT_EQ(dialog->controls[2].exStyle, WS_EX_STATICEDGE);
    EXPECT_EQ(dialog->controls[14].exStyle, WS_EX_CLIENTEDGE);
    // The help id comes after the extended style, here from the line that begins with a comma.
    EXPECT_EQ(dialog->controls[14].helpId, 77u);
    // The result points into the controls vector itself, so it is valid as long as the template
    // is.
    EXPECT_EQ(dialog->FindControl(217), &dialog->controls[9]);
    EXPECT_EQ(dialog->FindControl(999), nullptr);

    const lxmfc::DialogTemplate* plain = module->FindDialog(7);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->extended);
    EXPECT_FALSE(plain->font);
    EXPECT_EQ(plain->style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_TRUE(plain->controls.empty());
}

TEST(ResourceModuleTest, RejectsMalformedDialogsNamingTheStatementsLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"1 DIALOGEX 0, 0, 10\nBEGIN\nEND\n", "m:1: expected ','"},
        {"1 DIALOGEX 0, 0, 10, 10\nLTEXT \"a\", 1, 1, 1, 1, 1\n", "m:2: expected BEGIN"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nLTEXT \"a\", 1, 1, 1, 1, 1\n",
         "m:3: DIALOGEX not closed with END"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nBUTTON \"a\", 1, 1, 1, 1, 1\nEND\n",
         "m:3: unknown control statement BUTTON"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nLTEXT \"a\", 1, 1, 1, 1\nEND\n",
         "m:3: LTEXT: expected ','"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nLTEXT \"a\", 1, 1, 1, 1, 1, WS_TABSTOPP\nEND\n",
         "m:3: LTEXT: unknown style WS_TABSTOPP"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nEDITTEXT \"a\", 1, 1, 1, 1, 1\nEND\n",
         "m:3: EDITTEXT: expected a control id"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nCONTROL \"\", 1, Button, 0, 1, 1, 1, 1\nEND\n",
         "m:3: CONTROL: expected a quoted window class"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nCONTROL \"\", 1, \"Button\", 0,\n 1, 1, 1\nEND\n",
         "m:3: CONTROL: expected ','"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nLTEXT \"a\", 1, 1, 1, 1, 1 2\nEND\n",
         "m:3: LTEXT: unexpected characters after the statement"},
        {"1 DIALOGEX 0, 0, 10, 10\nCAPTION \"x\nBEGIN\nEND\n", "m:2: text not closed with a quote"},
        {"1 DIALOGEX 0, 0, 10, 10\nFONT \"MS Shell Dlg\"\nBEGIN\nEND\n",
         "m:2: expected a point size"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nLTEXT \"a\", 1x, 1, 1, 1, 1\nEND\n",
         "m:3: malformed number"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nLTEXT \"a\"; 1, 1, 1, 1, 1\nEND\n",
         "m:3: unexpected character ';'"},
        {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n2 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n"
         "1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n",
         "m:7: dialog 1 defined twice"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ResourceModule::Parse(c.script, "m", &error), nullptr) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(ResourceModuleTest, LoadsAFileAndReportsOneThatIsMissing) {
    // The process id keeps test processes that run side by side from writing to the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("lxmfc_module_" + std::to_string(::getpid()) + ".lxrc");
    {
        // The inner braces close the stream, so the text is on disk before LoadFile reads it.
        // Binary mode keeps the line ends as written.
        std::ofstream out(path, std::ios::binary);
        out << "STRINGTABLE\nBEGIN\n7 \"seven\"\nEND\n";
    }
    std::string error;
    auto module = ResourceModule::LoadFile(path.string(), &error);
    ASSERT_TRUE(module) << error;
    // A module read from a file is named by its path, which is also what the error below starts
    // with.
    EXPECT_EQ(module->Name(), path.string());
    EXPECT_EQ(*module->FindString(7), u"seven");
    // Removed so that the same path can serve for the missing file.
    std::filesystem::remove(path);

    EXPECT_EQ(ResourceModule::LoadFile(path.string(), &error), nullptr);
    // No line number here, since no line was read.
    EXPECT_EQ(error, path.string() + ": cannot be opened");
}

}  // namespace
