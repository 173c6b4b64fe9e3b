/*
 * Asks whether a file could be created at a path and checks that asking leaves the disk as it was.
 * Each test works in its own temporary folder, made before it and removed after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <lxutil/CQ_Util.h>

namespace {

namespace fs = std::filesystem;

class CheckFileCreation : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            fs::temp_directory_path() /
            ("lxutil-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed can repeat from run to run, so a folder left by an earlier run is removed
        // first.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static CQ_UString co_Path(const fs::path& path) { return CQ_UString(path.string().c_str()); }

    fs::path m_dir;
};

TEST_F(CheckFileCreation, NewFileInAnExistingFolderIsPossibleAndLeavesNothing) {
    // The name holds a space and accented letters as UTF-8 bytes, so the path conversion is tried
    // too.
    const fs::path file = m_dir / "d\xc3\xa9j\xc3\xa0 vu.rtf";
    EXPECT_EQ(CQ_Util::sb_CheckFileCreation(co_Path(file)), TRUE);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(CheckFileCreation, ExistingFileIsPossibleAndUnchanged) {
    const fs::path file = m_dir / "old.xml";
    std::ofstream(file) << "keep me";
    EXPECT_EQ(CQ_Util::sb_CheckFileCreation(co_Path(file)), TRUE);
    // Opening a file for writing could have emptied it, so the content is read back.
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");
}

TEST_F(CheckFileCreation, MissingFolderFolderItselfAndEmptyNameAreNot) {
    EXPECT_EQ(CQ_Util::sb_CheckFileCreation(co_Path(m_dir / "missing" / "out.xml")), FALSE);
    EXPECT_EQ(CQ_Util::sb_CheckFileCreation(co_Path(m_dir)), FALSE);
    EXPECT_EQ(CQ_Util::sb_CheckFileCreation(CQ_UString()), FALSE);
}

}  // namespace
