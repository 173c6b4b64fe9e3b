/*
 * Tests the file-backed registry: lookup by path, exact storage of texts, refusal of bad input,
 * and behaviour when the file is missing, damaged, unwritable or shared by several writers. The
 * fixture gives a test its own registry file, which LX_REGISTRY names, and can read or write that
 * file's raw text. Changes go through static Registry calls, and results are checked through the
 * same calls, through a RegistryKey tree read from the file, or by comparing the file's bytes
 * before and after.
 */
#include <lxcom/com.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include "temp_registry.h"

namespace {

using lxcom::Registry;
using lxcom::RegistryKey;
using Reg = lxcom_test::TempRegistry;

TEST_F(Reg, ValuesReadBackWithNamesWithoutCase) {
    // HKCR and HKEY_CLASSES_ROOT name the same hive; the test writes through one spelling and
    // reads through the other. An empty value name means the key's default value.
    ASSERT_EQ(Registry::set_value(u"HKCR\\Test.Class\\CLSID", u"", u"{1}"), S_OK);
    ASSERT_EQ(Registry::set_value(u"HKEY_CLASSES_ROOT\\Test.Class", u"Mode", u"Apartment"), S_OK);
    EXPECT_EQ(Registry::get_value(u"hkey_classes_root\\test.class\\clsid"), u"{1}");
    EXPECT_EQ(Registry::get_value(u"HKCR\\TEST.CLASS", u"mode"), u"Apartment");
    EXPECT_FALSE(Registry::get_value(u"HKCR\\Test.Class"));  // no default value
    EXPECT_FALSE(Registry::get_value(u"HKCR\\Other"));
    EXPECT_TRUE(Registry::key_exists(u"HKCR\\Test.Class"));
    // Setting again under another spelling replaces, never duplicates.
    ASSERT_EQ(Registry::set_value(u"HKCR\\test.class", u"MODE", u"Both"), S_OK);
    RegistryKey root;
    ASSERT_EQ(Registry::read(root), S_OK);
    const RegistryKey* key = root.find(u"HKEY_CLASSES_ROOT\\Test.Class");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values().size(), 1u);
    EXPECT_EQ(key->values()[0].data, u"Both");
}

TEST_F(Reg, TextsSurviveTheFileUnchanged) {
    // Holds what an XML round trip easily loses: a carriage return, which parsers normalize when
    // it stands literally, markup characters, a surrogate pair and a trailing space.
    const std::u16string awkward = u"a\r\nb\t<&>\"' \u00e9\U0001F600 ";
    ASSERT_EQ(Registry::set_value(u"HKCR\\K<&>\u00e9", u"n\"ame", awkward), S_OK);
    ASSERT_EQ(Registry::set_value(u"HKCR\\K<&>\u00e9", u"blank", u""), S_OK);
    ASSERT_EQ(Registry::set_value(u"HKCR\\K<&>\u00e9", u"spaces", u"  "), S_OK);
    EXPECT_EQ(Registry::get_value(u"HKCR\\K<&>\u00e9", u"n\"ame"), awkward);
    // An empty value is present and reads as empty text, whereas a missing one gives no value at
    // all.
    EXPECT_EQ(Registry::get_value(u"HKCR\\K<&>\u00e9", u"blank"), u"");
    EXPECT_EQ(Registry::get_value(u"HKCR\\K<&>\u00e9", u"spaces"), u"  ");
}

TEST_F(Reg, TextsThatCannotBeStoredAreRefusedAndNothingIsWritten) {
    ASSERT_EQ(Registry::set_value(u"HKCR\\Kept", u"", u"yes"), S_OK);
    const std::string before = file_text();
    // XML 1.0 has no way to write the character U+0001, not even as a character reference.
    EXPECT_EQ(Registry::set_value(u"HKCR\\Bad", u"", std::u16string(u"a\u0001b")), E_INVALIDARG);
    // A low surrogate without its high half is not valid UTF-16 and so has no UTF-8 form.
    const char16_t loneSurrogate[] = {u'x', 0xDC00, 0};
    EXPECT_EQ(Registry::set_value(u"HKCR\\Bad", u"", loneSurrogate), E_INVALIDARG);
    EXPECT_EQ(file_text(), before);
}

TEST_F(Reg, PathsMustNameAHive) {
    // In turn: no hive in front, an empty path, an empty name in the middle, and an empty name at
    // the end.
    for (const char16_t* path : {u"CLSID\\{1}", u"", u"HKCR\\\\x", u"HKCR\\x\\"}) {
        EXPECT_EQ(Registry::set_value(path, u"", u"v"), E_INVALIDARG);
    }
    // Keys below a hive can be deleted, the hive itself cannot.
    EXPECT_EQ(Registry::delete_key(u"HKCR"), E_ACCESSDENIED);
}

TEST_F(Reg, DeletingAKeyRemovesItsSubtree) {
    ASSERT_EQ(Registry::set_value(u"HKCR\\A\\B\\C", u"", u"deep"), S_OK);
    // A2 begins with the name of the deleted key, so a match on the path's beginning instead of
    // whole names would remove it too.
    ASSERT_EQ(Registry::set_value(u"HKCR\\A2", u"", u"sibling"), S_OK);
    EXPECT_EQ(Registry::delete_key(u"HKCR\\a"), S_OK);
    EXPECT_FALSE(Registry::key_exists(u"HKCR\\A\\B"));
    EXPECT_TRUE(Registry::key_exists(u"HKCR\\A2"));
    // Deleting what is already gone is a success with nothing done, S_FALSE, not an error.
    EXPECT_EQ(Registry::delete_key(u"HKCR\\A"), S_FALSE);
    EXPECT_EQ(Registry::delete_value(u"HKCR\\A2", u""), S_OK);
    EXPECT_EQ(Registry::delete_value(u"HKCR\\A2", u""), S_FALSE);
}

TEST_F(Reg, MissingFileReadsEmptyAndParentFoldersAreCreated) {
    RegistryKey root;
    EXPECT_EQ(Registry::read(root), S_OK);
    EXPECT_TRUE(root.subkeys().empty());
    // The variable is read again by later calls, so the next write goes to the new path, whose two
    // folders do not exist yet.
    setenv("LX_REGISTRY", (folder() / "new" / "deeper" / "registry.xml").c_str(), 1);
    EXPECT_EQ(Registry::set_value(u"HKCR\\X", u"", u"1"), S_OK);
    EXPECT_EQ(Registry::get_value(u"HKCR\\X"), u"1");
}

TEST_F(Reg, DamagedFileIsNeverOverwritten) {
    // The elements are never closed, so the text is not well-formed XML.
    const std::string damaged = "<registry><key name=\"HKEY_CLASSES_ROOT\">";
    write_file(damaged);
    RegistryKey root;
    EXPECT_EQ(Registry::read(root), REGDB_E_READREGDB);
    // A change reads the file first; treating damage as an empty registry here would replace
    // everything the user still has in it.
    EXPECT_EQ(Registry::set_value(u"HKCR\\X", u"", u"1"), REGDB_E_READREGDB);
    EXPECT_EQ(file_text(), damaged);
    // get_value has no error code to return, so an unreadable file looks like a missing value.
    EXPECT_FALSE(Registry::get_value(u"HKCR\\X"));
}

TEST_F(Reg, ExternalEntitiesAreNotFollowed) {
    const std::string secret = (folder() / "secret.txt").string();
    { std::ofstream(secret) << "SECRET"; }
    write_file("<?xml version=\"1.0\"?><!DOCTYPE registry [<!ENTITY e SYSTEM \"file://" + secret +
               "\">]><registry><key name=\"HKEY_CLASSES_ROOT\"><key name=\"K\"><value>&e;</value>"
               "</key></key></registry>");
    const auto value = Registry::get_value(u"HKCR\\K");
    // Both outcomes pass: the document may be refused, or read without the entity. Only the other
    // file's content must not appear.
    EXPECT_TRUE(!value || value->find(u"SECRET") == std::u16string::npos);
}

TEST_F(Reg, FailedChangeLeavesTheFileAlone) {
    ASSERT_EQ(Registry::set_value(u"HKCR\\Kept", u"", u"yes"), S_OK);
    const std::string before = file_text();
    // The callback edits the tree in memory. Its failure code comes back unchanged, and the
    // half-made key never reaches the file.
    EXPECT_EQ(Registry::update([](RegistryKey& root) {
                  root.create(u"HKEY_CLASSES_ROOT\\Half");
                  return E_ABORT;
              }),
              E_ABORT);
    EXPECT_EQ(file_text(), before);
}

// A registry that cannot be written says which file and why, so a host can tell the user.
TEST_F(Reg, AFailedWriteNamesTheFileAndTheSystemsReason) {
    // A regular file in the place of a folder makes the open fail with "Not a directory" even for
    // root, whom permissions would not stop.
    std::ofstream(folder() / "plain") << "a file, not a folder";
    const std::string path = (folder() / "plain" / "registry.xml").string();
    setenv("LX_REGISTRY", path.c_str(), 1);
    EXPECT_EQ(Registry::set_value(u"HKCR\\Lost", u"", u"no"), REGDB_E_WRITEREGDB);
    IErrorInfo* info = nullptr;
    // GetErrorInfo passes ownership of the error object to the caller, and GetDescription that of
    // the BSTR; both are released below.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(lxcom::to_utf8(description),
              "the registry file " + path + ".lock cannot be written: Not a directory");
    SysFreeString(description);
    info->Release();
}

TEST_F(Reg, DefaultFileFollowsXdgConfigHome) {
    unsetenv("LX_REGISTRY");
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may become invalid once setenv changes the variable.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", folder().c_str(), 1);
    EXPECT_EQ(Registry::file_path(), (folder() / "lexicor" / "registry.xml").string());
    if (oldXdg) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

constexpr int kWriters = 4;
constexpr int kKeysEach = 15;

// ASSERT_EQ returns from the enclosing function, which must therefore return void; in a thread it
// ends only that writer.
void write_keys(int writer) {
    for (int k = 0; k < kKeysEach; ++k) {
        const std::u16string key =
            u"HKCR\\W" + lxcom::to_utf16(std::to_string(writer) + "_" + std::to_string(k));
        ASSERT_EQ(Registry::set_value(key, u"", u"v"), S_OK);
    }
}

void expect_all_keys() {
    RegistryKey root;
    ASSERT_EQ(Registry::read(root), S_OK);
    const RegistryKey* hive = root.find(u"HKEY_CLASSES_ROOT");
    ASSERT_NE(hive, nullptr);
    // Each writer uses names of its own, so 4 times 15 gives exactly 60 keys. A smaller count
    // means that one writer saved a tree read before another's change.
    EXPECT_EQ(hive->subkeys().size(), static_cast<std::size_t>(kWriters * kKeysEach));
}

TEST_F(Reg, ConcurrentThreadsLoseNoKeys) {
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back(write_keys, w);
    for (auto& t : threads)
        t.join();
    expect_all_keys();
}

// A mutex within one process cannot order these writers, so this also needs locking that works
// between processes.
TEST_F(Reg, ConcurrentProcessesLoseNoKeys) {
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Does not call write_keys: a failed assertion would be recorded only in the child's
            // memory. The exit status carries the result to the parent instead.
            for (int k = 0; k < kKeysEach; ++k) {
                const std::u16string key =
                    u"HKCR\\P" + lxcom::to_utf16(std::to_string(w) + "_" + std::to_string(k));
                if (Registry::set_value(key, u"", u"v") != S_OK)
                    _exit(1);
            }
            // _exit skips the fixture's teardown and the remaining tests, which belong to the
            // parent alone.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expect_all_keys();
}

}  // namespace
