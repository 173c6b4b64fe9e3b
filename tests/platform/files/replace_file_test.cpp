// A file replaced whole: the new bytes or the old file, the permissions kept, nothing left over.

#include <lxfiles/replace_file.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using Step = lxfiles::FileResult::Step;

// Gives each test a new folder of its own, so that any name besides the expected one must be a
// leftover of the write under test.
class ReplaceFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a modifiable
        // string.
        std::string pattern = (fs::temp_directory_path() / "lxfiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Removing entries needs write permission on the folder, so it is restored first. Errors
        // are ignored so that cleaning up cannot throw.
        fs::permissions(m_folder, fs::perms::owner_all, ignored);
        fs::remove_all(m_folder, ignored);
    }

    static std::string text(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static mode_t mode(const fs::path& path) {
        // lstat describes a link itself instead of its target. The mask 07777 drops the file type
        // and keeps the permission bits.
        struct stat status = {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }
    // The folder's names besides `kept`: leftovers of a write.
    std::size_t others(const std::string& kept) const {
        std::size_t count = 0;
        for (const auto& item : fs::directory_iterator(m_folder)) {
            count += item.path().filename() != kept ? 1 : 0;
        }
        return count;
    }

    fs::path m_folder;
};

TEST_F(ReplaceFile, NewFileGetsTheBytesAndThePermissionsOfAnyNewFile) {
    // The umask belongs to the whole process and varies between users. With 022 a new file gets
    // 0666 without 022, which is 0644; the old mask is put back before any assertion can leave the
    // test.
    const mode_t mask = ::umask(022);
    const lxfiles::FileResult result = lxfiles::replace_file(m_folder / "new.xml", "<a/>");
    ::umask(mask);
    ASSERT_TRUE(result);
    EXPECT_EQ(text(m_folder / "new.xml"), "<a/>");
    EXPECT_EQ(mode(m_folder / "new.xml"), 0644u);
    EXPECT_EQ(others("new.xml"), 0u);
}

TEST_F(ReplaceFile, ReplacedFileKeepsItsPermissions) {
    // The old text is longer than the new one, so writing over it without truncating would leave a
    // visible tail.
    write(m_folder / "old.xml", "old and longer");
    // 0600 differs from the 0644 of a new file under the common umask, so kept permissions can be
    // told from default ones.
    fs::permissions(m_folder / "old.xml", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(lxfiles::replace_file(m_folder / "old.xml", "new"));
    EXPECT_EQ(text(m_folder / "old.xml"), "new");
    EXPECT_EQ(mode(m_folder / "old.xml"), 0600u);
}

TEST_F(ReplaceFile, LinkInTheFilesPlaceIsReplacedNotFollowed) {
    write(m_folder / "outside", "keep me");
    fs::permissions(m_folder / "outside", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(m_folder / "outside", m_folder / "link");
    ASSERT_TRUE(lxfiles::replace_file(m_folder / "link", "new"));
    // Writing through the link would have changed this file, which lies outside the path that was
    // asked for.
    EXPECT_EQ(text(m_folder / "outside"), "keep me");
    EXPECT_FALSE(fs::is_symlink(m_folder / "link"));
    EXPECT_EQ(text(m_folder / "link"), "new");
}

TEST_F(ReplaceFile, FailuresNameTheStepAndLeaveTheOldFileAndNoTemporary) {
    // A folder that does not exist: nothing can be made.
    lxfiles::FileResult result = lxfiles::replace_file(m_folder / "missing" / "a.xml", "x");
    EXPECT_EQ(result.failed, Step::kCreate);
    EXPECT_EQ(result.error, ENOENT);

    // A folder in the file's place: the rename fails and the temporary file goes.
    fs::create_directory(m_folder / "taken");
    // The content makes the folder non-empty and lets the test see that it was left untouched.
    write(m_folder / "taken" / "inside", "kept");
    result = lxfiles::replace_file(m_folder / "taken", "x");
    EXPECT_EQ(result.failed, Step::kReplace);
    // Which error a rename onto a folder gives is left open; it only has to be reported.
    EXPECT_NE(result.error, 0);
    EXPECT_EQ(text(m_folder / "taken" / "inside"), "kept");
    EXPECT_EQ(others("taken"), 0u);
}

TEST_F(ReplaceFile, UniqueFilesNeverShareAName) {
    std::string first;
    std::string second;
    // Both calls use the same prefix while the first file still exists, so the second has to find
    // another name.
    const int a = lxfiles::create_unique_file((m_folder / "t.").string(), first);
    const int b = lxfiles::create_unique_file((m_folder / "t.").string(), second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    // Six generated characters follow the prefix, so "t." gives names of eight characters.
    EXPECT_EQ(fs::path(first).filename().string().size(), std::string("t.").size() + 6);
    ::close(a);
    ::close(b);
}

}  // namespace
