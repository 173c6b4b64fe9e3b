// lxexport import as a user meets it: a target that is the source, and imports ended by signals.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ImportCommandTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("lxexport_import_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Starts `lxexport import SOURCE TARGET` in the test's folder.
    pid_t Start(const char* source, const char* target) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::chdir(m_folder.c_str());
            ::freopen("out.txt", "w", stdout);
            ::freopen("err.txt", "w", stderr);
            ::execl(LX_PROGRAM, LX_PROGRAM, "import", source, target, static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }

    int Wait(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // The temporary files of imports of `target` in the folder.
    std::vector<std::string> Temporaries(const std::string& target) {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(m_folder)) {
            if (item.path().filename().string().starts_with(target + ".importing-")) {
                names.push_back(item.path().filename().string());
            }
        }
        return names;
    }

    // A source large enough for its import to take a good part of a second.
    void WriteLargeSource(const char* name) {
        std::ofstream source(m_folder / name);
        source << "<termbase name=\"Many\"><index name=\"English\" locale=\"EN-US\"/>\n";
        for (int i = 1; i <= 100000; ++i) {
            source << "<conceptGrp><concept>" << i << "</concept><languageGrp><language "
                   << "type=\"English\"/><termGrp><term>term" << i
                   << "</term></termGrp></languageGrp></conceptGrp>\n";
        }
        source << "</termbase>\n";
    }

    fs::path m_folder;
};

TEST_F(ImportCommandTest, RefusesToReplaceItsSource) {
    const std::string text = "<termbase name=\"T\"/>\n";
    std::ofstream(m_folder / "a.xml") << text;
    const int status = Wait(Start("a.xml", "./a.xml"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(Read(m_folder / "err.txt")
                    .starts_with("lxexport import: the termbase './a.xml' "
                                 "would replace its source 'a.xml'"))
        << Read(m_folder / "err.txt");
    EXPECT_EQ(Read(m_folder / "a.xml"), text);
}

// An import ended by Ctrl-C, SIGTERM or SIGHUP removes its temporary file and leaves the target
// as it was; one ended by kill -9 cannot, and the next import of the target removes the file.
TEST_F(ImportCommandTest, AnImportEndedBySignalLeavesNoTemporaryFileBehind) {
    WriteLargeSource("many.xml");
    std::ofstream(m_folder / "small.xml") << "<termbase name=\"Small\"/>\n";
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        std::ofstream(m_folder / "t.lxtb") << "old termbase";
        const pid_t child = Start("many.xml", "t.lxtb");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Temporaries("t.lxtb").empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, signal);
        const int status = Wait(child);
        EXPECT_EQ(Read(m_folder / "t.lxtb"), "old termbase") << signal;
        if (signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(Temporaries("t.lxtb").size(), 1u);
            ASSERT_EQ(Wait(Start("small.xml", "t.lxtb")), 0) << Read(m_folder / "err.txt");
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << signal;
            EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << Read(m_folder / "err.txt");
            EXPECT_NE(Read(m_folder / "err.txt").find("'t.lxtb' was not written"),
                      std::string::npos)
                << Read(m_folder / "err.txt");
        }
        EXPECT_EQ(Temporaries("t.lxtb"), std::vector<std::string>{}) << signal;
    }
}

}  // namespace
