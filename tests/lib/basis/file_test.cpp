#include <basis/CQ_ErrorManager.h>
#include <basis/CQ_FileSystem.h>
#include <basis/CQ_FileTextReader.h>
#include <basis/CQ_WinFile.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("basis-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        CQ_ErrorManager::spco_Get()->v_ClearError();
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        CQ_ErrorManager::spco_Get()->v_ClearError();
    }

    CQ_UString path(const std::string& name) const {
        return CQ_UString::sco_FromUtf8((m_dir / name).string());
    }
    std::string read(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }

    static void open_for_writing(CQ_WinFile& file, unsigned int buffered = 1) {
        file.vv_Open(CQ_File::ec_Write, CQ_File::ec_CreateAlways, CQ_File::ec_ShareNone, buffered,
                     0);
    }
    static void open_for_reading(CQ_WinFile& file) {
        file.vv_Open(CQ_File::ec_Read, CQ_File::ec_OpenExisting, CQ_File::ec_ShareNone, 1, 0);
    }

    fs::path m_dir;
};

TEST_F(FileTest, ExtensionKeepsItsDotAndCase) {
    const struct {
        std::u16string path;
        std::u16string ext;
    } cases[] = {
        {u"C:\\out\\dict.rtf", u".rtf"},
        {u"/out/dict.RTF", u".RTF"},
        {u"/out/a.b.html", u".html"},
        {u"/out.d/dict", u""},
        {u"", u""},
        {u"/out/dict.", u"."},
    };
    for (const auto& c : cases) {
        const CQ_WinFile file(CQ_UString(c.path), 0x4000);  // never opened
        EXPECT_EQ(CQ_UString(file.pcco_GetExtension()), c.ext) << CQ_UString(c.path);
        EXPECT_FALSE(file.b_IsOpen());
    }
}

TEST_F(FileTest, WritesReplaceAnExistingFileAndReadBack) {
    write("out.xml", "old content that is longer");
    for (unsigned int buffered : {0u, 1u}) {
        CQ_WinFile file(path("out.xml"), 0x4000);
        open_for_writing(file, buffered);
        ASSERT_TRUE(file.b_IsOpen());
        file.vv_Write("\xFF\xFE", 2);
        file.vv_Write("<\0l\0x\0f\0>\0\xE9\0", 12);
        file.vv_Close();
        EXPECT_FALSE(CQ_ErrorManager::spco_Get()->b_IsSetError());
        EXPECT_EQ(read("out.xml"), std::string("\xFF\xFE<\0l\0x\0f\0>\0\xE9\0", 14));
    }

    // Larger than the buffer, in pieces of odd sizes.
    std::string big;
    for (int i = 0; i < 200000; ++i) {
        big.push_back(static_cast<char>('a' + i % 26));
    }
    CQ_WinFile file(path("big.txt"), 0x4000);
    open_for_writing(file);
    for (std::size_t at = 0; at < big.size(); at += 7777) {
        file.vv_Write(big.data() + at, std::min<std::size_t>(7777, big.size() - at));
    }
    file.vv_Close();
    EXPECT_EQ(read("big.txt"), big);

    CQ_WinFile in(path("big.txt"), 0x4000);
    open_for_reading(in);
    EXPECT_EQ(in.n_GetSize(), static_cast<long long>(big.size()));
    std::string back(big.size() + 10, '\0');
    std::size_t total = 0;
    while (const std::size_t n = in.vn_Read(back.data() + total, back.size() - total)) {
        total += n;
    }
    EXPECT_EQ(back.substr(0, total), big);
}

TEST_F(FileTest, AFailedOpenIsRecordedAndWritesThrow) {
    CQ_WinFile file(path("missing-folder/out.xml"), 0x4000);
    open_for_writing(file);
    EXPECT_FALSE(file.b_IsOpen());
    CQ_ErrorManager* errors = CQ_ErrorManager::spco_Get();
    ASSERT_TRUE(errors->b_IsSetError());
    EXPECT_EQ(errors->n_GetErrorCode(), ENOENT);
    EXPECT_NE(errors->rco_GetErrorText().n_Find(u"missing-folder/out.xml"), -1);
    errors->v_ClearError();

    EXPECT_THROW(file.vv_Write("x", 1), CQ_FileException);
    EXPECT_TRUE(errors->b_IsSetError());
    errors->v_ClearError();

    // Opening an existing file for reading with a mode that would empty it is refused.
    write("keep.txt", "keep me");
    CQ_WinFile reader(path("keep.txt"), 0x4000);
    reader.vv_Open(CQ_File::ec_Read, CQ_File::ec_CreateAlways, CQ_File::ec_ShareNone, 1, 0);
    EXPECT_FALSE(reader.b_IsOpen());
    EXPECT_TRUE(errors->b_IsSetError());
    EXPECT_EQ(read("keep.txt"), "keep me");
}

TEST_F(FileTest, AFullDiskIsNeverASilentSuccess) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    CQ_ErrorManager* errors = CQ_ErrorManager::spco_Get();
    {
        // Unbuffered: the write itself throws.
        CQ_WinFile file(CQ_UString(u"/dev/full"), 0x4000);
        file.vv_Open(CQ_File::ec_Write, CQ_File::ec_OpenExisting, CQ_File::ec_ShareNone, 0, 0);
        ASSERT_TRUE(file.b_IsOpen());
        EXPECT_THROW(file.vv_Write("abc", 3), CQ_FileException);
        errors->v_ClearError();
    }
    {
        // Buffered: the flush throws...
        CQ_WinFile file(CQ_UString(u"/dev/full"), 0x4000);
        file.vv_Open(CQ_File::ec_Write, CQ_File::ec_OpenExisting, CQ_File::ec_ShareNone, 1, 0);
        file.vv_Write("abc", 3);
        EXPECT_THROW(file.vv_Flush(), CQ_FileException);
        errors->v_ClearError();
        // ...and a close that has to write the rest records the failure.
        file.vv_Write("def", 3);
        file.vv_Close();
        EXPECT_FALSE(file.b_IsOpen());
        ASSERT_TRUE(errors->b_IsSetError());
        EXPECT_EQ(errors->n_GetErrorCode(), ENOSPC);
    }
}

TEST_F(FileTest, ShareModesDecideWhetherASecondOpenSucceeds) {
    write("shared.txt", "content");
    using F = CQ_File;
    const struct {
        F::et_Access firstAccess;
        F::et_Share firstShare;
        F::et_Access secondAccess;
        F::et_Share secondShare;
        bool secondOpens;
    } cases[] = {
        {F::ec_Write, F::ec_ShareNone, F::ec_Read, F::ec_ShareReadWrite, false},
        {F::ec_Read, F::ec_ShareReadWrite, F::ec_Write, F::ec_ShareNone, false},
        {F::ec_Read, F::ec_ShareRead, F::ec_Read, F::ec_ShareRead, true},
        {F::ec_Read, F::ec_ShareRead, F::ec_Write, F::ec_ShareReadWrite, false},
        {F::ec_Write, F::ec_ShareReadWrite, F::ec_Read, F::ec_ShareRead, false},
        {F::ec_ReadWrite, F::ec_ShareReadWrite, F::ec_ReadWrite, F::ec_ShareReadWrite, true},
        {F::ec_Write, F::ec_ShareRead, F::ec_Read, F::ec_ShareWrite, true},
    };
    CQ_ErrorManager* errors = CQ_ErrorManager::spco_Get();
    for (const auto& c : cases) {
        const std::string label =
            std::to_string(c.firstAccess) + "/" + std::to_string(c.firstShare) + " then " +
            std::to_string(c.secondAccess) + "/" + std::to_string(c.secondShare);
        CQ_WinFile first(path("shared.txt"), 0x4000);
        first.vv_Open(c.firstAccess, F::ec_OpenExisting, c.firstShare, 0, 0);
        ASSERT_TRUE(first.b_IsOpen()) << label;
        // The second open names the file another way: share modes follow the file.
        CQ_WinFile second(path("./shared.txt"), 0x4000);
        second.vv_Open(c.secondAccess, F::ec_OpenExisting, c.secondShare, 0, 0);
        EXPECT_EQ(second.b_IsOpen(), c.secondOpens) << label;
        if (!c.secondOpens) {
            EXPECT_EQ(errors->n_GetErrorCode(), F::snc_ErrorSharingViolation) << label;
            EXPECT_NE(errors->rco_GetErrorText().n_Find(u"open elsewhere"), -1) << label;
        }
        errors->v_ClearError();
    }

    // A refused open that would empty the file leaves it as it was; a close frees the file.
    write("kept.txt", "keep me");
    CQ_WinFile holder(path("kept.txt"), 0x4000);
    holder.vv_Open(F::ec_Read, F::ec_OpenExisting, F::ec_ShareRead, 0, 0);
    CQ_WinFile writer(path("kept.txt"), 0x4000);
    open_for_writing(writer);
    EXPECT_FALSE(writer.b_IsOpen());
    EXPECT_EQ(read("kept.txt"), "keep me");
    holder.vv_Close();
    open_for_writing(writer);
    EXPECT_TRUE(writer.b_IsOpen());
    errors->v_ClearError();

    // Devices have no share modes.
    CQ_WinFile null1(CQ_UString(u"/dev/null"), 0x4000);
    CQ_WinFile null2(CQ_UString(u"/dev/null"), 0x4000);
    null1.vv_Open(F::ec_Write, F::ec_OpenExisting, F::ec_ShareNone, 0, 0);
    null2.vv_Open(F::ec_Write, F::ec_OpenExisting, F::ec_ShareNone, 0, 0);
    EXPECT_TRUE(null1.b_IsOpen() && null2.b_IsOpen());
}

// Another process's view: its flock lock meets this process's exclusive open, both ways.
TEST_F(FileTest, AnExclusiveOpenAndAnotherProcessExcludeEachOther) {
    write("locked.txt", "content");
    const std::string system = (m_dir / "locked.txt").string();
    // Runs in a child process: 0 when the file could be locked as asked, 1 when it is taken.
    auto childLocks = [&](int nLock) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(system.c_str(), O_RDONLY);
            _exit(fd >= 0 && ::flock(fd, nLock | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    CQ_WinFile exclusive(path("locked.txt"), 0x4000);
    exclusive.vv_Open(CQ_File::ec_Write, CQ_File::ec_OpenExisting, CQ_File::ec_ShareNone, 0, 0);
    ASSERT_TRUE(exclusive.b_IsOpen());
    EXPECT_EQ(childLocks(LOCK_SH), 1);
    exclusive.vv_Close();
    EXPECT_EQ(childLocks(LOCK_SH), 0);

    // A process that holds the file (its own open file description) refuses the exclusive open.
    const int fd = ::open(system.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    exclusive.vv_Open(CQ_File::ec_Write, CQ_File::ec_CreateAlways, CQ_File::ec_ShareNone, 0, 0);
    EXPECT_FALSE(exclusive.b_IsOpen());
    EXPECT_EQ(read("locked.txt"), "content");
    ::close(fd);
    CQ_ErrorManager::spco_Get()->v_ClearError();
}

TEST_F(FileTest, ANameWithALoneSurrogateIsRefusedNotAltered) {
    CQ_UString name = path("out");
    name.v_Append(u'\xD800');
    name.v_Append(u".xml");
    CQ_WinFile file(name, 0x4000);
    open_for_writing(file);
    EXPECT_FALSE(file.b_IsOpen());
    EXPECT_EQ(CQ_ErrorManager::spco_Get()->n_GetErrorCode(), EILSEQ);
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(FileTest, ExistenceAndFolders) {
    write("here.txt", "x");
    EXPECT_TRUE(CQ_FileSystem::sb_IsExistent(path("here.txt")));
    EXPECT_FALSE(CQ_FileSystem::sb_IsExistent(path("gone.txt")));
    EXPECT_FALSE(CQ_FileSystem::sb_IsExistent(CQ_UString()));
    EXPECT_TRUE(CQ_FileSystem::sb_IsExistent(path("")));  // the folder itself
}

TEST_F(FileTest, TextReaderDeliversLinesInEveryEncoding) {
    const struct {
        std::string bytes;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"", {}},
        {"one", {u"one"}},
        {"one\n", {u"one"}},
        {"one\r\ntwo\rthree\n\nfive", {u"one", u"two", u"three", u"", u"five"}},
        {"\xEF\xBB\xBFh\xC3\xA9\r\n", {u"hé"}},
        {std::string("\xFF\xFEh\0\xE9\0\r\0\n\0x\0", 12), {u"hé", u"x"}},
        {"caf\xE9 \x80", {u"café €"}},  // not UTF-8: the ANSI code page
    };
    for (const auto& c : cases) {
        write("in.txt", c.bytes);
        CQ_WinFile file(path("in.txt"), 0x4000);
        open_for_reading(file);
        CQ_FileTextReader reader(file, CQ_Codepage(CQ_Codepage::ec_Detect), 1);
        std::vector<std::u16string> lines;
        CQ_UString line;
        while (reader.b_ReadLine(line)) {
            lines.push_back(line.ro_Get());
        }
        EXPECT_EQ(lines, c.lines) << c.bytes;
        EXPECT_TRUE(line.b_IsEmpty());
        reader.v_Close();
        EXPECT_FALSE(file.b_IsOpen());  // the reader was told to close it
    }

    // A file that could not be opened has no lines.
    CQ_WinFile missing(path("missing.txt"), 0x4000);
    open_for_reading(missing);
    CQ_FileTextReader reader(missing, CQ_Codepage(CQ_Codepage::ec_Detect), 1);
    CQ_UString line;
    EXPECT_FALSE(reader.b_ReadLine(line));
}

}  // namespace
