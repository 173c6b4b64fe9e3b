// The importer turns a termbase source into a termbase file, or refuses it with the line at
// fault and leaves no file behind.

#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lxproduct {
namespace {

using ::testing::HasSubstr;
using testing::TemporaryFolder;

// Imports small XML sources into termbase files in temporary folders and reads the results back
// through CQ_TermbaseStore. Failures arrive as CQ_StoreError, with the source path and line in
// front of the text where a line is known, and a stopped import as CQ_ImportStopped. A running
// theme is the target file: it changes when an import succeeds and otherwise keeps its old
// content, with no temporary file left beside it. This first source puts its declarations between
// the entries, numbers the entries out of order and spells one media path in two ways.
const char* const kFruitSource = R"(<?xml version="1.0" encoding="UTF-8"?>
<termbase name="Fruit &amp; Nuts">
  <conceptGrp>
    <concept> 7 </concept>
    <system type="entryClass">1</system>
    <descripGrp><descrip type="Subject">Fruit</descrip></descripGrp>
    <languageGrp>
      <language type="English"/>
      <termGrp><term>apple</term></termGrp>
    </languageGrp>
    <languageGrp>
      <language type="German" lang="de-de"/>
      <termGrp>
        <term>Apfel</term>
        <descripGrp><descrip type="Gender">m</descrip></descripGrp>
      </termGrp>
    </languageGrp>
  </conceptGrp>
  <index name="English" locale="EN-US"/>
  <index name="German" locale="DE-DE"/>
  <entryClass id="1" name="General"/>
  <filter id="3" name="Fruit only"> descripGrp/descrip[@type='Subject'] = 'Fruit' </filter>
  <conceptGrp>
    <concept>3</concept>
    <languageGrp>
      <language type="English" lang="EN-US"/>
      <termGrp><term>pear</term></termGrp>
      <descripGrp><descrip type="Picture" multimedia="img/pear.png"/></descripGrp>
    </languageGrp>
    <languageGrp>
      <language type="German"/>
      <termGrp><term>Birne</term></termGrp>
      <descripGrp><descrip type="Picture" multimedia="./img/pear.png"/></descripGrp>
    </languageGrp>
  </conceptGrp>
</termbase>
)";

TEST(Importer, StoresEntriesCompactWithTheirLocalesAndDeclarationsFromAnywhere) {
    TemporaryFolder folder;
    // The length is given because the bytes contain a null; without it the string would end after
    // 8 of the 10 bytes, and the size check below would fail.
    folder.write("img/pear.png", std::string("\x89PNG\r\n\x1a\n\0\1", 10));
    std::string source = folder.write("fruit.xml", kFruitSource);

    CQ_ImportSummary summary = CQ_TermbaseImporter::sco_Import(source, folder / "fruit.lxtb");
    EXPECT_EQ(summary.n_Entries, 2u);
    // The four terms are apple, Apfel, pear and Birne, two from each entry.
    EXPECT_EQ(summary.n_IndexTerms, 4u);
    // Entry 3 refers to img/pear.png and ./img/pear.png, which count as one file.
    EXPECT_EQ(summary.n_MediaFiles, 1u);

    CQ_TermbaseStore store(folder / "fruit.lxtb");
    // The name is stored as plain text, with the entity resolved; the definition below escapes it
    // again.
    EXPECT_EQ(store.co_GetName(), u"Fruit & Nuts");
    // Whitespace between elements is dropped, but text inside an element stays, so the concept
    // keeps " 7 " although the entry is found as 7. The English group has no lang and takes its
    // index's locale; the German "de-de" is accepted and stored in the index's spelling, DE-DE.
    EXPECT_EQ(store.co_GetEntry(7),
              u"<conceptGrp><concept> 7 </concept><system type=\"entryClass\">1</system>"
              u"<descripGrp><descrip type=\"Subject\">Fruit</descrip></descripGrp>"
              u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
              u"<termGrp><term>apple</term></termGrp></languageGrp>"
              u"<languageGrp><language type=\"German\" lang=\"DE-DE\"/>"
              u"<termGrp><term>Apfel</term><descripGrp><descrip type=\"Gender\">m</descrip>"
              u"</descripGrp></termGrp></languageGrp></conceptGrp>");
    // Both references name the same file: it is stored once, by its own name.
    EXPECT_THAT(co_ToUtf8(*store.co_GetEntry(3)),
                HasSubstr("<descrip type=\"Picture\" multimedia=\"pear.png\">pear.png</descrip>"));
    EXPECT_EQ(store.co_GetMedia(u"pear.png")->size(), 10u);
    // The ids come in number order, although entry 7 stands first in the source.
    EXPECT_EQ(store.co_GetEntryIds(0, 100), (std::vector<std::int64_t>{3, 7}));

    ASSERT_EQ(store.co_GetFilters().size(), 1u);
    // The blanks around the condition in the source are gone.
    EXPECT_EQ(store.co_GetFilters()[0].co_Definition,
              u"descripGrp/descrip[@type='Subject'] = 'Fruit'");
    ASSERT_EQ(store.co_GetEntryClasses().size(), 1u);
    EXPECT_EQ(store.co_GetEntryClasses()[0].co_Name, u"General");
    // The source does not declare its fields: they are gathered from the entries and sorted by the
    // level they occur on. Subject stands under the concept, Picture under a language and Gender
    // under a term. Picture is used in two language groups but listed once.
    EXPECT_EQ(store.co_GetDefinition(),
              u"<termbaseDefinition name=\"Fruit &amp; Nuts\"><indexes>"
              u"<index name=\"English\" locale=\"EN-US\"/><index name=\"German\" locale=\"DE-DE\"/>"
              u"</indexes><entryClasses><entryClass id=\"1\" name=\"General\"/></entryClasses>"
              u"<conceptLevel><field type=\"descrip\" name=\"Subject\"/></conceptLevel>"
              u"<languageLevel><field type=\"descrip\" name=\"Picture\"/></languageLevel>"
              u"<termLevel><field type=\"descrip\" name=\"Gender\"/></termLevel>"
              u"</termbaseDefinition>");
}

// One refused source: a label, the text placed in the common frame and the error expected for it.
struct BadSource {
    const char* what;
    const char* body;     // starts on line 5
    const char* message;  // "LINE: text", or just the text where the parser's line is loose
};

// Has no state of its own; it gives each row of the table below a test that reads it through
// GetParam.
class ImporterRefuses : public ::testing::TestWithParam<BadSource> {};

TEST_P(ImporterRefuses, WithTheLineAndLeavesNoFile) {
    const BadSource& bad = GetParam();
    TemporaryFolder folder;
    std::string text = std::string("<termbase name=\"T\">\n") +
                       "<index name=\"English\" locale=\"EN-US\"/>\n" +
                       "<entryClass id=\"1\" name=\"General\"/>\n" + "<!-- entries -->\n" +
                       bad.body + "\n</termbase>\n";
    // rfind with position 0 tests for a prefix. A body that is already a whole document replaces
    // the frame, and its lines then count from 1, as in "unnamed termbase".
    if (std::string(bad.body).rfind("<!DOCTYPE", 0) == 0 ||
        std::string(bad.body).rfind("<termbase", 0) == 0) {
        text = bad.body;
    }
    std::string source = folder.write("source.xml", text);
    try {
        CQ_TermbaseImporter::sco_Import(source, folder / "out.lxtb");
        FAIL() << bad.what << ": imported";
    } catch (const CQ_StoreError& e) {
        // A message that begins with a digit carries a line number, so the source path and a colon
        // are put before it: "8: malformed XML" is looked for as the path followed by ":8:
        // malformed XML".
        bool withLine = bad.message[0] >= '0' && bad.message[0] <= '9';
        EXPECT_THAT(e.what(), HasSubstr(withLine ? source + ":" + bad.message : bad.message))
            << bad.what;
    }
    // Listing the whole folder catches a forgotten temporary file as well as out.lxtb itself.
    std::vector<std::string> left;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(file.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"source.xml"}) << bad.what;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ImporterRefuses,
    ::testing::Values(
        BadSource{"malformed", "<conceptGrp><concept>1</concept>\n</conceptGrp>\n<conceptGrp>",
                  "8: malformed XML"},
        BadSource{"number twice",
                  "<conceptGrp><concept>1</concept></conceptGrp>\n"
                  "<conceptGrp><concept>1</concept></conceptGrp>",
                  "6: entry number 1 is used twice (first on line 5)"},
        BadSource{"number missing",
                  "<conceptGrp><system type=\"entryClass\">1</system></conceptGrp>",
                  "5: the entry has no <concept> element"},
        BadSource{"number not a number", "<conceptGrp><concept>1a</concept></conceptGrp>",
                  "5: the entry number '1a' is not a whole number"},
        BadSource{"unknown index",
                  "<conceptGrp><concept>1</concept>\n"
                  "<languageGrp><language type=\"Klingon\"/></languageGrp></conceptGrp>",
                  "6: unknown index 'Klingon'"},
        BadSource{"unknown entry class",
                  "<conceptGrp><concept>1</concept><system type=\"entryClass\">9</system>"
                  "</conceptGrp>",
                  "5: unknown entry class '9'"},
        BadSource{
            "missing media",
            "<conceptGrp><concept>1</concept>\n<descripGrp>\n"
            "<descrip type=\"Picture\" multimedia=\"img/none.png\"/></descripGrp></conceptGrp>",
            "7: media file 'img/none.png' not found"},
        BadSource{"media with content",
                  "<conceptGrp><concept>1</concept><descripGrp><descrip multimedia=\"a.png\">"
                  "caption</descrip></descripGrp></conceptGrp>",
                  "5: <descrip> refers to a media file and holds nothing else"},
        BadSource{"locale differs from the index",
                  "<conceptGrp><concept>1</concept><languageGrp>"
                  "<language type=\"English\" lang=\"EN-GB\"/></languageGrp></conceptGrp>",
                  "5: the language group 'English' has the locale 'EN-GB'"},
        BadSource{"language twice",
                  "<conceptGrp><concept>1</concept>\n"
                  "<languageGrp><language type=\"English\"/></languageGrp>\n"
                  "<languageGrp><language type=\"English\"/></languageGrp></conceptGrp>",
                  "7: the entry has a second language group for 'English' (first on line 6)"},
        BadSource{"term group without term",
                  "<conceptGrp><concept>1</concept><languageGrp><language type=\"English\"/>"
                  "<termGrp/></languageGrp></conceptGrp>",
                  "5: a <termGrp> without a <term>"},
        BadSource{"filter not XPath", "<filter id=\"2\" name=\"Broken\">descrip[</filter>",
                  "5: the filter 'Broken' is not an XPath 1.0 condition"},
        BadSource{"filter with an unknown variable in a predicate",
                  "<filter id=\"2\" name=\"Typo\">languageGrp[language/@type = $sorce]</filter>",
                  "5: the filter 'Typo' is not an XPath 1.0 condition"},
        BadSource{"entry inside an entry",
                  "<conceptGrp><concept>1</concept><descripGrp>\n"
                  "<conceptGrp><concept>2</concept></conceptGrp></descripGrp></conceptGrp>",
                  "6: a <conceptGrp> inside another entry"},
        BadSource{"unexpected element", "<entry/>", "5: unexpected element <entry>"},
        BadSource{"document type",
                  "<!DOCTYPE termbase [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
                  "<termbase name=\"T\">&e;</termbase>",
                  "a termbase source may not have a document type declaration"},
        BadSource{"unnamed termbase", "<termbase>\n</termbase>",
                  "1: <termbase> needs the attribute name"}));

TEST(Importer, ReplacesAnExistingTermbaseOnlyWhenTheImportSucceeds) {
    TemporaryFolder folder;
    // The fruit source refers to this file, so its first import would fail without it.
    folder.write("img/pear.png", "png");
    std::string target = folder / "fruit.lxtb";
    CQ_TermbaseImporter::sco_Import(folder.write("fruit.xml", kFruitSource), target);

    std::string broken = folder.write("broken.xml", "<termbase name=\"Other\"><conceptGrp>");
    // The broken source gives a different name, so the next check can tell whether anything of it
    // reached the target.
    EXPECT_THROW(CQ_TermbaseImporter::sco_Import(broken, target), CQ_StoreError);
    EXPECT_EQ(CQ_TermbaseStore(target).co_GetName(), u"Fruit & Nuts");

    // A termbase without entries or declarations is a valid source, not an error.
    CQ_TermbaseImporter::sco_Import(folder.write("empty.xml", "<termbase name=\"Empty\"/>"),
                                    target);
    CQ_TermbaseStore replaced(target);
    EXPECT_EQ(replaced.co_GetName(), u"Empty");
    // A count of 0 shows that the new termbase replaces the old one and is not merged into it.
    EXPECT_EQ(replaced.n_GetEntryCount(), 0);
}

TEST(Importer, RefusesTwoMediaFilesOfOneName) {
    TemporaryFolder folder;
    folder.write("a/pic.png", "one");
    folder.write("b/pic.png", "two");
    std::string source = folder.write("two.xml", R"(<termbase name="T">
<conceptGrp><concept>1</concept><descripGrp><descrip multimedia="a/pic.png"/></descripGrp></conceptGrp>
<conceptGrp><concept>2</concept><descripGrp><descrip multimedia="b/pic.png"/></descripGrp></conceptGrp>
</termbase>)");
    try {
        CQ_TermbaseImporter::sco_Import(source, folder / "t.lxtb");
        FAIL() << "imported";
    } catch (const CQ_StoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr(":3: two media files have the name 'pic.png'"));
    }
}

}  // namespace
}  // namespace lxproduct

namespace lxproduct {
namespace {

TEST(Importer, TheBundledSampleImports) {
    TemporaryFolder folder;
    // LX_EXAMPLES_DIR has to be a string literal, as it is joined to the file name by writing them
    // side by side.
    CQ_ImportSummary summary = CQ_TermbaseImporter::sco_Import(
        LX_EXAMPLES_DIR "/sample-termbase.xml", folder / "sample.lxtb");
    EXPECT_EQ(summary.n_Entries, 36u);
    EXPECT_EQ(summary.n_MediaFiles, 1u);
    CQ_TermbaseStore store(folder / "sample.lxtb");
    EXPECT_EQ(store.co_GetIndexes().size(), 3u);
    EXPECT_EQ(store.co_GetFilters().size(), 2u);
    // Homonyms: three entries share the English head term "bank".
    std::vector<CQ_IndexHit> hits =
        store.co_GetIndexHits(*store.pco_FindIndex(u"English"), u"banana", 3, 3);
    // The size is fatal: with no hits the loop below would check nothing and pass.
    ASSERT_EQ(hits.size(), 3u);
    for (const CQ_IndexHit& hit : hits) {
        EXPECT_EQ(hit.co_Term, u"bank");
    }
}

}  // namespace
}  // namespace lxproduct

namespace lxproduct {
namespace {

// A media reference is read only when it leads, after links, to a regular file in the source
// file's folder; anything else is refused with the line, and nothing outside is ever stored.
TEST(Importer, ReadsMediaFilesOnlyFromInsideTheSourceFolder) {
    // The source will lie in src, so secret.txt next to that folder is outside it, while
    // src/img/pic.png is inside.
    TemporaryFolder folder;
    folder.write("secret.txt", "outside");
    folder.write("src/img/pic.png", "inside");
    namespace fs = std::filesystem;
    // The link itself lies in the source folder, so looking at the path's text would not be
    // enough; what counts is where the link leads.
    fs::create_symlink(folder / "secret.txt", folder / "src/out.png");
    fs::create_symlink("/proc/self/environ", folder / "src/environ.png");
    // Reading /dev/zero never reaches an end, so the importer must refuse it before it tries to
    // load the content.
    fs::create_symlink("/dev/zero", folder / "src/zero.png");
    // A relative link is resolved from its own folder, so this one leads to src/img/pic.png and
    // stays inside.
    fs::create_symlink("img/pic.png", folder / "src/alias.png");
    // A plain open of a FIFO for reading waits for a writer, and here there is none: an importer
    // that opened it that way would hang instead of failing.
    ASSERT_EQ(mkfifo((folder / "src/fifo.png").c_str(), 0600), 0);

    // One media reference and a part of the error it must cause.
    struct Case {
        const char* reference;
        const char* message;  // empty: imported
    };
    // The last row leaves the folder with ".." and comes back into it. It is imported, so the
    // place where a path ends decides, not the steps in it.
    const Case cases[] = {
        {"/etc/passwd", "the media reference '/etc/passwd' is an absolute path"},
        {"../secret.txt",
         "the media reference '../secret.txt' leads outside the source file's "
         "folder"},
        {"out.png", "the media reference 'out.png' leads outside the source file's folder"},
        {"environ.png", "the media reference 'environ.png' leads outside"},
        {"zero.png", "the media reference 'zero.png' leads outside"},
        {"fifo.png", "fifo.png' is a FIFO, not a regular file"},
        {"img", "img' is a folder, not a regular file"},
        {"alias.png", ""},
        {"img/../../src/img/pic.png", ""},
    };
    for (const Case& c : cases) {
        std::string source = folder.write(
            "src/t.xml", std::string("<termbase name=\"T\">\n<conceptGrp><concept>1</concept>\n"
                                     "<descripGrp><descrip multimedia=\"") +
                             c.reference + "\"/></descripGrp></conceptGrp></termbase>");
        // The target lies outside src and is the same for each row, so the second successful
        // import replaces the file of the first.
        std::string target = folder / "t.lxtb";
        if (*c.message == '\0') {
            CQ_TermbaseImporter::sco_Import(source, target);
            CQ_TermbaseStore store(target);
            // The file is stored under the name used in the reference, so the link's content is
            // found as alias.png and not as pic.png.
            std::string name = fs::path(c.reference).filename().string();
            EXPECT_EQ(store.co_GetMedia(co_ToUtf16(name)),
                      std::vector<unsigned char>({'i', 'n', 's', 'i', 'd', 'e'}))
                << c.reference;
            continue;
        }
        try {
            CQ_TermbaseImporter::sco_Import(source, target);
            ADD_FAILURE() << c.reference << ": imported";
        } catch (const CQ_StoreError& e) {
            // The path and line are checked apart from the reason, because the reasons in the
            // table leave them out.
            EXPECT_THAT(e.what(), HasSubstr(source + ":3: "));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

}  // namespace
}  // namespace lxproduct

namespace lxproduct {
namespace {

// Reads in binary mode so that the bytes are compared unchanged. A file that cannot be opened
// gives an empty string, so comparing with a non-empty text also notices that a file has gone.
std::string co_FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because a directory iterator has no defined order. Links are listed under their own
// names, and subfolders are not entered.
std::vector<std::string> co_Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The termbase takes the target's place, so a target that is a file the import reads would be
// destroyed: it is refused however its path is spelt.
TEST(Importer, RefusesATargetThatIsItsOwnInput) {
    TemporaryFolder folder;
    namespace fs = std::filesystem;
    folder.write("src/pic.png", "picture");
    const std::string text =
        "<termbase name=\"T\"><conceptGrp><concept>1</concept><descripGrp>"
        "<descrip multimedia=\"pic.png\"/></descripGrp></conceptGrp>"
        "</termbase>";
    std::string source = folder.write("src/a.xml", text);
    fs::create_symlink("a.xml", folder / "src/link.xml");
    // A hard link has no path that leads back to a.xml, so comparing resolved paths would miss it;
    // the identity of the file itself has to be compared.
    fs::create_hard_link(source, folder / "src/hard.xml");
    // The folder has to exist for the path other/../src/a.xml to be resolved by the file system.
    fs::create_directories(folder / "other");
    // Taken after the links are made, so that any file added or removed by a refused import shows
    // up as a difference.
    const std::vector<std::string> before = co_Names(folder / "src");

    // The targets are the source as given, two other spellings of its path, a symbolic link, a
    // hard link and the media file that the source refers to.
    for (const std::string& target :
         {source, folder / "src/./a.xml", folder / "other/../src/a.xml", folder / "src/link.xml",
          folder / "src/hard.xml", folder / "src/pic.png"}) {
        try {
            CQ_TermbaseImporter::sco_Import(source, target);
            ADD_FAILURE() << target << ": imported";
        } catch (const CQ_StoreError& e) {
            // One message serves the source and the media file, so it does not depend on which
            // input was hit.
            EXPECT_THAT(e.what(), HasSubstr("(they are the same file)")) << target;
        }
        // The inputs are checked after each target, so a damaged file is reported with the
        // spelling that caused it.
        EXPECT_EQ(co_FileText(source), text) << target;
        EXPECT_EQ(co_FileText(folder / "src/pic.png"), "picture") << target;
        EXPECT_EQ(co_Names(folder / "src"), before) << target;
    }
}

TEST(Importer, AStoppedImportLeavesTheTargetAsItWas) {
    TemporaryFolder folder;
    // The old content need not be a real termbase, since a stopped import must leave these bytes
    // alone.
    std::string target = folder.write("t.lxtb", "old termbase");
    std::string source =
        folder.write("t.xml",
                     "<termbase name=\"T\"><conceptGrp><concept>1</concept></conceptGrp>"
                     "<conceptGrp><concept>2</concept></conceptGrp></termbase>");
    // Asked before each element of each pass: stop in the first pass, during the entries of
    // the second and just before the file would take the target's place.
    for (int stopAt : {1, 4, 5}) {
        // Counts the questions. With two entries the first pass asks 1 and 2, the second asks 3
        // and 4, and question 5 comes before the file is moved into place.
        int asked = 0;
        EXPECT_THROW(
            CQ_TermbaseImporter::sco_Import(source, target, [&] { return ++asked >= stopAt; }),
            CQ_ImportStopped)
            << stopAt;
        // Equality shows that the importer stops at the first yes and does not ask again.
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(co_FileText(target), "old termbase");
        // The temporary file must be gone too, even at question 5, when it is already complete.
        EXPECT_EQ(co_Names(folder.path()), (std::vector<std::string>{"t.lxtb", "t.xml"}));
    }
}

// A killed import leaves its temporary file; the next import of the target removes it, but
// never a file that a running import holds, one that is not clearly such a file, or an input.
TEST(Importer, RemovesTheTemporaryFilesThatKilledImportsLeft) {
    TemporaryFolder folder;
    // This name is the target's, then ".importing-" and six characters. It is the one file here
    // that the import has to remove; the next has three characters after the dash, and the one
    // after belongs to u.lxtb.
    folder.write("t.lxtb.importing-Ab12Cd", "killed import");
    folder.write("t.lxtb.importing-abc", "not of the form");
    folder.write("u.lxtb.importing-Ab12Cd", "another target's");
    std::string running = folder.write("t.lxtb.importing-Run123", "running import");
    std::string outside = folder.write("outside", "keep");
    // The name has the right form, but it is a link: it must stay, and so must the file it leads
    // to.
    std::filesystem::create_symlink(outside, folder / "t.lxtb.importing-Lnk123");
    // A flock lock belongs to the open file, not to the process, so the importer finds this file
    // locked although it runs in the same process.
    int held = open(running.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    // A source or media file of such a name is an input, not a leftover.
    folder.write("t.lxtb.importing-Med123", "media");
    // Both inputs bear names of the temporary form on purpose, so the form alone would mark them
    // for removal.
    std::string source = folder.write(
        "t.lxtb.importing-Src123",
        "<termbase name=\"T\"><conceptGrp><concept>1</concept><descripGrp><descrip "
        "multimedia=\"t.lxtb.importing-Med123\"/></descripGrp></conceptGrp></termbase>");

    CQ_TermbaseImporter::sco_Import(source, folder / "t.lxtb");
    // Closing gives up the lock, so it must come after the import; any earlier and the running
    // file would look like a leftover.
    close(held);
    // Just t.lxtb.importing-Ab12Cd is missing and t.lxtb is new. Sorting goes by character code,
    // which puts the capitals of Lnk, Med, Run and Src before abc.
    EXPECT_EQ(co_Names(folder.path()),
              (std::vector<std::string>{"outside", "t.lxtb", "t.lxtb.importing-Lnk123",
                                        "t.lxtb.importing-Med123", "t.lxtb.importing-Run123",
                                        "t.lxtb.importing-Src123", "t.lxtb.importing-abc",
                                        "u.lxtb.importing-Ab12Cd"}));
    // The content is compared as well, since the list of names would not show that something had
    // been written through the link.
    EXPECT_EQ(co_FileText(outside), "keep");
}

}  // namespace
}  // namespace lxproduct
