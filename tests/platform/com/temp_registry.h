// A registry file in a fresh temporary folder for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace lxcom_test {

// Redirects the registry by setting LX_REGISTRY, which holds for the whole process. The file
// itself is not created, so a test starts without one.
class TempRegistry : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a string it can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "lxcom-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_file = (m_folder / "registry.xml").string();
        if (const char* old = std::getenv("LX_REGISTRY"))
            m_previous = old;
        setenv("LX_REGISTRY", m_file.c_str(), 1);
    }
    void TearDown() override {
        if (m_previous) {
            setenv("LX_REGISTRY", m_previous->c_str(), 1);
        } else {
            unsetenv("LX_REGISTRY");
        }
        // With an error code remove_all does not throw when the cleanup fails.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::string& file() const { return m_file; }
    const std::filesystem::path& folder() const { return m_folder; }
    // Gives an empty string if the file does not exist.
    std::string file_text() const {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole content and closes the file on return.
    void write_file(const std::string& text) const {
        std::ofstream out(m_file, std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path m_folder;
    std::string m_file;
    // Empty if the variable was not set, so that TearDown can tell this from an empty value.
    std::optional<std::string> m_previous;
};

}  // namespace lxcom_test
