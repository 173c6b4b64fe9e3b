// Media exports on several threads at once, as the export's entry threads make them.

#include <lxproduct/kernel/CQ_MediaExport.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxproduct/store/CQ_TermbaseStore.h>

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

namespace lxproduct {
namespace {

using testing::TemporaryFolder;

// Each file gets the permissions the user's umask gives a new file, and the umask is the
// user's again afterwards: no thread may change it, even for a moment.
TEST(MediaExportThreads, FilesHaveTheUmasksPermissionsAndTheUmaskStays) {
    constexpr int snc_Threads = 8;
    constexpr int snc_Files = 400;
    TemporaryFolder folder;
    std::string source = "<termbase name=\"T\"><conceptGrp><concept>1</concept>";
    std::u16string entry = u"<conceptGrp><concept>1</concept>";
    for (int i = 0; i < snc_Files; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        folder.write("src/" + name, "picture " + name);
        source +=
            "<descripGrp><descrip type=\"Picture\" multimedia=\"" + name + "\"/></descripGrp>";
        entry += u"<d multimedia=\"" + std::u16string(name.begin(), name.end()) + u"\"/>";
    }
    source += "</conceptGrp></termbase>";
    entry += u"</conceptGrp>";
    CQ_TermbaseImporter::sco_Import(folder.write("src/t.xml", source), folder / "t.lxtb");
    CQ_TermbaseStore store(folder / "t.lxtb");

    xmlInitParser();  // once before threads use libxml2, as the export's host does
    const mode_t userMask = umask(027);
    std::vector<std::thread> threads;
    for (int t = 0; t < snc_Threads; ++t) {
        threads.emplace_back([&, t] {
            const std::string media = folder / ("media_" + std::to_string(t));
            co_ExportMedia(entry, std::u16string(media.begin(), media.end()), store);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const mode_t maskAfter = umask(userMask);

    EXPECT_EQ(maskAfter, 027u);
    int nWrongMode = 0;
    for (int t = 0; t < snc_Threads; ++t) {
        for (int i = 0; i < snc_Files; ++i) {
            const std::string path =
                folder / ("media_" + std::to_string(t) + "/p" + std::to_string(i) + ".png");
            struct stat file {};
            ASSERT_EQ(stat(path.c_str(), &file), 0) << path;
            if ((file.st_mode & 07777) != 0640 && nWrongMode++ == 0) {
                ADD_FAILURE() << path << " has mode " << std::oct << (file.st_mode & 07777);
            }
        }
    }
    EXPECT_EQ(nWrongMode, 0);
}

}  // namespace
}  // namespace lxproduct
