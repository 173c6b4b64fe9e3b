#include <basis/CQ_FileName.h>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    std::u16string full;
    std::u16string path;
    std::u16string nameIgnoreExt;
    std::u16string ext;
};

TEST(FileNameTest, SplitsWithEitherSeparator) {
    const SplitCase cases[] = {
        {u"C:\\out\\dict.rtf", u"C:\\out", u"dict", u"rtf"},
        {u"D:\\Exports\\Glossary.rtf", u"D:\\Exports", u"Glossary", u"rtf"},
        {u"/home/u/out/dict.final.htm", u"/home/u/out", u"dict.final", u"htm"},
        {u"/home/u\\mixed/a.b", u"/home/u\\mixed", u"a", u"b"},
        {u"dict.xml", u"", u"dict", u"xml"},
        {u"noext", u"", u"noext", u""},
        {u"/dir.d/noext", u"/dir.d", u"noext", u""},  // a dot in the folder is no extension
        {u"/top.xml", u"/", u"top", u"xml"},          // a root keeps its separator
        {u"C:\\top.xml", u"C:\\", u"top", u"xml"},
        {u"C:top.xml", u"C:", u"top", u"xml"},
        {u"out//dict.txt", u"out", u"dict", u"txt"},
        {u"/folder/", u"/folder", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const SplitCase& c : cases) {
        const CQ_FileName name{CQ_UString(c.full)};
        CQ_UString path, base, ext;
        EXPECT_EQ(name.b_GetPath(path), !c.path.empty());
        EXPECT_EQ(name.b_GetNameIgnoreExt(base), !c.nameIgnoreExt.empty());
        EXPECT_EQ(name.b_GetExt(ext), !c.ext.empty());
        EXPECT_EQ(path, c.path) << CQ_UString(c.full);
        EXPECT_EQ(base, c.nameIgnoreExt) << CQ_UString(c.full);
        EXPECT_EQ(ext, c.ext) << CQ_UString(c.full);
    }
}

TEST(FileNameTest, CompletingANameWithExtensionAndFolder) {
    // As the export settings page completes a typed name: default extension, then folder.
    CQ_FileName name(CQ_UString(u"dictionary"));
    EXPECT_FALSE(name.b_HasExt());
    name.v_SetExt(CQ_UString(u"xml"));
    EXPECT_FALSE(name.b_HasPath());
    name.v_SetPath(CQ_UString(u"/usr/local/bin/"));
    CQ_UString full;
    EXPECT_TRUE(name.b_GetFullName(full));
    EXPECT_EQ(full, u"/usr/local/bin/dictionary.xml");

    // A Windows-style folder keeps its separator; a relative folder stays relative.
    CQ_FileName windows(CQ_UString(u"C:\\out\\dict"));
    windows.v_SetExt(CQ_UString(u".log"));
    windows.b_GetFullName(full);
    EXPECT_EQ(full, u"C:\\out\\dict.log");
    CQ_FileName relative(CQ_UString(u"sub/dict.rtf"));
    relative.b_GetFullName(full);
    EXPECT_EQ(full, u"sub/dict.rtf");

    // A trailing dot survives the round trip; removing the extension drops it.
    CQ_FileName dotted(CQ_UString(u"/a/name."));
    dotted.b_GetFullName(full);
    EXPECT_EQ(full, u"/a/name.");
    dotted.v_SetExt(CQ_UString());
    dotted.b_GetFullName(full);
    EXPECT_EQ(full, u"/a/name");
}

}  // namespace
