/*
 * Tests the interpreter for registry scripts, which applies a script to register a class and takes
 * the same script to undo it, and also the lookup of a library's path. Most scripts go through
 * run(), and their effect is read back through Registry or from the file text. The fixture gives
 * each script test a registry file of its own that does not exist at the start.
 */
#include <lxcom/com.h>

#include "temp_registry.h"

namespace {

using lxcom::Registrar;
using lxcom::Registry;
using lxcom::RegistryKey;
using Script = lxcom_test::TempRegistry;

// Spelled with 4ED0 while the script says 4ed0. The tests find the key all the same, because key
// names are compared without case.
constexpr char16_t kClassKey[] = u"HKCR\\CLSID\\{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}";

// The registration of a class as an in-process server with two ProgIDs.
constexpr char16_t kClassScript[] =
    uR"(HKCR
{
	Test.LxExport.8.5 = s 'LxExport Class'
	{
		CLSID = s '{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}'
	}
	Test.LxExport = s 'LxExport Class'
	{
		CLSID = s '{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}'
	}
	NoRemove CLSID
	{
		ForceRemove {73B1F653-A8FA-4ed0-8197-1DBE55F55A06} = s 'LxExport Class'
		{
			ProgID = s 'Test.LxExport.8.5'
			VersionIndependentProgID = s 'Test.LxExport'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
})";

// Counts the keys at all depths below the given one, but not the key itself and not its values.
std::size_t count_subkeys(const RegistryKey& key) {
    std::size_t n = key.subkeys().size();
    for (const auto& sub : key.subkeys())
        n += count_subkeys(*sub);
    return n;
}

// Uses a new Registrar each time, so nothing carries over between calls but the registry file. The
// result is returned unchecked, because some tests expect a failure.
HRESULT run(const char16_t* script, bool registering) {
    Registrar registrar;
    registrar.AddReplacement(u"MODULE", u"/opt/lexicor/libLexicorLxExport.so");
    return registering ? registrar.StringRegister(std::u16string_view(script))
                       : registrar.StringUnregister(std::u16string_view(script));
}

TEST_F(Script, RegisteringTwiceLeavesOneClassKeyWithExactlyItsValues) {
    ASSERT_EQ(run(kClassScript, true), S_OK);
    // A stale value left in the class key by an older registration.
    ASSERT_EQ(Registry::set_value(kClassKey, u"Stale", u"old"), S_OK);
    // Adds a stale subkey as well. ForceRemove deletes the class key with all its content before
    // it is written again, so both leftovers must be gone after the second run.
    ASSERT_EQ(Registry::set_value(std::u16string(kClassKey) + u"\\Stale", u"", u"old"), S_OK);
    ASSERT_EQ(run(kClassScript, true), S_OK);

    RegistryKey root;
    ASSERT_EQ(Registry::read(root), S_OK);
    // Keys in the tree that was read carry the full hive name, so the HKCR short form is not used
    // with find().
    const RegistryKey* classes = root.find(u"HKEY_CLASSES_ROOT\\CLSID");
    ASSERT_NE(classes, nullptr);
    ASSERT_EQ(classes->subkeys().size(), 1u);
    const RegistryKey& key = *classes->subkeys()[0];
    EXPECT_EQ(key.name(), u"{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}");
    // Only the default value is left. ThreadingModel belongs to the InprocServer32 subkey and does
    // not count here.
    ASSERT_EQ(key.values().size(), 1u);
    EXPECT_EQ(key.values()[0].data, u"LxExport Class");
    EXPECT_EQ(count_subkeys(key), 3u);  // ProgID, VersionIndependentProgID, InprocServer32
    EXPECT_EQ(Registry::get_value(std::u16string(kClassKey) + u"\\InprocServer32"),
              u"/opt/lexicor/libLexicorLxExport.so");
    EXPECT_EQ(
        Registry::get_value(std::u16string(kClassKey) + u"\\InprocServer32", u"ThreadingModel"),
        u"Apartment");
    EXPECT_EQ(Registry::get_value(u"HKCR\\Test.LxExport\\CLSID"),
              u"{73B1F653-A8FA-4ed0-8197-1DBE55F55A06}");
    EXPECT_EQ(Registry::get_value(u"HKCR\\Test.LxExport.8.5"), u"LxExport Class");
}

TEST_F(Script, UnregisteringRemovesTheKeysButKeepsNoRemoveKeys) {
    // A second class under CLSID shows that unregistering takes away only the keys the script
    // names.
    ASSERT_EQ(Registry::set_value(u"HKCR\\CLSID\\{00000000-0000-0000-0000-000000000001}", u"",
                                  u"another class"),
              S_OK);
    ASSERT_EQ(run(kClassScript, true), S_OK);
    ASSERT_EQ(run(kClassScript, false), S_OK);
    EXPECT_FALSE(Registry::key_exists(kClassKey));
    EXPECT_FALSE(Registry::key_exists(u"HKCR\\Test.LxExport"));
    EXPECT_FALSE(Registry::key_exists(u"HKCR\\Test.LxExport.8.5"));
    EXPECT_TRUE(Registry::key_exists(u"HKCR\\CLSID\\{00000000-0000-0000-0000-000000000001}"));
    // With nothing left under it the NoRemove key still stays.
    ASSERT_EQ(Registry::delete_key(u"HKCR\\CLSID\\{00000000-0000-0000-0000-000000000001}"), S_OK);
    ASSERT_EQ(run(kClassScript, true), S_OK);
    ASSERT_EQ(run(kClassScript, false), S_OK);
    EXPECT_TRUE(Registry::key_exists(u"HKCR\\CLSID"));
}

TEST_F(Script, UnregisteringKeepsKeysThatHoldForeignSubkeys) {
    ASSERT_EQ(run(u"HKCR { Shared { Mine = s 'x' } }", true), S_OK);
    // Shared is not marked NoRemove, so only this subkey, which the script does not know, keeps it
    // from being removed.
    ASSERT_EQ(Registry::set_value(u"HKCR\\Shared\\Theirs", u"", u"y"), S_OK);
    ASSERT_EQ(run(u"HKCR { Shared { Mine = s 'x' } }", false), S_OK);
    EXPECT_FALSE(Registry::key_exists(u"HKCR\\Shared\\Mine"));
    EXPECT_TRUE(Registry::key_exists(u"HKCR\\Shared\\Theirs"));
}

TEST_F(Script, ValuesQuotesVariablesAndDelete) {
    ASSERT_EQ(Registry::set_value(u"HKCR\\Old", u"", u"x"), S_OK);
    Registrar registrar;
    registrar.AddReplacement(u"ROOT", u"/srv");
    // Traces the escapes: two quotes give one, %ROOT% becomes /srv, and %% gives a single percent
    // sign. The backslash has no special meaning in a script, so it stays as it is.
    ASSERT_EQ(registrar.StringRegister(std::string_view(
                  "HKCR { 'Two Words' = s 'it''s %ROOT%\\lib 100%%' { val Count = d 0x10 "
                  "val 'Name Space' = s '' } Delete Old }")),
              S_OK);
    EXPECT_EQ(Registry::get_value(u"HKCR\\Two Words"), u"it's /srv\\lib 100%");
    // Numbers are read as decimal or 0x hex and kept as decimal text, so 0x10 comes back as 16.
    EXPECT_EQ(Registry::get_value(u"HKCR\\Two Words", u"Count"), u"16");
    EXPECT_EQ(Registry::get_value(u"HKCR\\Two Words", u"Name Space"), u"");
    EXPECT_FALSE(Registry::key_exists(u"HKCR\\Old"));
    RegistryKey root;
    ASSERT_EQ(Registry::read(root), S_OK);
    EXPECT_EQ(root.find(u"HKEY_CLASSES_ROOT\\Two Words")->value(u"Count")->type,
              lxcom::RegistryValueType::Dword);
}

TEST_F(Script, ErrorsChangeNothingAndSayWhere) {
    // Puts something in the file first, so that the comparison at the end covers real content. The
    // last script matters most: its block is complete and valid, yet the junk after it must keep A
    // from being written.
    ASSERT_EQ(Registry::set_value(u"HKCR\\Kept", u"", u"yes"), S_OK);
    const std::string before = file_text();
    const char16_t* broken[] = {
        u"HKCR { A = s 'x' ",              // missing brace
        u"HKXX { A }",                     // unknown root
        u"HKCR { A = q 'x' }",             // unknown type
        u"HKCR { A = s 'unterminated }",   // open quote
        u"HKCR { A = s '%NOSUCH%' }",      // no replacement
        u"HKCR { A = d 'twelve' }",        // bad number
        u"HKCR { val V = s 'x' }",         // value outside a key
        u"HKCR { A\\B }",                  // path in a name
        u"HKCR { A { B = s 'x' } } junk",  // trailing garbage
    };
    for (const char16_t* script : broken) {
        // Adds the script to the message of a failed check, which otherwise would not tell which
        // one it was.
        SCOPED_TRACE(lxcom::to_utf8(script));
        EXPECT_EQ(run(script, true), DISP_E_EXCEPTION);
        IErrorInfoPtr info;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        BSTR description = nullptr;
        info->GetDescription(&description);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(std::u16string(description).rfind(u"registry script, line ", 0), 0u);
        SysFreeString(description);
    }
    EXPECT_EQ(file_text(), before);
}

TEST_F(Script, LineNumbersCountFromOne) {
    EXPECT_EQ(run(u"HKCR\n{\n  A = z 'x'\n}", true), DISP_E_EXCEPTION);
    IErrorInfoPtr info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(std::u16string(description), u"registry script, line 3: unsupported value type 'z'");
    // GetDescription hands out a string that the caller owns and must free.
    SysFreeString(description);
}

TEST(ModulePath, NamesTheLibraryHoldingTheAddress) {
    // Any address inside the library would do, and SysAllocString is one of its functions. A null
    // address lies in no library and gives an empty path.
    const std::u16string path = lxcom::module_path(reinterpret_cast<void*>(&SysAllocString));
    EXPECT_NE(path.find(u"liblxcom.so"), std::u16string::npos);
    EXPECT_EQ(path[0], u'/');
    EXPECT_TRUE(lxcom::module_path(nullptr).empty());
}

}  // namespace
