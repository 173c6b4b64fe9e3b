// Reading a termbase: index hits in the order of each index's locale, batch by batch, with
// every (term, concept) exactly once whatever the batch size.

#include <lxproduct/store/CQ_SqliteDatabase.h>
#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace lxproduct {
namespace {

using testing::TemporaryFolder;

// One entry per term, numbered in the order given, all in the one index "Words".
std::string co_WordsSource(const std::string& locale, const std::vector<std::string>& terms) {
    // Terms go into the XML unescaped, so they must not contain characters such as & or <. Concept
    // numbers start at 1: {"Zebra", "Öl"} gives Zebra concept 1 and Öl concept 2, the numbers the
    // expected lists below use.
    std::string xml = "<termbase name=\"Words\"><index name=\"Words\" locale=\"" + locale + "\"/>";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        xml += "<conceptGrp><concept>" + std::to_string(i + 1) +
               "</concept><languageGrp><language type=\"Words\"/><termGrp><term>" + terms[i] +
               "</term></termGrp></languageGrp></conceptGrp>";
    }
    return xml + "</termbase>";
}

// Pages through the index by handing the last hit's term and concept back as the position to
// continue after. It starts at an empty term and concept 0, before the first hit, and stops only
// at an empty batch. The index "Words" must exist, since the pointer is dereferenced unchecked.
std::vector<std::string> co_AllHits(CQ_TermbaseStore& store, std::int64_t batchSize) {
    const CQ_IndexInfo& index = *store.pco_FindIndex(u"Words");
    std::vector<std::string> all;
    std::u16string term;
    std::int64_t lastConcept = 0;
    for (;;) {
        std::vector<CQ_IndexHit> hits = store.co_GetIndexHits(index, term, lastConcept, batchSize);
        if (hits.empty()) {
            return all;
        }
        // EXPECT and not ASSERT, because ASSERT macros return without a value and this function
        // returns a vector.
        EXPECT_LE(hits.size(), static_cast<std::size_t>(batchSize));
        for (const CQ_IndexHit& hit : hits) {
            all.push_back(co_ToUtf8(hit.co_Term) + "#" + std::to_string(hit.n_ConceptId));
        }
        // Both parts are needed for homonyms. With batches of two, the list in the batch test
        // below comes as apple#4 bank#1, then after (bank, 1) bank#5 bank#6, then Bank#3 banks#2,
        // then zoo#7. Going on from the term alone would skip or repeat entries of "bank".
        term = hits.back().co_Term;
        lastConcept = hits.back().n_ConceptId;
    }
}

// The number in an expected hit is the one-based place of the term in terms: Apfel stands fifth,
// so it is Apfel#5.
struct OrderCase {
    std::string locale;
    std::vector<std::string> terms;
    std::vector<std::string> expected;  // term#concept
};

TEST(TermbaseStore, IndexHitsFollowTheLocalesCollation) {
    // Plain byte order would fail these cases: it puts Ol before ol, Öl after Zebra and Avocado
    // before apple.
    const OrderCase cases[] = {
        {"DE-DE",
         {"Zebra", "Öl", "ol", "Ol", "Apfel"},
         {"Apfel#5", "ol#3", "Ol#4", "Öl#2", "Zebra#1"}},
        // Swedish sorts ö after z.
        {"SV-SE", {"zon", "öga", "ost"}, {"ost#3", "zon#1", "öga#2"}},
        {"EN-US", {"banana", "Avocado", "apple"}, {"apple#3", "Avocado#2", "banana#1"}},
    };
    for (const OrderCase& c : cases) {
        // A new folder for each case, as every case writes the same two file names.
        TemporaryFolder folder;
        CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource(c.locale, c.terms)),
                                        folder / "w.lxtb");
        CQ_TermbaseStore store(folder / "w.lxtb");
        // 1000 is more than any case has terms, so one batch holds them all and only the order is
        // tested, not the paging.
        EXPECT_EQ(co_AllHits(store, 1000), c.expected) << c.locale;
    }
}

TEST(TermbaseStore, BatchesContinueAfterTermAndConceptWhateverTheirSize) {
    TemporaryFolder folder;
    // Homonyms (bank three times), a case variant and a prefix, in scrambled entry order.
    std::vector<std::string> terms = {"bank", "banks", "Bank", "apple", "bank", "bank", "zoo"};
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", terms)),
                                    folder / "w.lxtb");
    CQ_TermbaseStore store(folder / "w.lxtb");
    const std::vector<std::string> expected = {"apple#4", "bank#1",  "bank#5", "bank#6",
                                               "Bank#3",  "banks#2", "zoo#7"};
    // The seven hits are split in every way that matters: size 1 continues after each hit, size 7
    // fills one batch exactly and needs an empty one to end, and size 8 is never filled.
    for (std::int64_t size = 1; size <= 8; ++size) {
        EXPECT_EQ(co_AllHits(store, size), expected) << "batch size " << size;
    }
    // Homonyms count one by one: there are only five different spellings but seven index terms.
    EXPECT_EQ(store.n_GetIndexTermCount(*store.pco_FindIndex(u"Words")), 7);
    // The first argument is exclusive and the second a limit: after 2, at most three numbers, so
    // 3, 4 and 5. After 7, the last entry, nothing is left.
    EXPECT_EQ(store.co_GetEntryIds(2, 3), (std::vector<std::int64_t>{3, 4, 5}));
    EXPECT_TRUE(store.co_GetEntryIds(7, 100).empty());
    EXPECT_EQ(store.n_GetEntryCount(), 7);
    EXPECT_FALSE(store.co_GetEntry(8).has_value());
}

TEST(TermbaseStore, AnIndexBatchIsARangeScanOfThePrimaryKey) {
    TemporaryFolder folder;
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", {"a"})),
                                    folder / "w.lxtb");
    CQ_SqliteDatabase db(folder / "w.lxtb", CQ_SqliteDatabase::et_Mode::ec_ReadOnly);
    // The plan is taken for the SQL written here, so a change to the query's shape in the store
    // has to be repeated in this text. The parameters can stay unbound because EXPLAIN QUERY PLAN
    // describes the query without running it.
    CQ_SqliteStatement plan(db.p_Handle(),
                            "EXPLAIN QUERY PLAN SELECT concept_id, term FROM index_terms"
                            " WHERE index_id = ?1 AND (sort_key, term, concept_id) > (?2, ?3, ?4)"
                            " ORDER BY sort_key, term, concept_id LIMIT ?5");
    std::string details;
    while (plan.b_Step()) {
        // Column 3, counted from 0, is the readable detail of a plan row.
        details += co_ToUtf8(plan.co_Text(3)) + ";";
    }
    EXPECT_THAT(details, ::testing::HasSubstr("SEARCH index_terms USING PRIMARY KEY"));
    // A temporary B-tree would mean that SQLite sorts the hits itself, so each batch would read
    // the whole rest of the index before LIMIT could cut it.
    EXPECT_THAT(details, ::testing::Not(::testing::HasSubstr("TEMP B-TREE")));
}

TEST(TermbaseStore, TheEntryCountAndABatchsNumbersReadOnlyTheEntryNumbers) {
    TemporaryFolder folder;
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", {"a", "b"})),
                                    folder / "w.lxtb");
    CQ_SqliteDatabase db(folder / "w.lxtb", CQ_SqliteDatabase::et_Mode::ec_ReadOnly);
    for (const char* query : {"SELECT count(*) FROM entries",
                              "SELECT id FROM entries WHERE id > ?1 ORDER BY id LIMIT ?2"}) {
        CQ_SqliteStatement plan(db.p_Handle(),
                                (std::string("EXPLAIN QUERY PLAN ") + query).c_str());
        std::string details;
        while (plan.b_Step()) {
            details += co_ToUtf8(plan.co_Text(3)) + ";";
        }
        // With a covering index SQLite answers from the index alone and never reads the table
        // rows, which carry the XML of the entries.
        EXPECT_THAT(details, ::testing::HasSubstr("USING COVERING INDEX entry_numbers")) << query;
    }
    CQ_TermbaseStore store(folder / "w.lxtb");
    EXPECT_EQ(store.n_GetEntryCount(), 2);
    EXPECT_EQ(store.co_GetEntryIds(0, 100), (std::vector<std::int64_t>{1, 2}));
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string co_FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// As if made by another ICU: the index's keys order its terms backwards.
void v_MakeSortKeysStale(const std::string& path) {
    // Concepts 1, 2 and 3 get the characters 999, 998 and 997 as keys, so the stored order becomes
    // 3, 2, 1. This works for concept numbers below 1000.
    CQ_SqliteDatabase db(path, CQ_SqliteDatabase::et_Mode::ec_ReadWrite);
    db.v_Execute(
        "UPDATE indexes SET collation = '0.0.0.0';"
        "UPDATE index_terms SET sort_key = CAST(char(1000 - concept_id) AS BLOB);");
}

// A writer that dies in the middle of a transaction after SQLite moved changed pages into the
// file: the journal it leaves is hot, and only a writer can roll it back.
void v_KillWriterMidChange(const std::string& path) {
    // The change runs in a process of its own, so that its death leaves the file and journal
    // behind as a real crash would.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // A cache of one page forces SQLite to write changed pages to the file before any commit.
        // That needs a termbase with more entries than fit the cache, hence the 300 terms of the
        // test that calls this.
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE entries SET xml = xml || ' ';",
                     nullptr, nullptr, nullptr);
        // _exit runs no destructors or exit handlers, and the connection is never closed, so
        // nothing rolls the transaction back.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Results in the child go unchecked; the journal's existence proves that the change had begun.
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
}

// Answers "opened" when no error comes, so that a substring check on the message fails with a
// readable text. Exceptions of other types pass through to the test.
std::string co_OpenError(const std::string& path) {
    try {
        CQ_TermbaseStore store(path);
    } catch (const CQ_StoreError& e) {
        return e.what();
    }
    return "opened";
}

TEST(TermbaseStore, ReadsSortKeysOfAnotherCollationVersionWithoutWritingTheFile) {
    TemporaryFolder folder;
    std::string path = folder / "w.lxtb";
    CQ_TermbaseImporter::sco_Import(
        folder.write("w.xml", co_WordsSource("DE-DE", {"Zebra", "Apfel", "Öl"})), path);
    v_MakeSortKeysStale(path);
    const std::string before = co_FileBytes(path);
    {
        // The block closes the store before the bytes are compared and before the refresh opens
        // the file for writing.
        CQ_TermbaseStore store(path);
        // Batches of one make every read continue from a position, so the position too must be
        // found by the right order and not by the stored keys, which would give 3, 2, 1.
        EXPECT_EQ(co_AllHits(store, 1), (std::vector<std::string>{"Apfel#2", "Öl#3", "Zebra#1"}));
        EXPECT_EQ(co_AllHits(store, 2), (std::vector<std::string>{"Apfel#2", "Öl#3", "Zebra#1"}));
    }
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
    EXPECT_TRUE(co_FileBytes(path) == before) << "reading changed the termbase";
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));

    // The refresh writes the keys once; a refreshed termbase has nothing left to remake.
    EXPECT_EQ(CQ_TermbaseStore::sn_RefreshSortKeys(path), 1u);
    // The first call answered 1 for an index of three terms: the count is of indexes, not of keys.
    EXPECT_EQ(CQ_TermbaseStore::sn_RefreshSortKeys(path), 0u);
    const std::string refreshed = co_FileBytes(path);
    CQ_TermbaseStore store(path);
    EXPECT_EQ(co_AllHits(store, 1), (std::vector<std::string>{"Apfel#2", "Öl#3", "Zebra#1"}));
    EXPECT_TRUE(co_FileBytes(path) == refreshed);
}

TEST(TermbaseStore, AChangeLeftByAStoppedWriterIsReportedAndRolledBackByTheRefresh) {
    TemporaryFolder folder;
    std::string path = folder / "w.lxtb";
    std::vector<std::string> terms(300, "word");
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", terms)), path);
    v_KillWriterMidChange(path);
    // Taken after the kill, so it includes the half-written pages; the failed opening must leave
    // even these alone.
    const std::string before = co_FileBytes(path);

    const std::string error = co_OpenError(path);
    EXPECT_THAT(error, ::testing::HasSubstr("unfinished change of a program that stopped"));
    EXPECT_THAT(error, ::testing::HasSubstr("lxexport reindex"));
    EXPECT_THAT(error, ::testing::Not(::testing::HasSubstr("not a termbase")));
    EXPECT_TRUE(co_FileBytes(path) == before);

    // No index has stale keys, hence 0, yet the refresh still has to roll the journal back, after
    // which SQLite deletes it.
    EXPECT_EQ(CQ_TermbaseStore::sn_RefreshSortKeys(path), 0u);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    CQ_TermbaseStore store(path);
    // The killed change appended a blank to each entry's XML, so a blank at the end would mean
    // that it survived.
    EXPECT_FALSE(store.co_GetEntry(1)->ends_with(u" ")) << "the change was rolled back";
}

TEST(TermbaseStore, ATermbaseLockedByAWriterIsReportedAsLocked) {
    TemporaryFolder folder;
    std::string path = folder / "w.lxtb";
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", {"a"})), path);
    CQ_SqliteDatabase writer(path, CQ_SqliteDatabase::et_Mode::ec_ReadWrite);
    // An exclusive transaction keeps readers out in SQLite's rollback journal mode, even before
    // anything is changed.
    writer.v_Execute("BEGIN EXCLUSIVE");
    const std::string error = co_OpenError(path);
    EXPECT_THAT(error, ::testing::HasSubstr("is locked by another program"));
    writer.v_Execute("ROLLBACK");

    // The opposite case: a file that can be read but does not begin with SQLite's header must not
    // be reported as locked.
    const std::string notATermbase = folder.write("plain.lxtb", std::string(4096, 'x'));
    EXPECT_THAT(co_OpenError(notATermbase), ::testing::HasSubstr("is not a termbase file"));
}

// The entries of a batch are read in one transaction; it must not outlive the batch, or the
// termbase would stay locked against writers after an export.
TEST(TermbaseStore, ABatchHoldsItsReadLockOnlyUntilItsEntriesAreRead) {
    TemporaryFolder folder;
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", {"a", "b", "c"})),
                                    folder / "w.lxtb");
    CQ_TermbaseStore store(folder / "w.lxtb");
    CQ_SqliteDatabase writer(folder / "w.lxtb", CQ_SqliteDatabase::et_Mode::ec_ReadWrite);
    // Without a timeout a blocked write fails at once instead of waiting for the reader.
    sqlite3_busy_timeout(writer.p_Handle(), 0);
    // BEGIN EXCLUSIVE succeeds only while no other connection holds a read lock, which makes it a
    // probe for the store's lock. The update sets a value to itself, so probing changes no
    // content. The ROLLBACK covers a failure after BEGIN; if BEGIN itself failed, its error is
    // ignored.
    auto bCanWrite = [&] {
        const int rc = sqlite3_exec(writer.p_Handle(),
                                    "BEGIN EXCLUSIVE; UPDATE termbase SET value = value "
                                    "WHERE key = 'name'; COMMIT;",
                                    nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(writer.p_Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc == SQLITE_OK;
    };

    const std::vector<std::int64_t> ids = store.co_GetEntryIds(0, 2);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(store.co_GetEntry(ids[0]));
    EXPECT_FALSE(bCanWrite()) << "the batch reads in one transaction";
    ASSERT_TRUE(store.co_GetEntry(ids[1]));
    EXPECT_TRUE(bCanWrite()) << "the batch's last entry ends its transaction";

    // None of these three entries is read, so only the next call for a batch can end this one.
    store.co_GetEntryIds(0, 3);
    EXPECT_TRUE(store.co_GetEntryIds(3, 3).empty());
    EXPECT_TRUE(bCanWrite()) << "a new batch ends the one before; the empty last one holds none";

    const CQ_IndexInfo& index = *store.pco_FindIndex(u"Words");
    // Index hits open a batch just as entry numbers do: with one of three entries read, the lock
    // is still held.
    ASSERT_EQ(store.co_GetIndexHits(index, u"", 0, 10).size(), 3u);
    ASSERT_TRUE(store.co_GetEntry(1));
    EXPECT_FALSE(bCanWrite());
    // ("c", 3) is the last hit, so this batch is empty and the lock of the unfinished one before
    // it goes.
    EXPECT_TRUE(store.co_GetIndexHits(index, u"c", 3, 10).empty());
    EXPECT_TRUE(bCanWrite());

    // Entries of one batch read on other threads, each on a connection of its own: the batch
    // holds the lock until the last of them, so none sees a change made in between.
    ASSERT_EQ(store.co_GetEntryIds(0, 3).size(), 3u);
    // Joining at once keeps the steps in order. The lock outlasts the thread that read the entry,
    // so it belongs to the batch and not to the reader.
    std::thread([&] { EXPECT_TRUE(store.co_GetEntry(1)); }).join();
    EXPECT_FALSE(bCanWrite());
    std::thread([&] { EXPECT_TRUE(store.co_GetEntry(2)); }).join();
    EXPECT_FALSE(bCanWrite());
    std::thread([&] { EXPECT_TRUE(store.co_GetEntry(3)); }).join();
    EXPECT_TRUE(bCanWrite());
}

TEST(TermbaseStore, AnswersSeveralThreadsAtOnce) {
    TemporaryFolder folder;
    std::vector<std::string> terms;
    for (int i = 0; i < 300; ++i) {
        // 7919 and 300 share no factor, so the 300 terms are all different and scrambled:
        // term1000, term1119, term1238, term1057 and so on. Starting at 1000 gives every number
        // four digits.
        terms.push_back("term" + std::to_string(1000 + (i * 7919) % 300));
    }
    CQ_TermbaseImporter::sco_Import(folder.write("w.xml", co_WordsSource("EN-US", terms)),
                                    folder / "w.lxtb");
    CQ_TermbaseStore store(folder / "w.lxtb");
    const std::vector<std::string> expected = co_AllHits(store, 1000);
    ASSERT_EQ(expected.size(), 300u);

    // Sized before the threads start and never resized after. Each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        readers.emplace_back([&store, &seen, t] {
            // Batch sizes 7 to 10 make the threads continue at different places in the same index.
            seen[t] = co_AllHits(store, static_cast<std::int64_t>(7 + t));
            for (std::int64_t id = 1; id <= 300; ++id) {
                if (!store.co_GetEntry(id)) {
                    // The extra text makes the list differ from the expected one, so the
                    // comparison after the joins reports the missing entry.
                    seen[t].push_back("missing entry");
                }
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    for (const auto& hits : seen) {
        EXPECT_EQ(hits, expected);
    }
}

}  // namespace
}  // namespace lxproduct
