// Media files leave the termbase only into the media folder, whatever the reference says.

#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/kernel/CQ_MediaExport.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxproduct/store/CQ_TermbaseStore.h>

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace lxproduct {
namespace {

using testing::TemporaryFolder;

// A file that cannot be opened reads as an empty string, so a missing picture shows up as a failed
// comparison and not as an exception.
std::string co_ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MediaExport : public ::testing::Test {
protected:
    // The order matters: the picture lies at img/pic.png beside t.xml, where the reference points,
    // before the import runs, and the import has to write t.lxtb before the store opens it.
    void SetUp() override {
        m_folder.write("src/img/pic.png", "picture bytes");
        CQ_TermbaseImporter::sco_Import(
            m_folder.write("src/t.xml",
                           "<termbase name=\"T\"><conceptGrp><concept>1</concept><descripGrp>"
                           "<descrip type=\"Picture\" multimedia=\"img/pic.png\"/></descripGrp>"
                           "</conceptGrp></termbase>"),
            m_folder / "t.lxtb");
        m_store = std::make_unique<CQ_TermbaseStore>(m_folder / "t.lxtb");
    }

    // Widens the path char by char, which keeps the text intact as long as the temporary path is
    // plain ASCII.
    std::u16string co_Export(std::u16string_view entry) {
        return co_ExportMedia(entry, u"" + std::u16string(m_media.begin(), m_media.end()),
                              *m_store);
    }

    // Declared first because m_media is built from it. Members are destroyed in reverse order, so
    // the store also goes before the folder that holds its file.
    TemporaryFolder m_folder;
    std::unique_ptr<CQ_TermbaseStore> m_store;
    // Only a path: nothing creates the folder here, and the last test relies on that. Its final
    // part, media_dict, is what the exported entries name.
    std::string m_media = m_folder / "out/media_dict";
};

TEST_F(MediaExport, WritesTheFilesAndPointsTheEntryAtThem) {
    std::u16string entry = *m_store->co_GetEntry(1);
    // The export leaves the attribute as it finds it, as the next test shows with ../../pic.png,
    // so img/pic.png was already shortened to pic.png when the entry came from the store. What the
    // export adds is the element text, the media folder's own name plus the file name.
    EXPECT_EQ(co_Export(entry),
              u"<conceptGrp><concept>1</concept><descripGrp><descrip type=\"Picture\" "
              u"multimedia=\"pic.png\">media_dict/pic.png</descrip></descripGrp></conceptGrp>");
    EXPECT_EQ(co_ReadFile(m_media + "/pic.png"), "picture bytes");
}

TEST_F(MediaExport, NeverWritesOutsideTheMediaFolder) {
    // A link where the file goes must be replaced, not followed.
    std::filesystem::create_directories(m_media);
    std::string outside = m_folder.write("outside.txt", "keep me");
    std::filesystem::create_symlink(outside, m_media + "/pic.png");

    // Only the part after the last slash or backslash names the file, so all three references
    // reach the stored pic.png. The first round meets the link, the later ones the file that
    // replaced it.
    for (const char16_t* reference : {u"../../pic.png", u"/etc/pic.png", u"..\\..\\pic.png"}) {
        std::u16string entry =
            u"<conceptGrp><d multimedia=\"" + std::u16string(reference) + u"\"/></conceptGrp>";
        EXPECT_EQ(co_Export(entry), u"<conceptGrp><d multimedia=\"" + std::u16string(reference) +
                                        u"\">media_dict/pic.png</d></conceptGrp>");
    }
    EXPECT_EQ(co_ReadFile(outside), "keep me");
    // Reading the file alone would not prove this, because a read follows a link.
    EXPECT_FALSE(std::filesystem::is_symlink(m_media + "/pic.png"));
    EXPECT_EQ(co_ReadFile(m_media + "/pic.png"), "picture bytes");
    // Seen from out/media_dict, ../../pic.png would land exactly here.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "pic.png"));
}

TEST_F(MediaExport, ReplacedFileKeepsItsPermissions) {
    std::filesystem::create_directories(m_media);
    // The unnamed stream closes at the end of this statement, so the old content is on disk before
    // the export runs.
    std::ofstream(m_media + "/pic.png") << "older picture";
    // Mode 0600 differs from the 0644 that a new file gets under the common umask 022, so a
    // replacement made with default permissions would be noticed there.
    std::filesystem::permissions(m_media + "/pic.png", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
    co_Export(*m_store->co_GetEntry(1));
    EXPECT_EQ(co_ReadFile(m_media + "/pic.png"), "picture bytes");
    EXPECT_EQ(std::filesystem::status(m_media + "/pic.png").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(MediaExport, LeavesAnEntryWithoutMediaAloneAndRefusesUnknownFiles) {
    // The line break is there to show that the text comes back character for character, without
    // being reformatted.
    const char16_t* plain = u"<conceptGrp>\n<concept>1</concept></conceptGrp>";
    EXPECT_EQ(co_Export(plain), plain);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out"));

    // The first name is not in the store; the other two leave no file name, being a parent folder
    // and an empty last part.
    for (const char16_t* reference : {u"other.png", u"..", u"img/"}) {
        std::u16string entry =
            u"<conceptGrp><d multimedia=\"" + std::u16string(reference) + u"\"/></conceptGrp>";
        // The message shows just the first two characters, so a reference added to this list needs
        // at least two.
        EXPECT_THROW(co_Export(entry), CQ_KernelError) << std::string(reference, reference + 2);
    }
    // The folder is made for a file that is written, not for a reference alone.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out"));
}

}  // namespace
}  // namespace lxproduct
