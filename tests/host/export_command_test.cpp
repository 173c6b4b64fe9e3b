/*
 * Runs the lxexport program through a shell and checks its exit status, what it prints and the
 * files it leaves. The fixture gives a test a fresh folder and registry file, and Run works inside
 * that folder, so the relative names in arguments lead there. Most tests import the sample
 * termbase, derive a definition from an example by replacing text, export with it, and compare the
 * result with stored files or with an earlier run. The two cancelling tests fork and start the
 * program themselves, as they need its process id. The user and the limits for a run are fixture
 * state: once set, they hold for the later runs of that test.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxcom/registry.h>
#include <lxproduct/store/CQ_SqliteDatabase.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// What one run gave. A status of -1 means that the shell itself did not end by an exit, so it
// matches no status that a test expects.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so tests for
// which the difference matters ask fs::exists as well. The binary mode keeps zero bytes and line
// ends as they are on disk, which the byte comparisons and the UTF-16 reader need.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with its one occurrence of what replaced by with.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // A text that is not found is recorded as a failure here, with the wanted text, and the input
    // comes back unchanged. So an example definition that no longer has the expected wording shows
    // up at this point, and not only as a puzzling export result later on.
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

// The text of a UTF-16 LE file with its byte-order mark, as UTF-8.
std::string ReadUtf16(const fs::path& path) {
    // The mark is checked but not required for going on: the first two bytes are skipped in either
    // case. A log that was not written reads as empty, fails the check and gives an empty string.
    const std::string raw = Read(path);
    EXPECT_TRUE(raw.starts_with("\xFF\xFE")) << path;
    std::u16string text;
    // Two bytes make one unit, the low one first: FC 00 becomes 0x00FC. The casts to unsigned char
    // matter where char is signed, as a byte such as 0xFC would otherwise turn negative and fill
    // the upper bits. The bound i + 1 keeps the second byte inside the text, so a single byte left
    // at the end is dropped.
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                      (static_cast<unsigned char>(raw[i + 1]) << 8));
    }
    return lxcom::to_utf8(text);
}

// A log with its two times replaced, so runs compare byte for byte.
std::string WithoutTimes(std::string log) {
    // In this pattern a 0 stands for any digit, and the other characters stand for themselves. It
    // is 19 characters long.
    static constexpr std::string_view kPattern = "00/00/0000 00:00:00";
    // Reads 19 characters from the given position without a check of its own, so the caller has to
    // make sure that they exist.
    auto matches = [&](std::size_t at) {
        for (std::size_t i = 0; i < kPattern.size(); ++i) {
            const char c = log[at + i];
            // isdigit is defined only for the values of unsigned char and EOF, hence the cast for
            // bytes above 127.
            if (kPattern[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c))
                                   : c != kPattern[i]) {
                return false;
            }
        }
        return true;
    };
    // The sum on the left keeps the unsigned arithmetic from wrapping when the log is shorter than
    // 19 characters; such a log is returned as it is. The replacement has 19 characters too, so
    // the text behind it does not move, and as it holds letters where the pattern wants digits,
    // the loop cannot match it again.
    for (std::size_t at = 0; at + kPattern.size() <= log.size(); ++at) {
        if (matches(at)) {
            log.replace(at, kPattern.size(), "DD/MM/YYYY hh:mm:ss");
        }
    }
    return log;
}

// Each test works in a folder of its own with a registry file of its own, as a user would.
class ExportCommandTest : public testing::Test {
protected:
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders. An earlier run may have left a folder of the same name, so it is removed
    // first. The registry variable is set in this process, from which the shells and the forked
    // children inherit it.
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("lxexport_host_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ::setenv("LX_REGISTRY", (m_folder / "registry.xml").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("LX_REGISTRY");
        fs::remove_all(m_folder);
    }

    // `into` says where standard output goes.
    Result Run(const std::string& arguments, const std::string& into = ">out.txt") {
        // LC_ALL=C keeps the system's error texts in English, as the tests compare them literally.
        // The assignment stands before m_runAs, so it also holds for a program that is started
        // through setpriv or env. With limits the line begins with "exec env", because exec by
        // itself would take LC_ALL=C for the name of the program.
        const std::string program = "LC_ALL=C " + m_runAs + "'" + LX_PROGRAM + "' " + arguments;
        // Limits are set in a subshell that then becomes lxexport: the shell's own redirections
        // need descriptors that a tight limit would refuse.
        const std::string command =
            "cd '" + m_folder.string() + "' && " +
            (m_limits.empty() ? program : "(" + m_limits + "exec env " + program + ")") +
            " 2>err.txt " + into;
        Result result;
        const int status = std::system(command.c_str());
        // The value from system is a wait status and has to be unpacked. What comes out is the
        // status of the shell's last command: behind a pipe that is the reading command, and after
        // "wait $!" it is lxexport again. A program ended by a signal is reported by the shell as
        // 128 plus the signal's number.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Only the default redirection writes out.txt. With another one this reads what an earlier
        // run left there, so tests that redirect the output look at their own files instead.
        result.out = Read(m_folder / "out.txt");
        result.err = Read(m_folder / "err.txt");
        return result;
    }

    // The assertion ends this method only, not the test that called it, so after a failed import
    // the test goes on and its own checks fail as well. The error text of the import is printed
    // with the first failure.
    void ImportSample() {
        const Result imported =
            Run("import '" + std::string(LX_EXAMPLES) + "/sample-termbase.xml' sample.lxtb");
        ASSERT_EQ(imported.status, 0) << imported.err;
    }

    // The path comes in single quotes for the shell, so it fits into the arguments of Run but not
    // into fs::path or Read; those take LX_EXAMPLES directly.
    std::string Example(const char* name) {
        return std::string("'").append(LX_EXAMPLES).append("/").append(name).append("'");
    }

    fs::path m_folder;
    // The text is put straight in front of the quoted program path, so a value has to end with a
    // blank.
    std::string m_runAs;  // a command that runs lxexport as another user
    // Shell commands that set limits for the run, ending in "; ".
    std::string m_limits;
};

// Compares whole files byte for byte, so a change in the form of the export or log shows here. The
// second round, with one thread, writes over the files of the first, so it also covers an export
// onto files that already exist.
TEST_F(ExportCommandTest, SampleExportsGiveTheExpectedFilesAndLogs) {
    ImportSample();
    struct Case {
        const char* definition;
        const char* output;
        const char* log;
        const char* languages;
    };
    const Case cases[] = {
        {"complete-export.xml", "complete.xml", "complete.log", ""},
        {"partial-export.xml", "partial.xml", "partial.log", ""},
        {"custom-export.xml", "custom.html", "custom.log", " --source English --target German"},
    };
    // One thread or the machine's cores: the same files.
    for (const char* jobs : {"", " --jobs 1"})
        for (const Case& c : cases) {
            SCOPED_TRACE(jobs);
            const Result result =
                Run("export --termbase sample.lxtb --definition " + Example(c.definition) +
                    " --output " + c.output + " --log " + c.log + c.languages + jobs);
            ASSERT_EQ(result.status, 0) << c.definition << ": " << result.err;
            EXPECT_EQ(result.err, "");
            // The report gives the full path although the command line named the file relative to
            // the current folder.
            EXPECT_NE(result.out.find("export file: " + (m_folder / c.output).string() + "\n"),
                      std::string::npos)
                << result.out;
            EXPECT_NE(result.out.find("entries exported: "), std::string::npos) << result.out;
            const fs::path expectedOutput = fs::path(LX_EXPECTED) / c.output;
            // An expected log is stored as UTF-8 with its times replaced and has .txt added to its
            // name: complete.log is compared with complete.log.txt. The export files are compared
            // raw, in the encoding in which they were written.
            const fs::path expectedLog = fs::path(LX_EXPECTED) / (std::string(c.log) + ".txt");
            // LX_WRITE_EXPECTED=1 writes the expected files instead, to be read over before
            // they are committed.
            if (std::getenv("LX_WRITE_EXPECTED")) {
                // In this mode the comparisons below read back what has just been written, so they
                // say nothing about whether the files are right.
                fs::copy_file(m_folder / c.output, expectedOutput,
                              fs::copy_options::overwrite_existing);
                std::ofstream(expectedLog, std::ios::binary)
                    << WithoutTimes(ReadUtf16(m_folder / c.log));
            }
            EXPECT_EQ(Read(m_folder / c.output), Read(expectedOutput)) << c.output;
            EXPECT_EQ(WithoutTimes(ReadUtf16(m_folder / c.log)), Read(expectedLog)) << c.log;
        }
    // The media folder stands beside the export file and takes its name without the extension:
    // complete.xml gives media_complete.
    EXPECT_TRUE(fs::is_regular_file(m_folder / "media_complete" / "apple.png"));
}

TEST_F(ExportCommandTest, FailuresSayWhatIsWrongInOneLine) {
    ImportSample();
    std::ofstream(m_folder / "broken.xml") << "<ExportDefinition>\n<Output>x</Output>\n";
    std::ofstream(m_folder / "empty.xml")
        << "<ExportDefinition><CheckedButton>288</CheckedButton></ExportDefinition>";
    // A footer beyond the parser's limit for one text (which it checks when the text comes in
    // parts, here on either side of a reference), and a definition with two errors.
    std::ofstream(m_folder / "huge.xml")
        << "<ExportDefinition><FooterText>" << std::string(6'000'000, 'x') << "&lt;"
        << std::string(6'000'000, 'y') << "</FooterText></ExportDefinition>";
    std::ofstream(m_folder / "two-errors.xml") << "<ExportDefinition>\n<a>\n</b>\n";
    // Variants of the samples: sorted by the source index with an untyped flag (the partial
    // export's field tree names no placeholder, so only the sort needs the language) or without
    // a sort language, and a field selection that fails on every entry.
    const std::string custom = Read(fs::path(LX_EXAMPLES) / "custom-export.xml");
    const std::string partial = Read(fs::path(LX_EXAMPLES) / "partial-export.xml");
    std::ofstream(m_folder / "untyped-sort.xml") << Replaced(
        Replaced(partial, "<SortLang dt:dt=\"boolean\">0</SortLang>", "<SortLang>1</SortLang>"),
        "<SortLanguage/>", "<SortLanguage>Source</SortLanguage>");
    // The sort flag stays as it is in the sample and only the language is emptied, so the run gets
    // as far as the sorting and fails there.
    std::ofstream(m_folder / "no-sort-language.xml")
        << Replaced(custom, "<SortLanguage>Source</SortLanguage>", "<SortLanguage/>");
    std::ofstream(m_folder / "failing-selection.xml")
        << Replaced(partial, "<xsl:template match=\"/conceptGrp\">",
                    "<xsl:template match=\"/conceptGrp\"><xsl:message terminate=\"yes\">"
                    "no selection</xsl:message>");
    // The termbase's filter 2 compares with $target.
    std::ofstream(m_folder / "target-filter.xml") << Replaced(
        partial, "<ActiveFilterID dt:dt=\"i4\">1</ActiveFilterID><FilterName>Fruit only",
        "<ActiveFilterID dt:dt=\"i4\">2</ActiveFilterID><FilterName>With a target "
        "term");
    // The message is the beginning of the error output, not all of it, as some messages go on with
    // text from the XML parser or the database.
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    // Status 1 is for a run that could not do its work, and status 2 is for a command line that is
    // refused. The file d.xml is not made by this test: the cases that name it expect status 2, so
    // the thread count has to be checked before the definition is opened. In huge.xml the two
    // halves have 6,000,000 characters each, below the limit of 10,000,000, and only their sum of
    // over 12,000,000 goes beyond it.
    const Case cases[] = {
        {"export --termbase missing.lxtb --definition " + Example("complete-export.xml"), 1,
         "lxexport export: missing.lxtb: no such termbase file\n"},
        {"export --termbase sample.lxtb --definition broken.xml", 1,
         "lxexport export: broken.xml:3: "},
        {"export --termbase sample.lxtb --definition huge.xml --output h.xml", 1,
         "lxexport export: huge.xml:1: a text is longer than the XML parser takes (10000000 "
         "bytes), so the definition cannot be read whole\n"},
        {"export --termbase sample.lxtb --definition two-errors.xml --output t.xml", 1,
         "lxexport export: two-errors.xml:3: Opening and ending tag mismatch: a line 2 and b\n"},
        {"export --termbase broken.xml --definition " + Example("complete-export.xml"), 1,
         "lxexport export: broken.xml: cannot be opened as a termbase: "},
        {"export --termbase sample.lxtb --definition " + Example("custom-export.xml") +
             " --output c.html --source English",
         1,
         "lxexport export: the definition uses the Source and Target language placeholders, so "
         "both languages must be given: give --target LANG[=LOCALE] (0x80041D59"},
        {"export --termbase sample.lxtb --definition " + Example("complete-export.xml") +
             " --output no/such/folder/out.xml --log out.log",
         1,
         "lxexport export: export failed: 0x80070003: The export file cannot be created. "
         "no/such/folder/out.xml: No such file or directory\n"},
        {"export --termbase sample.lxtb --definition .", 1,
         "lxexport export: .: a folder, not a definition file\n"},
        {"export --termbase . --definition " + Example("complete-export.xml"), 1,
         "lxexport export: .: a folder, not a termbase file\n"},
        {"export --termbase sample.lxtb --definition missing.xml", 1,
         "lxexport export: missing.xml: no such definition file\n"},
        {"export --termbase sample.lxtb --definition empty.xml --output out.xml", 1,
         "lxexport export: export failed: 0x80004003: The export definition has no "
         "\"SortLang\" setting.\n"},
        {"export --termbase sample.lxtb --definition untyped-sort.xml --output p.xml", 1,
         "lxexport export: export failed: 0x80070057: The export is sorted by the index of the "
         "source language, but no source language was given.\n"},
        {"export --termbase sample.lxtb --definition no-sort-language.xml --output c.html "
         "--source English --target German",
         1,
         "lxexport export: export failed: 0x80070057: The export is sorted by an index, but the "
         "definition names no sort language.\n"},
        {"export --termbase sample.lxtb --definition target-filter.xml --output p.xml "
         "--source English",
         1,
         "lxexport export: export failed: 0x80070057: The filter \"With a target term\" uses "
         "the target language, but no target language was given.\n"},
        {"export --termbase sample.lxtb", 2, "lxexport export: --termbase and --definition"},
        {"export --bogus", 2, "lxexport export: unknown argument '--bogus'\n"},
        {"export --termbase sample.lxtb --definition d.xml --jobs 0", 2,
         "lxexport export: --jobs needs a number of threads from 1 to 1024, not '0'\n"},
        {"export --termbase sample.lxtb --definition d.xml --jobs=two", 2,
         "lxexport export: --jobs needs a number of threads from 1 to 1024, not 'two'\n"},
        {"export --termbase sample.lxtb --definition", 2,
         "lxexport export: --definition needs a value\n"},
        {"register --module", 2, "lxexport register: --module needs a value\n"},
        {"register --module=", 2, "lxexport register: --module needs a value\n"},
        {"register --bogus", 2, "lxexport register: unknown argument '--bogus'\n"},
        {"import source.xml", 2, "lxexport import: SOURCE.xml and TERMBASE are required\n"},
        {"import missing.xml new.lxtb", 1, "lxexport import: missing.xml: no such source file\n"},
        {"import a.xml b.lxtb c", 2, "lxexport import: unknown argument 'c'\n"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_TRUE(result.err.starts_with(c.message)) << c.arguments << "\n" << result.err;
        // Where the expected message ends with a line break, the prefix check and this count of
        // one line together fix the whole error output. The cases with status 2 are left out of
        // the count, so more lines may follow their message.
        if (c.status == 1) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}

// All files are prepared before lxexport is made to run as another user, since that user could
// neither import the sample nor change these permissions.
TEST_F(ExportCommandTest, FilesThatMayNotBeReadOrWrittenSaySo) {
    ImportSample();
    fs::copy_file(fs::path(LX_EXAMPLES) / "complete-export.xml", m_folder / "locked.xml");
    fs::copy_file(m_folder / "sample.lxtb", m_folder / "locked.lxtb");
    fs::permissions(m_folder / "locked.xml", fs::perms::none);
    fs::permissions(m_folder / "locked.lxtb", fs::perms::none);
    fs::create_directory(m_folder / "locked");
    // Without the right to write, no file can be made in the folder, even by its owner.
    fs::permissions(m_folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // An export file anyone may write, in a folder where no one may make a file.
    fs::create_directory(m_folder / "sealed");
    std::ofstream(m_folder / "sealed" / "old.xml") << "the previous export";
    // The file itself may be written by anyone, so a refusal can only come from its folder. The
    // message has to say so, as the permissions of old.xml give no hint of the reason.
    fs::permissions(m_folder / "sealed" / "old.xml", fs::perms::all);
    fs::permissions(m_folder / "sealed", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() == 0) {
        // Root reads every file, so lxexport runs as nobody, who must be able to write the
        // registry file into the folder.
        fs::permissions(m_folder, fs::perms::all);
        m_runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // A harmless run first: if setpriv is not installed, or that user cannot reach the
        // program, the status is not 0 and the test is skipped instead of failing in each case
        // below.
        if (Run("--help").status != 0) {
            GTEST_SKIP() << "lxexport cannot be run as nobody here";
        }
    }
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"export --termbase locked.lxtb --definition " + Example("complete-export.xml") +
             " --output out.xml",
         "lxexport export: locked.lxtb: cannot be read: Permission denied\n"},
        {"export --termbase sample.lxtb --definition locked.xml --output out.xml",
         "lxexport export: locked.xml: cannot be read: Permission denied\n"},
        {"export --termbase sample.lxtb --definition " + Example("complete-export.xml") +
             " --output locked/out.xml --log out.log",
         "lxexport export: export failed: 0x80070005: The export file cannot be created. "
         "locked/out.xml: Permission denied\n"},
        {"export --termbase sample.lxtb --definition " + Example("complete-export.xml") +
             " --output sealed/old.xml --log out.log",
         "lxexport export: export failed: 0x80070005: The export file cannot be created. "
         "sealed/old.xml: its folder sealed does not allow new files (Permission denied), and the "
         "export is written as a new file there\n"},
        {"import locked.xml new.lxtb",
         "lxexport import: locked.xml: cannot be read: Permission denied\n"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        // The whole text is compared here, not just its beginning, so nothing may be printed
        // besides the one message.
        EXPECT_EQ(result.err, c.message) << c.arguments;
    }
}

// A definition is read whatever its root element is called; an export type the module does not
// know is reported, and the run goes on.
TEST_F(ExportCommandTest, DefinitionsOfAnyRootOrAnUnknownTypeAreRun) {
    ImportSample();
    const std::string complete = Read(fs::path(LX_EXAMPLES) / "complete-export.xml");
    std::ofstream(m_folder / "root.xml") << Replaced(
        Replaced(complete, "<ExportDefinition", "<Settings"), "</ExportDefinition>", "</Settings>");
    // The number 288 is the value of the export type in the sample. The number 300 is none of the
    // four that the warning at the end of this test lists.
    std::ofstream(m_folder / "type.xml") << Replaced(complete, ">288<", ">300<");

    Result result =
        Run("export --termbase sample.lxtb --definition root.xml --output complete.xml");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Compared with EXPECT_TRUE, so that a difference does not print two whole UTF-16 files into
    // the test's output.
    EXPECT_TRUE(Read(m_folder / "complete.xml") == Read(fs::path(LX_EXPECTED) / "complete.xml"));

    // Entities of the definition's internal subset are the module's as well as lxexport's;
    // an external one is never read.
    for (const char* entity :
         {"<!ENTITY name \"a&#160;b\">", "<!ENTITY name SYSTEM \"name.txt\">"}) {
        // No --output is given, so the name of the export file comes from the Output element,
        // where the entity is used. The name of the file that appears then shows what the entity
        // was replaced by.
        std::ofstream(m_folder / "entity.xml") << Replaced(
            Replaced(complete, "<ExportDefinition",
                     std::string("<!DOCTYPE ExportDefinition [") + entity + "]><ExportDefinition"),
            "<Output>sample-complete.xml</Output>", "<Output>&name;.xml</Output>");
        // If the external entity were read, the export would be called secret.xml. The file is
        // there in both rounds, so that a missing file cannot be the reason why nothing was read.
        std::ofstream(m_folder / "name.txt") << "secret";
        result = Run("export --termbase sample.lxtb --definition entity.xml --log entity.log");
        EXPECT_EQ(result.status, 0) << result.err;
        if (std::string(entity).find("SYSTEM") == std::string::npos) {
            EXPECT_TRUE(fs::is_regular_file(m_folder / "a\u00A0b.xml")) << result.out;
        } else {
            // Unread, the entity stands for nothing, in lxexport as in the module.
            EXPECT_TRUE(fs::is_regular_file(m_folder / ".xml")) << result.out;
            // This check on its own would also pass if no export had been written, which is why
            // the line above asks for the file with the empty name part.
            EXPECT_FALSE(fs::exists(m_folder / "secret.xml"));
        }
    }

    result = Run("export --termbase sample.lxtb --definition type.xml --output type.out");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "lxexport export: warning: the definition's export type (CheckedButton) is '300', "
              "not 288 (complete), 289 (partial), 290 or 291 (custom); the export goes on\n");
    EXPECT_TRUE(fs::is_regular_file(m_folder / "type.out"));
}

// An export file that keeps nothing: the run counts as done, and no media folder appears
// beside it for a termbase whose entries have no media.
TEST_F(ExportCommandTest, AnExportToDevNullSucceedsWithoutAMediaFolder) {
    // A termbase with one entry and no media reference. The sample would not do here, as its
    // export makes a media folder.
    std::ofstream(m_folder / "source.xml")
        << "<termbase name=\"Plain\"><index name=\"English\" locale=\"EN-US\"/>"
           "<entryClass id=\"1\" name=\"General\"/><conceptGrp><concept>1</concept>"
           "<system type=\"entryClass\">1</system><languageGrp><language type=\"English\" "
           "lang=\"EN-US\"/><termGrp><term>apple</term></termGrp></languageGrp></conceptGrp>"
           "</termbase>";
    ASSERT_EQ(Run("import source.xml plain.lxtb").status, 0);
    const Result result = Run("export --termbase plain.lxtb --definition " +
                              Example("complete-export.xml") + " --output /dev/null --log out.log");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("export file: /dev/null\n"), std::string::npos) << result.out;
    // By the naming rule of the media folder, /dev/null would lead to a folder called media_null
    // in /dev.
    EXPECT_FALSE(fs::exists("/dev/media_null"));
}

// Files that an earlier run left in place never pass for the files of a run that wrote none.
TEST_F(ExportCommandTest, FilesOfAnEarlierRunAreNotReportedAsWritten) {
    ImportSample();
    std::ofstream(m_folder / "empty-source.xml")
        << "<termbase name=\"Empty\"><index name=\"English\" locale=\"EN-US\"/></termbase>";
    // The import of a termbase without entries succeeds; it is the export that refuses it.
    ASSERT_EQ(Run("import empty-source.xml empty.lxtb").status, 0);
    const std::string files = " --output out.xml --log out.log";
    // This run leaves a complete out.xml and out.log in place. The next one names the same files,
    // so a program that only looked whether they exist would take them for its own.
    ASSERT_EQ(
        Run("export --termbase sample.lxtb --definition " + Example("complete-export.xml") + files)
            .status,
        0);
    const Result empty =
        Run("export --termbase empty.lxtb --definition " + Example("complete-export.xml") + files);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err,
              "lxexport export: empty.lxtb: the termbase is empty; nothing was exported\n");

    // A log that cannot be created: the export goes on, and the output says there is no log.
    const Result noLog =
        Run("export --termbase sample.lxtb --definition " + Example("complete-export.xml") +
            " --output out.xml --log no/such/folder/out.log");
    EXPECT_EQ(noLog.status, 0) << noLog.err;
    EXPECT_NE(noLog.out.find("log file: none ("), std::string::npos) << noLog.out;
    // The older out.log is still in the folder and holds a count of entries, but this run named
    // another log, so no count may be reported.
    EXPECT_EQ(noLog.out.find("entries exported: "), std::string::npos) << noLog.out;
}

// Files the run must not write are refused before anything is written, the termbase above all.
TEST_F(ExportCommandTest, FilesThatMustNotBeWrittenAreRefusedUntouched) {
    ImportSample();
    std::ofstream(m_folder / "previous.xml") << "the previous export";
    const std::string termbase = Read(m_folder / "sample.lxtb");
    const std::string complete = " --definition " + Example("complete-export.xml");
    // The names alone are compared; what the two important files contain is checked separately
    // below.
    auto Names = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    };
    Run("--help");  // out.txt and err.txt are there from now on
    std::set<std::string> names = Names();
    // These two are added to the expected names in advance, because they do not exist yet when the
    // names are collected. The sets are compared for equality, so any other new file fails the
    // test, and so does a missing one.
    names.insert({"registry.xml", "registry.xml.lock"});  // made by the first export
    struct Case {
        std::string files;
        int status;
        std::string message;
    };
    // The same file is written in different ways, as ./sample.lxtb and by way of the parent
    // folder, so comparing the names as text would miss it. In the last case printf gives the byte
    // 0xFF, which cannot occur in UTF-8, and the argument is refused with status 2 before a run
    // starts.
    const Case cases[] = {
        {" --output ./sample.lxtb --log out.log", 1,
         "The export file cannot be the termbase file: ./sample.lxtb"},
        {" --output out.xml --log ../" + m_folder.filename().string() + "/sample.lxtb", 1,
         "The log file cannot be the termbase file: "},
        {" --output previous.xml --log ./previous.xml", 1,
         "The export and log file cannot be the same."},
        {" --output previous.xml --log \"$(printf '\\377.log')\"", 2, "lxexport export: --log: "},
    };
    for (const Case& c : cases) {
        const Result result = Run("export --termbase sample.lxtb" + complete + c.files);
        EXPECT_EQ(result.status, c.status) << c.files;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.files << "\n" << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(Read(m_folder / "sample.lxtb") == termbase) << c.files;
        EXPECT_TRUE(Read(m_folder / "previous.xml") == "the previous export") << c.files;
        EXPECT_EQ(Names(), names) << c.files;
    }
}

TEST_F(ExportCommandTest, ALogThatCannotBeWrittenIsReportedWithItsReason) {
    // On Linux /dev/full can be opened, but a write to it fails with "No space left on device". So
    // the log opens normally and fails only when its text is written out.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    }
    ImportSample();
    const Result result =
        Run("export --termbase sample.lxtb --definition " + Example("complete-export.xml") +
            " --output complete.xml --log /dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "lxexport export: 0x80070070: The export file was written, but the log file could "
              "not be written: /dev/full: No space left on device\n");
    // The output is compared whole: it names the export file, which is complete, and has neither a
    // line for the log nor a count of entries.
    EXPECT_EQ(result.out, "export file: " + (m_folder / "complete.xml").string() + "\n");
    EXPECT_EQ(Read(m_folder / "complete.xml"), Read(fs::path(LX_EXPECTED) / "complete.xml"));
}

// A run in which every entry failed ends with its log, but its empty export replaces nothing,
// and a log that fails as well hides none of it.
TEST_F(ExportCommandTest, ARunWhoseEveryEntryFailedKeepsThePreviousExport) {
    ImportSample();
    // The added message with terminate="yes" ends the transform as soon as the template matches,
    // so the selection fails for every entry of the run. The partial export takes 10 entries
    // through its filter, which is the number in the messages.
    std::ofstream(m_folder / "failing-selection.xml") << Replaced(
        Read(fs::path(LX_EXAMPLES) / "partial-export.xml"), "<xsl:template match=\"/conceptGrp\">",
        "<xsl:template match=\"/conceptGrp\"><xsl:message terminate=\"yes\">"
        "no selection</xsl:message>");
    std::ofstream(m_folder / "previous.xml") << "the previous export";
    const std::string run = "export --termbase sample.lxtb --definition failing-selection.xml";
    const std::string dropped =
        "lxexport export: Entries not exported because of errors: 10. "
        "The first, entry 1: ";

    Result result = Run(run + " --output previous.xml --log p.log");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with(dropped)) << result.err;
    // The end of the message depends on whether the file was there before: here it was left as it
    // was, and in the run onto new.xml below it was not created.
    EXPECT_TRUE(
        result.err.ends_with(" The export file previous.xml was left as it was before the "
                             "export.\n"))
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Read(m_folder / "previous.xml"), "the previous export");
    EXPECT_NE(ReadUtf16(m_folder / "p.log").find("Total number of exported entries: 0"),
              std::string::npos);

    result = Run(run + " --output new.xml --log p.log");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The export file new.xml was not created."), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(m_folder / "new.xml"));

    // Sorted by an index, an entry fails at each of its terms, but it is one entry dropped: the
    // termbase has 36, its English index 41 terms.
    std::string custom = Read(fs::path(LX_EXAMPLES) / "custom-export.xml");
    // Read from the inside out: find the TextXSLT element, then the first template behind it, then
    // the end of that start tag. Starting at TextXSLT passes over templates that stand earlier in
    // the definition. The message is inserted right behind the tag, so it is the first thing the
    // template does.
    const std::size_t template_at =
        custom.find('>', custom.find("<xsl:template", custom.find("<TextXSLT>")));
    custom.insert(template_at + 1, "<xsl:message terminate=\"yes\">broken</xsl:message>");
    std::ofstream(m_folder / "failing-custom.xml") << custom;
    result =
        Run("export --termbase sample.lxtb --definition failing-custom.xml --output c.html "
            "--log c.log --source English --target German");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(
        result.err.starts_with("lxexport export: Entries not exported because of errors: "
                               "36. "))
        << result.err;

    // Here both the entries and the log fail. The first line has to tell of the entries and the
    // last one of the log.
    if (fs::exists("/dev/full")) {
        result = Run(run + " --output previous.xml --log /dev/full");
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(
            result.err.starts_with("lxexport export: export failed: 0x80070070: "
                                   "Entries not exported because of errors: 10."))
            << result.err;
        EXPECT_TRUE(
            result.err.ends_with("\nlxexport export: The log file could not be written: "
                                 "/dev/full: No space left on device\n"))
            << result.err;
        EXPECT_EQ(Read(m_folder / "previous.xml"), "the previous export");
    }
}

// Standard output as the export file, into a pipe or a file; a pipe or device gets no media
// folder beside it, and one that fails counts no entry as exported.
TEST_F(ExportCommandTest, DevicesAndPipesTakeTheExportWithoutMediaFolders) {
    ImportSample();
    const std::string run = "export --termbase sample.lxtb --definition " +
                            Example("complete-export.xml") + " --log out.log";
    auto IsWholeExport = [](const std::string& bytes) {
        // The closing tag has six characters of two bytes each, so 12 bytes. Finding it at the
        // very end shows that the export was not cut short and that nothing, such as the report,
        // was written behind it.
        return bytes.starts_with("\xFF\xFE<\0?\0x\0m\0l\0") &&
               bytes.ends_with(std::string("<\0/\0l\0x\0f\0>\0", 12));
    };

    // Run places this text after the command, so the standard output of lxexport is a pipe, and
    // out.txt is not written by this run.
    Result result = Run(run + " --output /dev/stdout", "| cat >piped.xml");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(IsWholeExport(Read(m_folder / "piped.xml")));
    // The report does not go into the export.
    EXPECT_NE(result.err.find("export file: /dev/stdout\n"), std::string::npos) << result.err;
    EXPECT_NE(ReadUtf16(m_folder / "out.log")
                  .find("The export file /dev/stdout is a device or a pipe, so the entries' media "
                        "files were not exported."),
              std::string::npos);
    EXPECT_FALSE(fs::exists("/dev/media_stdout"));

    result = Run(run + " --output /dev/stdout", ">redirected.xml");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(IsWholeExport(Read(m_folder / "redirected.xml")));

    ASSERT_EQ(::mkfifo((m_folder / "fifo.xml").c_str(), 0600), 0);
    // The "&" puts everything before it into the background, the cd included, so cat runs in the
    // shell's first folder and needs full paths. Opening a named pipe for writing waits until
    // someone reads it, so the two commands have to run at the same time. "wait $!" then hands on
    // the status of lxexport, not that of cat.
    result =
        Run(run + " --output fifo.xml", "& cat '" + (m_folder / "fifo.xml").string() + "' >'" +
                                            (m_folder / "from-fifo.xml").string() + "'; wait $!");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(IsWholeExport(Read(m_folder / "from-fifo.xml")));
    EXPECT_FALSE(fs::exists(m_folder / "media_fifo"));

    if (fs::exists("/dev/full")) {
        result = Run(run + " --output /dev/full");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(ReadUtf16(m_folder / "out.log").find("Total number of exported entries: 0\r\n"),
                  std::string::npos);
        // The error that ends the run hides none of the entries dropped before it.
        std::ofstream(m_folder / "failing-selection.xml")
            << Replaced(Read(fs::path(LX_EXAMPLES) / "partial-export.xml"),
                        "<xsl:template match=\"/conceptGrp\">",
                        "<xsl:template match=\"/conceptGrp\"><xsl:message terminate=\"yes\">"
                        "no selection</xsl:message>");
        // Two things go wrong in this run: the entries fail in the selection, and the export file
        // cannot be written. The write error comes first in the output, and the dropped entries
        // follow on a line of their own.
        result =
            Run("export --termbase sample.lxtb --definition failing-selection.xml --output "
                "/dev/full --log out.log");
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(
            result.err.starts_with("lxexport export: export failed: 0x80070070: The "
                                   "export file could not be written: /dev/full"))
            << result.err;
        EXPECT_NE(result.err.find("\nlxexport export: Entries not exported because of errors: 10."),
                  std::string::npos)
            << result.err;
    }
}

// A run onto an export file removes the temporary files that killed runs onto it left, and
// nothing else.
TEST_F(ExportCommandTest, TemporaryFilesOfKilledRunsAreRemovedByTheNextRun) {
    ImportSample();
    // Only the first name is a leftover that the run may remove. The second is locked further
    // down, the third has five characters in place of six, the fourth does not end in .tmp, and
    // the fifth belongs to another export file.
    for (const char* name : {".out.xml.Ab3dE9.tmp", ".out.xml.Held01.tmp", ".out.xml.Ab3dE.tmp",
                             ".out.xml.Ab3dE9.tmp~", ".other.xml.Ab3dE9.tmp"}) {
        std::ofstream(m_folder / name) << "left";
    }
    fs::create_symlink("previous.xml", m_folder / ".out.xml.Link01.tmp");
    // One that a running export holds.
    const int held = ::open((m_folder / ".out.xml.Held01.tmp").c_str(), O_RDONLY);
    // The lock belongs to this process's open file, so it stands for an export that is still
    // running. It has to be held until Run has returned; closing the descriptor gives it up.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const Result result = Run("export --termbase sample.lxtb --definition " +
                              Example("complete-export.xml") + " --output out.xml --log out.log");
    ::close(held);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::exists(m_folder / ".out.xml.Ab3dE9.tmp"));
    for (const char* name : {".out.xml.Held01.tmp", ".out.xml.Ab3dE.tmp", ".out.xml.Ab3dE9.tmp~",
                             ".other.xml.Ab3dE9.tmp"}) {
        EXPECT_TRUE(fs::exists(m_folder / name)) << name;
    }
    // The link leads to previous.xml, which this test does not make. fs::exists would follow the
    // link and say no, while is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_symlink(m_folder / ".out.xml.Link01.tmp"));
}

TEST_F(ExportCommandTest, RegisterAndUnregisterTheModule) {
    const std::u16string key =
        u"HKCR\\CLSID\\{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}\\InprocServer32";
    Result result = Run("register");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto module = lxcom::Registry::get_value(key);
    // An assertion, because the next line dereferences the value. The test process and lxexport
    // find the same registry file through the variable that SetUp sets.
    ASSERT_TRUE(module);
    // Both paths are made canonical, so a symbolic link or a ".." in one of them does not count as
    // a difference.
    EXPECT_EQ(fs::canonical(lxcom::to_utf8(*module)), fs::canonical(LX_EXPORT_MODULE));

    result = Run("unregister");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(lxcom::Registry::key_exists(key));

    result = Run("register --module no-such-module.so");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("lxexport register: cannot load ")) << result.err;
}

TEST_F(ExportCommandTest, EverySubcommandAnswersHelpWithItsUsage) {
    for (const char* subcommand : {"export", "import", "register", "unregister"}) {
        // Help wins over any other argument, valid or not.
        for (const std::string& arguments :
             {std::string(subcommand) + " --help", std::string(subcommand) + " --bogus -h",
              std::string("help ") + subcommand}) {
            // The argument --bogus leads to status 2 without -h, so a status of 0 shows that help
            // was recognised before the other arguments were judged.
            const Result result = Run(arguments);
            EXPECT_EQ(result.status, 0) << arguments;
            EXPECT_TRUE(result.out.starts_with(std::string("usage: lxexport ") + subcommand))
                << arguments << "\n"
                << result.out;
            EXPECT_EQ(result.err, "") << arguments;
        }
    }
    // Where a definition's relative file names lead, and where the log's name comes from.
    const Result result = Run("export --help");
    EXPECT_NE(result.out.find("taken from the current folder"), std::string::npos);
    EXPECT_NE(result.out.find("the log names the definition"), std::string::npos);
}

TEST_F(ExportCommandTest, TheLogNamesTheDefinitionTheFileKeepsOrTheCommandLineGives) {
    ImportSample();
    // A definition the wizard saved keeps its name and description on its root element, which
    // the module's reader passes over.
    const std::string complete = Read(std::string(LX_EXAMPLES) + "/complete-export.xml");
    // The blank at the end of the searched text keeps the start tag's existing attributes behind
    // the new ones. The name is written with &amp; and expected in the log as a plain "&", so it
    // has to be read as XML and not copied as text.
    std::ofstream(m_folder / "named.xml")
        << Replaced(complete, "<ExportDefinition ",
                    "<ExportDefinition Name=\"Fruit &amp; veg\" Description=\"All of it\" ");
    std::ofstream(m_folder / "unnamed.xml") << complete;
    struct Case {
        const char* arguments;
        const char* name;
    };
    // The three cases give the order of precedence: --name wins over the name in the file, and
    // without either the name of the definition file is used, less its extension. The line end in
    // the search below keeps a longer name from matching.
    for (const Case& c : {Case{"--definition named.xml", "Fruit & veg"},
                          Case{"--definition named.xml --name Given", "Given"},
                          Case{"--definition unnamed.xml", "unnamed"}}) {
        const Result result = Run(std::string("export --quiet --termbase sample.lxtb ") +
                                  c.arguments + " --output out.xml --log out.log");
        ASSERT_EQ(result.status, 0) << c.arguments << "\n" << result.err;
        EXPECT_NE(ReadUtf16(m_folder / "out.log")
                      .find(std::string("Export definition: ") + c.name + "\r\n"),
                  std::string::npos)
            << c.arguments;
    }
}

TEST_F(ExportCommandTest, CtrlCSigtermOrSighupCancelTheRunWithItsEndsWritten) {
    // Enough entries for the run to take a moment, few enough for progress events per batch.
    std::ofstream source(m_folder / "source.xml");
    source << "<termbase name=\"Many\"><index name=\"English\" locale=\"EN-US\"/>"
              "<entryClass id=\"1\" name=\"General\"/>\n";
    for (int i = 1; i <= 9000; ++i) {
        source << "<conceptGrp><concept>" << i << "</concept><system type=\"entryClass\">1"
               << "</system><languageGrp><language type=\"English\" lang=\"EN-US\"/><termGrp>"
               << "<term>term" << i << "</term></termGrp></languageGrp></conceptGrp>\n";
    }
    source << "</termbase>\n";
    source.close();
    ASSERT_EQ(Run("import source.xml many.lxtb").status, 0);

    // SIGTERM and SIGHUP stop it as Ctrl-C does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The log of the round before would otherwise end the wait below at once, and the signal
        // could reach the child before its handler is set.
        fs::remove(m_folder / "many.log");
        // Started by fork and not by Run, since the test needs the process id to send the signal
        // and has to go on while the export is running.
        const pid_t child = fork();
        if (child == 0) {
            ::chdir(m_folder.c_str());
            ::freopen("out.txt", "w", stdout);
            ::freopen("err.txt", "w", stderr);
            ::execl(LX_PROGRAM, LX_PROGRAM, "export", "--termbase", "many.lxtb", "--definition",
                    (std::string(LX_EXAMPLES) + "/complete-export.xml").c_str(), "--output",
                    "many.xml", "--log", "many.log", static_cast<char*>(nullptr));
            // Reached only when execl has failed. _exit ends the child without running exit
            // handlers or flushing buffers that it has copied from the test process.
            _exit(127);
        }
        // The log is opened when the run starts, after the interrupt handler is in place.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The deadline keeps the test from waiting for ever when the child ends without having
        // made a log.
        while (!fs::exists(m_folder / "many.log") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
        // The program has to catch the signal and exit by itself with 128 plus its number: 130 for
        // SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << Read(m_folder / "err.txt");
        const std::string file = ReadUtf16(m_folder / "many.xml");
        // A cancelled export still ends with its closing tag, so what was exported up to then is a
        // complete file.
        EXPECT_TRUE(file.ends_with("</lxf>"));
        const std::string log = ReadUtf16(m_folder / "many.log");
        EXPECT_NE(log.find("Total number of exported entries: "), std::string::npos);
        // A count of 9000 would mean that the run had finished before the signal took effect, and
        // the round would have tested nothing.
        EXPECT_EQ(log.find("Total number of exported entries: 9000"), std::string::npos);
        EXPECT_NE(Read(m_folder / "out.txt").find("export cancelled\n"), std::string::npos);
        std::set<std::string> temporaries;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (entry.path().filename().string().starts_with(".many.xml.")) {
                temporaries.insert(entry.path().filename().string());
            }
        }
        // Compared with an empty set and not by its size, so that a failure prints the names of
        // the files left behind.
        EXPECT_EQ(temporaries, std::set<std::string>{});
    }
}

TEST_F(ExportCommandTest, CtrlCStopsARunawayStylesheetAndASecondOneEndsAtOnce) {
    std::ofstream(m_folder / "source.xml")
        << "<termbase name=\"Few\"><index name=\"English\" locale=\"EN-US\"/>"
           "<entryClass id=\"1\" name=\"General\"/><conceptGrp><concept>1</concept>"
           "<system type=\"entryClass\">1</system><languageGrp><language type=\"English\" "
           "lang=\"EN-US\"/><termGrp><term>one</term></termGrp></languageGrp></conceptGrp>"
           "</termbase>\n";
    ASSERT_EQ(Run("import source.xml few.lxtb").status, 0);
    // A custom export whose stylesheet doubles a string 34 times for every entry.
    std::string definition = Read(std::string(LX_EXAMPLES) + "/complete-export.xml");
    // The searched text has to be in the definition: for a text that is not found, replace gets
    // npos as its position and throws out_of_range, which ends the test.
    const auto replace = [&](const std::string& from, const std::string& to) {
        definition.replace(definition.find(from), from.size(), to);
    };
    replace(">288<", ">290<");
    // The string starts with 2 characters and is doubled 34 times, which would make 2 to the power
    // of 35, over 34 thousand million characters. The transform of the single entry therefore
    // cannot finish in the time of the test, and only an interrupt inside the transform can end
    // it.
    replace("<TextXSLT/>",
            "<TextXSLT><xsl:stylesheet version=\"1.0\" "
            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"text\"/>"
            "<xsl:template match=\"/\"><xsl:call-template name=\"double\"><xsl:with-param "
            "name=\"s\" select=\"'ab'\"/><xsl:with-param name=\"n\" select=\"34\"/>"
            "</xsl:call-template></xsl:template><xsl:template name=\"double\"><xsl:param "
            "name=\"s\"/><xsl:param name=\"n\"/><xsl:choose><xsl:when test=\"$n = 0\">"
            "<xsl:value-of select=\"string-length($s)\"/></xsl:when><xsl:otherwise>"
            "<xsl:call-template name=\"double\"><xsl:with-param name=\"s\" "
            "select=\"concat($s, $s)\"/><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
            "</xsl:call-template></xsl:otherwise></xsl:choose></xsl:template>"
            "</xsl:stylesheet></TextXSLT>");
    std::ofstream(m_folder / "runaway.xml") << definition;

    for (const int nInterrupts : {1, 2}) {
        SCOPED_TRACE(nInterrupts);
        fs::remove(m_folder / "few.log");
        const pid_t child = fork();
        if (child == 0) {
            ::chdir(m_folder.c_str());
            ::freopen("out.txt", "w", stdout);
            ::freopen("err.txt", "w", stderr);
            ::execl(LX_PROGRAM, LX_PROGRAM, "export", "--termbase", "few.lxtb", "--definition",
                    "runaway.xml", "--output", "few.txt", "--log", "few.log",
                    static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(m_folder / "few.log") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the transform
        for (int i = 0; i < nInterrupts; ++i) {
            ::kill(child, SIGINT);
            // A second signal of the same kind that arrives while the first is still pending is
            // not kept separately, so without the pause the program might see just one.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // two, not one merged
        }
        int status = 0;
        // Asks without blocking, so that the test can give up at the deadline. In that case the
        // child is killed and waited for before FAIL leaves the test, so that no process stays
        // behind using memory and the folder.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                FAIL() << "the transform was not stopped";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 130) << Read(m_folder / "err.txt");
        // Both rounds end with 130, so the status does not tell them apart. One interrupt lets the
        // run end in order, with the last lines of the log and the report; after two, only the
        // message on the error output is asked for.
        if (nInterrupts == 1) {
            // The run ended as cancelled, with the log's trailer.
            EXPECT_NE(ReadUtf16(m_folder / "few.log").find("Total number of exported entries: 0"),
                      std::string::npos);
            EXPECT_NE(Read(m_folder / "out.txt").find("export cancelled\n"), std::string::npos);
        } else {
            EXPECT_NE(Read(m_folder / "err.txt").find("stopped at once"), std::string::npos);
        }
    }
}

TEST_F(ExportCommandTest, WizardWithoutADisplaySaysSoInOneLineAndSavesNothing) {
    ImportSample();
    // The fixture's prefix for another user serves here to take variables away. QT_QPA_PLATFORM
    // goes as well, because a platform chosen there, such as offscreen, would let Qt start without
    // a display.
    m_runAs = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const Result result = Run("wizard --termbase sample.lxtb --save new.xml");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("lxexport wizard: the wizard needs a display"))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(m_folder / "new.xml"));
}

// The file tb.lxtb does not exist in the test's folder, so status 2 with these messages also shows
// that the arguments are judged before the termbase is opened.
TEST_F(ExportCommandTest, WizardArgumentsThatCannotWorkAreRefusedBeforeAnyWindow) {
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"wizard --save d.xml", "--termbase is required"},
        {"wizard --termbase tb.lxtb", "give --save FILE (or --definition)"},
        {"wizard --termbase tb.lxtb --save d.xml --process all",
         "--process is perform, no-process or only-process, not 'all'"},
        {"wizard --termbase tb.lxtb --save d.xml --output x", "unknown argument '--output'"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

// A termbase sorted with another collation version exports in the right order without being
// written; lxexport reindex writes the new order into it.
TEST_F(ExportCommandTest, AnExportNeverWritesTheTermbaseAndReindexRefreshesIt) {
    ImportSample();
    const std::string arguments = "export --termbase sample.lxtb --definition " +
                                  Example("custom-export.xml") +
                                  " --source English --target German --output out.html --quiet";
    ASSERT_EQ(Run(arguments).status, 0);
    // The export from the index in its proper order, against which the later runs are measured.
    const std::string fresh = Read(m_folder / "out.html");
    const std::string termbase = (m_folder / "sample.lxtb").string();
    // The temporary object closes the database at the end of the statement, before the file is
    // read or exported. The update marks the indexes as sorted by another version and turns their
    // order round: the key is the character 1000 minus the entry's number, so entry 1 gets 999 and
    // entry 2 gets 998 and would come before it. An export that used the stored keys would thus
    // differ from the fresh one.
    lxproduct::CQ_SqliteDatabase(termbase, lxproduct::CQ_SqliteDatabase::et_Mode::ec_ReadWrite)
        .v_Execute(
            "UPDATE indexes SET collation = '0.0.0.0';"
            "UPDATE index_terms SET sort_key = CAST(char(1000 - concept_id) AS BLOB);");
    const std::string stale = Read(termbase);

    ASSERT_EQ(Run(arguments).status, 0);
    EXPECT_EQ(Read(m_folder / "out.html"), fresh);
    EXPECT_TRUE(Read(termbase) == stale) << "the export wrote the termbase";

    const Result reindexed = Run("reindex sample.lxtb");
    EXPECT_EQ(reindexed.status, 0) << reindexed.err;
    EXPECT_EQ(reindexed.out, "sample.lxtb: 3 indexes sorted anew\n");
    // The file has to change here. Together with the export that follows, this shows that the new
    // order was stored and is the right one.
    EXPECT_FALSE(Read(termbase) == stale);
    ASSERT_EQ(Run(arguments).status, 0);
    EXPECT_EQ(Read(m_folder / "out.html"), fresh);
}

// Neither the file nor its folder may be written by the user who exports: the run sorts the
// stale index for itself.
TEST_F(ExportCommandTest, AStaleTermbaseThatMayNotBeWrittenExports) {
    ImportSample();
    const std::string definition = " --definition " + Example("custom-export.xml") +
                                   " --source English --target German --output out.html --quiet";
    // Run as the test's own user, while everything may still be written. It gives the file to
    // compare with.
    ASSERT_EQ(Run("export --termbase sample.lxtb" + definition).status, 0);
    const std::string fresh = Read(m_folder / "out.html");
    for (const char* name : {"out.html", "media_out", "sample-dictionary.log"}) {
        fs::remove_all(m_folder / name);  // written anew by the user who exports
    }
    fs::create_directory(m_folder / "readonly");
    const fs::path termbase = m_folder / "readonly" / "sample.lxtb";
    fs::copy_file(m_folder / "sample.lxtb", termbase);
    // The index is made stale while the copy can still be written; the permissions are taken away
    // only afterwards.
    lxproduct::CQ_SqliteDatabase(termbase.string(),
                                 lxproduct::CQ_SqliteDatabase::et_Mode::ec_ReadWrite)
        .v_Execute(
            "UPDATE indexes SET collation = '0.0.0.0';"
            "UPDATE index_terms SET sort_key = CAST(char(1000 - concept_id) AS BLOB);");
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(termbase, readOnly);
    // The right to execute is kept on the folder, because without it the file inside could not be
    // reached at all, not even for reading.
    fs::permissions(m_folder / "readonly", readOnly | fs::perms::owner_exec |
                                               fs::perms::group_exec | fs::perms::others_exec);
    if (::geteuid() == 0) {
        // Root writes every file, so lxexport runs as nobody.
        fs::permissions(m_folder, fs::perms::all);
        m_runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (Run("--help").status != 0) {
            GTEST_SKIP() << "lxexport cannot be run as nobody here";
        }
    }
    const Result result = Run("export --termbase readonly/sample.lxtb" + definition);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Read(m_folder / "out.html"), fresh);
    // The right to write is given back, as a user other than root needs it to remove the termbase
    // from this folder in TearDown.
    fs::permissions(m_folder / "readonly", fs::perms::all);
}

TEST_F(ExportCommandTest, TooFewFileDescriptorsAreToldAsSuchAndKeepThePreviousExport) {
#ifdef LX_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime checks memory through a pipe of its own";
#endif
    ImportSample();
    const std::string arguments = "export --termbase sample.lxtb --definition " +
                                  Example("complete-export.xml") + " --output out.xml --quiet";
    ASSERT_EQ(Run(arguments).status, 0);  // the modules are registered
    std::ofstream(m_folder / "out.xml") << "the previous export";
    // Descriptors 0, 1 and 2 are the standard streams, so these limits leave room for one, two or
    // three more open files.
    for (const int nFiles : {4, 5, 6}) {
        // Descriptors from 3 to 9 that the shell inherited are closed first. They would otherwise
        // take up places under the limit, and the number of free ones would depend on how the test
        // was started.
        m_limits =
            "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n " + std::to_string(nFiles) + "; ";
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << nFiles << " files: " << result.err;
        EXPECT_NE(result.err.find("Too many open files"), std::string::npos)
            << nFiles << " files: " << result.err;
        // A module that cannot be loaded for want of a descriptor could look like one that is not
        // registered, and that message would send the user the wrong way.
        EXPECT_EQ(result.err.find("not registered"), std::string::npos) << result.err;
        EXPECT_EQ(Read(m_folder / "out.xml"), "the previous export");
    }
}

// Under a tight address space many threads find room for their stacks but not for what they
// make on first use; a run then uses fewer threads, or fails with a message, and never dies.
TEST_F(ExportCommandTest, ATightAddressSpaceFailsWithAMessageOrUsesFewerThreads) {
#ifdef LX_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit these limits";
#endif
    ImportSample();
    const std::string arguments = "export --termbase sample.lxtb --definition " +
                                  Example("custom-export.xml") +
                                  " --source English --target German --output out.html --jobs 64"
                                  " --quiet";
    // A run without a limit gives the complete file, and shows that the arguments are right before
    // memory is made scarce.
    ASSERT_EQ(Run(arguments).status, 0);
    const std::string complete = Read(m_folder / "out.html");
    for (const int nMegabytes : {100, 150, 200, 250, 300, 400}) {
        // Put back before each limit, as a run that succeeded has replaced it.
        std::ofstream(m_folder / "out.html") << "the previous export";
        // ulimit -v counts in units of 1024 bytes, so 100 megabytes become 102400.
        m_limits = "ulimit -v " + std::to_string(nMegabytes * 1024) + "; ";
        const Result result = Run(arguments);
        // Which limits are enough depends on the machine, so both outcomes are accepted. A program
        // ended by a signal would show as 128 or more, for example 134 after an abort or 139 after
        // a segmentation fault, and is what this check rules out.
        ASSERT_TRUE(result.status == 0 || result.status == 1)
            << nMegabytes << " MB: status " << result.status << ", " << result.err;
        // The export file is either complete, the same as with 64 threads and no limit, or still
        // the previous one; a partly written file fails in both branches.
        if (result.status == 0) {
            EXPECT_EQ(Read(m_folder / "out.html"), complete) << nMegabytes << " MB";
        } else {
            EXPECT_TRUE(result.err.starts_with("lxexport export: ")) << result.err;
            EXPECT_EQ(Read(m_folder / "out.html"), "the previous export") << nMegabytes << " MB";
        }
    }
}

}  // namespace
