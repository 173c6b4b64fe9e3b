// The export run: batches in entry and index order, both run modes, progress, cancel and the
// failures that end a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include <mfc/testing/messagebox_script.h>

#include <lxproduct/store/CQ_SqliteDatabase.h>

#include "EngineTestSupport.h"
#include "SpyTermbase.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;

namespace {

// The entry numbers in the order the complete export wrote them.
std::vector<long> co_WrittenConcepts(const std::string& text) {
    // Finds each "<concept>" tag and reads the number after it. The closing bracket is part of the
    // search, so "<conceptGrp>" does not match.
    std::vector<long> numbers;
    std::size_t at = 0;
    while ((at = text.find("<concept>", at)) != std::string::npos) {
        // Nine is the length of "<concept>". The step moves onto the number and also makes the
        // next search start beyond this tag. strtol stops at the first character that is not a
        // digit.
        at += 9;
        numbers.push_back(std::strtol(text.c_str() + at, nullptr, 10));
    }
    return numbers;
}

// Both ends are included: co_Range(1, 3) gives 1, 2, 3.
std::vector<long> co_Range(long first, long last) {
    std::vector<long> numbers;
    for (long n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

int n_Count(const std::vector<unsigned int>& messages, unsigned int message) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

std::string co_LastLine(const std::vector<std::string>& lines) {
    // An empty log gives an empty string, so the comparison in the test fails in the ordinary way
    // and back() is not called on an empty vector.
    return lines.empty() ? std::string() : lines.back();
}

bool b_HasLine(const std::vector<std::string>& lines, const std::string& line) {
    // The whole line must be equal. Tests that know just the beginning or a part of a line search
    // the log themselves.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A termbase of numbered entries and a complete export of it into terms.xml.
struct NumberedCompleteExport {
    // The termbase is made inside folder, so folder must be declared before it: members are
    // initialised in the order of their declaration and destroyed in the reverse order.
    explicit NumberedCompleteExport(int nEntries)
        : termbase(xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(nEntries)))) {
        v_SetFiles(data, folder, "terms.xml");
        data.v_SetCheckedButton(288);
    }

    TempFolder folder;
    ILxTermbasePtr termbase;
    CQ_ExportData data;
};

// The parameter is the script-mode flag passed to run_Export. Tests of this fixture run once with
// TRUE and once with FALSE, and say where the two modes differ. Each makes its own termbase in
// folder.
class ExportRun : public ::testing::TestWithParam<BOOL> {
protected:
    BOOL ScriptMode() const { return GetParam(); }

    void CompleteExport(const std::string& exportName = "terms.xml") {
        v_SetFiles(data, folder, exportName);
        data.v_SetCheckedButton(288);
    }

    TempFolder folder;
    CQ_ExportData data;
};

INSTANTIATE_TEST_SUITE_P(BothModes, ExportRun, ::testing::Values(TRUE, FALSE),
                         [](const auto& mode) { return mode.param ? "Script" : "Dialog"; });

}  // namespace

TEST_P(ExportRun, EntryOrderRunsInBatchesOfHundred) {
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(250)));
    auto* spy = new SpyTermbase(real);
    ILxTermbasePtr termbase;
    // Attach takes over the reference that the new object starts with and adds none. The raw
    // pointer spy is kept beside it to read the recorded requests and may be used as long as
    // termbase holds the object.
    termbase.Attach(spy);
    CompleteExport();

    const RunResult result = run_Export(termbase, data, ScriptMode());

    EXPECT_TRUE(result.started);
    // Three full batches and the empty fourth, each asked after the last id of the one before.
    EXPECT_EQ(spy->EntryIdRequests(), (std::vector<long>{0, 100, 200, 250}));
    // This must stop the test on failure, as the lines below use front() and index 124.
    ASSERT_EQ(result.progress.size(), 250u);
    EXPECT_EQ(result.progress.front(), 0);  // 1 of 250
    // Index 124 is the 125th entry: 125 of 250 is 50 percent. Fractions are cut off, which is why
    // the first entry reports 0.
    EXPECT_EQ(result.progress[124], 50);
    EXPECT_EQ(result.progress.back(), 100);
    EXPECT_EQ(n_Count(result.messages, CQ_Kernel::ec_MsgFinished), 1);
    // The close message belongs to runs that were cancelled or failed. A run that completes speaks
    // only the finished message, and that last.
    EXPECT_EQ(n_Count(result.messages, CQ_Kernel::ec_MsgClose), 0);
    EXPECT_EQ(result.messages.back(), CQ_Kernel::ec_MsgFinished);

    const std::string text = co_ReadUtf16File(folder / "terms.xml");
    EXPECT_EQ(co_WrittenConcepts(text), co_Range(1, 250));
    // "</lxf>" is six characters long, so this compares the very end of the file.
    EXPECT_EQ(text.substr(text.size() - 6), "</lxf>");
    const auto log = co_ReadLogLines(folder / "export.log");
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 250");
}

TEST_P(ExportRun, IndexOrderContinuesAfterEachThousandHits) {
    // 600 entries with two English terms each: 1200 hits, so two batches of hits and an
    // empty third answer.
    std::vector<Entry> entries;
    // The beta term is given before the alpha term, so an order taken from the entries would
    // differ from index order. The zero padding makes the order of the strings agree with that of
    // the numbers up to 600.
    for (long i = 1; i <= 600; ++i) {
        char first[16];
        char second[16];
        std::snprintf(first, sizeof first, "alpha%04ld", i);
        std::snprintf(second, sizeof second, "beta%04ld", i);
        entries.push_back(Entry{i, {{"English", {second, first}}}});
    }
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(entries));
    auto* spy = new SpyTermbase(real);
    ILxTermbasePtr termbase;
    termbase.Attach(spy);
    CompleteExport();
    const CQ_UString language(u"English");
    const CQ_UString locale(u"EN-US");
    data.v_SetSortLang(TRUE, &language, &locale);
    RecordingProgress progress;

    const RunResult result =
        run_Export(termbase, data, ScriptMode(), ScriptMode() ? &progress : nullptr);

    EXPECT_TRUE(result.started);
    // The sorted index holds alpha0001 to alpha0600 and then beta0001 to beta0600. Hit 1000 is
    // therefore beta0400, where the second batch continues; its 200 hits end at beta0600, and the
    // request after that finds nothing.
    EXPECT_EQ(spy->IndexHitRequests(),
              (std::vector<std::u16string>{u"", u"beta0400", u"beta0600"}));
    // An entry is written once for each of its terms in the index, so the numbers 1 to 600 appear
    // twice: first for the alpha terms, then for the beta terms.
    std::vector<long> expected = co_Range(1, 600);
    const std::vector<long> again = co_Range(1, 600);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")), expected);
    ASSERT_EQ(result.progress.size(), 1200u);
    EXPECT_EQ(result.progress.back(), 100);
    EXPECT_EQ(n_Count(result.messages, CQ_Kernel::ec_MsgFinished), 1);

    // Only script mode was given the callback. In dialog mode the progress object passed to
    // nothing and stays empty.
    if (ScriptMode()) {
        // Above 1000 the callback comes every total/100 entries, counted over the whole run:
        // every 12th of the 1200 entries, then (100, 0) at the end.
        ASSERT_EQ(progress.calls.size(), 100u + 1u);
        // The step is 1200 / 100 = 12, which gives 100 calls during the run. The first comes after
        // entry 12 and reports 12 * 100 / 1200 = 1.
        EXPECT_EQ(progress.calls.front(), (std::pair<LONG, LONG>{1, 0}));  // 12 of 1200
        EXPECT_EQ(progress.calls.back(), (std::pair<LONG, LONG>{100, 0}));
    }
    const auto log = co_ReadLogLines(folder / "export.log");
    // The total counts index terms, two for each of the 600 entries.
    EXPECT_TRUE(b_HasLine(log, "Total number of terms in selected sort index: 1200"));
    EXPECT_TRUE(b_HasLine(log, "Sorted by index (English)"));
}

TEST_P(ExportRun, SortIndexWithoutHitsEndsTheRunAtOnce) {
    // Entries, but none with a term in the sort index: the first index batch is empty.
    ILxTermbasePtr termbase = xo_MakeTermbase(
        folder,
        co_TermbaseSource({Entry{1, {{"German", {"Apfel"}}}}, Entry{2, {{"German", {"Birne"}}}}}));
    CompleteExport();
    // No entry has a French term. The termbase itself is not empty, so the run does start, unlike
    // in the test of the empty termbase.
    const CQ_UString language(u"French");
    const CQ_UString locale(u"FR-FR");
    data.v_SetSortLang(TRUE, &language, &locale);
    RecordingProgress progress;

    const RunResult result =
        run_Export(termbase, data, ScriptMode(), ScriptMode() ? &progress : nullptr);

    EXPECT_TRUE(result.started);
    // The finished message is the only one: with no entry handled there is no progress message.
    EXPECT_EQ(result.messages, (std::vector<unsigned int>{CQ_Kernel::ec_MsgFinished}));
    // The callback still gets its closing (100, 0) in script mode, so a caller that waits for 100
    // percent is not left waiting.
    EXPECT_EQ(progress.calls, ScriptMode() ? (std::vector<std::pair<LONG, LONG>>{{100, 0}})
                                           : (std::vector<std::pair<LONG, LONG>>{}));
    // Both files are finished all the same.
    EXPECT_EQ(co_ReadUtf16File(folder / "terms.xml"),
              "<?xml version='1.0' encoding='UTF-16' ?><lxf></lxf>");
    const auto log = co_ReadLogLines(folder / "export.log");
    EXPECT_TRUE(b_HasLine(log, "Total number of terms in selected sort index: 0"));
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 0");
}

TEST_P(ExportRun, EmptyTermbaseOpensNothing) {
    // There is no entry at all here, which is found before the export file and the log are opened.
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource({}));
    CompleteExport();
    lxmfc::ScopedMessageBoxScript boxes;

    const RunResult result = run_Export(termbase, data, ScriptMode());

    // An empty termbase is reported through the return value and not as an exception, in both
    // modes.
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "terms.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder / "export.log"));
    const auto shown = boxes.Shown();
    // A script has nobody to answer a box, so the refusal is silent there. In dialog mode exactly
    // one box tells the user.
    if (ScriptMode()) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(lxcom::to_utf8(shown[0].text),
                  "The termbase is empty. Please run the export process again using a populated "
                  "termbase.");
        // Masking compares only the icon bits and leaves open which buttons the box has.
        EXPECT_EQ(shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
}

TEST_P(ExportRun, EntriesDroppedByErrorsAreNamedInTheLogWithTheReason) {
    // Entry 57 cannot be fetched; entry 58 is damaged: its text is cut off.
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(120)));
    auto* spy = new SpyTermbase(real);
    spy->aFailEntries = {57};
    // An empty optional lets the real termbase answer, so only entry 58 is replaced. Its text ends
    // inside an open languageGrp element.
    spy->fnEntryAnswer = [](long nEntry) -> std::optional<std::u16string> {
        if (nEntry == 58) {
            return u"<conceptGrp><concept>58</concept><languageGrp>";
        }
        return std::nullopt;
    };
    ILxTermbasePtr termbase;
    termbase.Attach(spy);
    CompleteExport();

    const RunResult result = run_Export(termbase, data, ScriptMode());

    EXPECT_TRUE(result.started);
    std::vector<long> expected = co_Range(1, 120);
    // The list starts at 1, so positions 56 and 57 hold the numbers 57 and 58. The end iterator at
    // 58 is not itself erased.
    expected.erase(expected.begin() + 56, expected.begin() + 58);
    EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")), expected);
    const auto log = co_ReadLogLines(folder / "export.log");
    const std::string dropped =
        " could not be exported because of an error and was omitted during export: ";
    EXPECT_TRUE(b_HasLine(log, "Entry 57" + dropped + "Unspecified error"));
    // The reason for entry 58 comes from the parser, so only the beginning of the line and the
    // words "not well-formed" are compared, where the line for entry 57 is compared whole.
    const auto damaged = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.starts_with("Entry 58" + dropped);
    });
    // Without this stop the next line would dereference the end iterator if the entry had not been
    // named.
    ASSERT_NE(damaged, log.end());
    EXPECT_NE(damaged->find("not well-formed"), std::string::npos) << *damaged;
    // 120 entries less the two dropped ones. The total counts what was written, while the progress
    // messages count all entries handled.
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 118");
    EXPECT_EQ(result.progress.size(), 120u);  // the dropped entries were still counted
}

TEST_P(ExportRun, EntryWithADocumentTypeDeclarationIsAnErrorOfThatEntry) {
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
    auto* spy = new SpyTermbase(real);
    // One entity of 100 kB, used as often as the entry allows: it must never be expanded.
    spy->fnEntryAnswer = [](long nEntry) -> std::optional<std::u16string> {
        if (nEntry != 2) {
            return std::nullopt;
        }
        std::u16string text = u"<!DOCTYPE conceptGrp [<!ENTITY e \"" +
                              std::u16string(100000, u'x') +
                              u"\">]><conceptGrp><concept>2</concept><descrip>";
        // Expanded, 20,000 references to an entity of 100,000 characters would come to two billion
        // characters. The entry must be refused because of its declaration, before that happens.
        for (int i = 0; i < 20000; ++i) {
            text += u"&e;";
        }
        return text + u"</descrip></conceptGrp>";
    };
    ILxTermbasePtr termbase;
    termbase.Attach(spy);
    CompleteExport();

    const RunResult result = run_Export(termbase, data, ScriptMode());

    EXPECT_TRUE(result.started);
    // Entries 1 and 3 are still written: the refusal drops one entry and does not end the run.
    EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")),
              (std::vector<long>{1, 3}));
    const auto log = co_ReadLogLines(folder / "export.log");
    const auto dropped = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("Entry 2 could not be exported because of an error");
    });
    ASSERT_NE(dropped, log.end());
    // The reason must name the declaration. A failure for another cause, such as running out of
    // memory, would not pass.
    EXPECT_NE(dropped->find("document type declaration"), std::string::npos) << *dropped;
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 2");
}

TEST_P(ExportRun, IdentifiersThatAreNotEntryNumbersAreSkippedUncounted) {
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
    auto* spy = new SpyTermbase(real);
    // The first answer mixes five identifiers: 0, nothing and x1 give no entry number, while " +2"
    // reads as 2 and "3z" as 3. Leading space, a plus sign and trailing characters are thus
    // tolerated. Any later request gets an empty list, which ends the run.
    spy->fnEntryIdsAnswer = [](long after) -> std::optional<std::u16string> {
        if (after == 0) {
            return u"<ids><cid>0</cid><cid></cid><cid>x1</cid><cid> +2</cid><cid>3z</cid></ids>";
        }
        return u"<ids/>";
    };
    ILxTermbasePtr termbase;
    termbase.Attach(spy);
    CompleteExport();

    const RunResult result = run_Export(termbase, data, ScriptMode());

    EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")),
              (std::vector<long>{2, 3}));
    // Two messages for two entries, measured against the termbase's total of 3: 1 of 3 and 2 of 3.
    // The skipped identifiers do not move the count, so 100 is not reached.
    EXPECT_EQ(result.progress, (std::vector<int>{33, 66}));
}

TEST_P(ExportRun, UnwritableExportFileFailsTheStartAfterTheLogSaysSo) {
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(5)));
    // The log is placed by the same call but in a folder that exists, so it can record why the
    // start failed.
    v_SetFiles(data, folder, "missing-folder/terms.xml");
    data.v_SetCheckedButton(288);
    const std::string reason = "The export file cannot be created. " +
                               (folder / "missing-folder/terms.xml") +
                               ": No such file or directory";

    // hr keeps S_OK if nothing is thrown, and the check after the block then fails. Both modes
    // must throw here, because the file is opened as part of the start and not by the worker.
    HRESULT hr = S_OK;
    try {
        run_Export(termbase, data, ScriptMode());
    } catch (const _com_error& error) {
        hr = error.Error();
        EXPECT_EQ(lxcom::to_utf8(std::u16string(static_cast<const char16_t*>(error.Description()))),
                  reason);
    }
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(3));  // the path is not found
    const auto log = co_ReadLogLines(folder / "export.log");
    // The log was already open when the export file failed. It holds the same reason that the
    // caller receives and is still closed with its totals.
    EXPECT_TRUE(b_HasLine(log, reason));
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 0");
}

TEST_P(ExportRun, ErrorBetweenBatchesEndsTheRunWithLogAndMessages) {
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(150)));
    auto* spy = new SpyTermbase(real);
    // The first batch succeeds, so a hundred entries are already written when the error comes.
    spy->nFailEntryIdsCall = 2;  // the request for the second batch
    ILxTermbasePtr termbase;
    termbase.Attach(spy);
    CompleteExport();
    // The stream is a temporary and is closed at the end of this statement, so the old content is
    // on disk before the run begins.
    std::ofstream(folder / "terms.xml") << "the previous export";
    const std::string kept =
        "The export file " + (folder / "terms.xml") + " was left as it was before the export.";

    // In script mode run_Export throws and result stays empty. That is why the messages are
    // checked for dialog mode only.
    RunResult result;
    bool bRaised = false;
    try {
        result = run_Export(termbase, data, ScriptMode());
    } catch (const _com_error& error) {
        bRaised = true;
        EXPECT_EQ(error.Error(), E_FAIL);
        // The caller learns what became of the export file too.
        EXPECT_TRUE(lxcom::to_utf8(static_cast<const char16_t*>(error.Description()))
                        .ends_with(" " + kept));
    }
    // Script mode hands the error to its caller; a worker thread ends the run itself and
    // speaks message 1 and then 2 so the wizard closes.
    EXPECT_EQ(bRaised, ScriptMode() == TRUE);
    if (!ScriptMode()) {
        ASSERT_GE(result.messages.size(), 2u);
        EXPECT_EQ(result.messages[result.messages.size() - 2], CQ_Kernel::ec_MsgFinished);
        EXPECT_EQ(result.messages.back(), CQ_Kernel::ec_MsgClose);
    }
    // The first hundred entries were written, but never in place of the previous file.
    EXPECT_EQ(co_ReadBytes(folder / "terms.xml"), "the previous export");
    // The exact list also shows that no partly written file stays behind beside the old one.
    EXPECT_EQ(co_FolderNames(folder),
              (std::set<std::string>{"export.log", "terms.xml", "tb.lxtb", "tb.source.xml"}));
    const auto log = co_ReadLogLines(folder / "export.log");
    const bool bErrorLine = std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("The export was stopped because of an error: ", 0) == 0;
    });
    EXPECT_TRUE(bErrorLine);
    EXPECT_TRUE(b_HasLine(log, kept));
    // The hundred entries were written, but the file that held them never replaced the old one, so
    // none counts as exported.
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 0");
}

// A termbase made elsewhere numbers its entries beyond 32 bits. The progress callback stops a
// run that asks for the same batch again, so a fault shows as a wrong answer, not a hang.
TEST(ExportRunScript, EntryNumbersBeyond32BitsAreReadAtTheirFullWidth) {
    // Both orders are tested because they continue differently: entry order after the last id,
    // index order after the last term together with its entry number.
    for (const bool bIndexOrder : {false, true}) {
        TempFolder folder;
        // Homonyms, so that index batches continue by their entry numbers.
        const std::vector<Entry> entries = {Entry{1, {{"English", {"same"}}}},
                                            Entry{2, {{"English", {"same"}}}},
                                            Entry{3, {{"English", {"same"}}}}};
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(entries));
        // Both tables must change together, since index_terms refers to entries by concept_id. The
        // values are the largest signed 32-bit number, the next one above it, and 5,000,000,000,
        // which does not fit 32 unsigned bits either.
        lxproduct::CQ_SqliteDatabase(folder / "tb.lxtb",
                                     lxproduct::CQ_SqliteDatabase::et_Mode::ec_ReadWrite)
            .v_Execute(
                "UPDATE entries SET id = CASE id WHEN 1 THEN 2147483647 WHEN 2 THEN 2147483648"
                " ELSE 5000000000 END;"
                "UPDATE index_terms SET concept_id = CASE concept_id WHEN 1 THEN 2147483647"
                " WHEN 2 THEN 2147483648 ELSE 5000000000 END;");
        CQ_ExportData data;
        v_SetFiles(data, folder, "terms.xml");
        data.v_SetCheckedButton(288);
        if (bIndexOrder) {
            const CQ_UString language(u"English");
            const CQ_UString locale(u"EN-US");
            data.v_SetSortLang(TRUE, &language, &locale);
        }
        RecordingProgress progress;
        // A correct run over three entries makes four calls, the last being the closing one, so
        // this limit is reached only by a run that repeats a batch.
        progress.nStopAtCall = 10;

        run_Export(termbase, data, TRUE, &progress);

        // The update changes the ids in the tables and not the text of the entries, so the written
        // numbers are still 1, 2 and 3. They show that each entry was fetched once and in order.
        EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")),
                  (std::vector<long>{1, 2, 3}))
            << (bIndexOrder ? "index order" : "entry order");
        EXPECT_EQ(co_LastLine(co_ReadLogLines(folder / "export.log")),
                  "Total number of exported entries: 3");
    }
}

TEST(ExportRunScript, ATermbaseWhoseBatchesDoNotAdvanceEndsTheRunWithAnError) {
    TempFolder folder;
    ILxTermbasePtr real = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
    auto* spy = new SpyTermbase(real);
    ILxTermbasePtr termbase;
    termbase.Attach(spy);
    // The same batch whatever it is asked after, one whose last number reads as 0, and index
    // hits that end where they were asked to start.
    const std::u16string answers[] = {u"<ids><cid>1</cid><cid>2</cid></ids>",
                                      u"<ids><cid>1</cid><cid>x</cid></ids>", u"hits"};
    for (const std::u16string& answer : answers) {
        const bool bIndexOrder = answer == u"hits";
        // The lambda keeps a reference to an element of answers, which outlives the loop. Each
        // pass replaces both functions, so no pass uses the answer of an earlier one.
        spy->fnEntryIdsAnswer = [&answer](long) { return std::optional<std::u16string>(answer); };
        spy->fnIndexHitsAnswer = [](const std::u16string&) {
            return std::optional<std::u16string>(
                u"<indexHits><hits><hit><concept>1</concept><term>term00001</term></hit>"
                u"</hits></indexHits>");
        };
        CQ_ExportData data;
        v_SetFiles(data, folder, "terms.xml");
        data.v_SetCheckedButton(288);
        if (bIndexOrder) {
            const CQ_UString language(u"English");
            const CQ_UString locale(u"EN-US");
            data.v_SetSortLang(TRUE, &language, &locale);
        }
        RecordingProgress progress;
        progress.nStopAtCall = 10;
        // If the run ends without an error the description stays empty, and the search for its
        // text below fails.
        std::string description;
        try {
            run_Export(termbase, data, TRUE, &progress);
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
            description = lxcom::to_utf8(static_cast<const char16_t*>(error.Description()));
        }
        EXPECT_NE(description.find("does not follow entry"), std::string::npos) << description;
        // The error must come from the check on the batch itself. Ten calls would mean that the
        // callback's stop had ended the run.
        EXPECT_LT(progress.calls.size(), 10u) << "the run asked for the same batch again";
    }
}

TEST(ExportRunScript, ProgressCallbackAnsweringFalseStopsAfterThatEntry) {
    NumberedCompleteExport run(250);
    // The names refer to the members of run and are not copies, so changes to data reach the
    // definition that the next export uses.
    auto& [folder, termbase, data] = run;
    RecordingProgress progress;
    // With 250 entries the callback comes after each one, so call 120 belongs to entry 120, in the
    // middle of the second batch.
    progress.nStopAtCall = 120;

    const RunResult result = run_Export(termbase, data, TRUE, &progress);

    // Entry 120 is still written; the run ends as cancelled, with footer and trailer.
    const std::string text = co_ReadUtf16File(folder / "terms.xml");
    EXPECT_EQ(co_WrittenConcepts(text), co_Range(1, 120));
    EXPECT_EQ(text.substr(text.size() - 6), "</lxf>");
    // 120 calls for entries and one closing call. The closing call reports (100, 0) for a
    // cancelled run too.
    ASSERT_EQ(progress.calls.size(), 121u);
    EXPECT_EQ(progress.calls.back(), (std::pair<LONG, LONG>{100, 0}));
    // The close message comes last when a run was cancelled; a completed run ends with the
    // finished message.
    EXPECT_EQ(result.messages.back(), CQ_Kernel::ec_MsgClose);
    const auto log = co_ReadLogLines(folder / "export.log");
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 120");

    // The next run in the process starts with the cancel flag cleared.
    RecordingProgress again;
    // The same definition and files are used again, so the second export replaces the shortened
    // file. A cancel flag left over from the first run would cut this one short.
    run_Export(termbase, data, TRUE, &again);
    EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")), co_Range(1, 250));
}

TEST(ExportRunScript, ProgressStepCountsAcrossBatchesSoLargeRunsCanBeCancelled) {
    // 12,000 entries: the step (120) is longer than an entry batch (100), so only a count kept
    // over the whole run reaches it.
    NumberedCompleteExport run(12000);
    auto& [folder, termbase, data] = run;
    RecordingProgress progress;
    // Three steps of 120 entries stop the run at entry 360, which lies in the fourth batch of a
    // hundred.
    progress.nStopAtCall = 3;

    run_Export(termbase, data, TRUE, &progress);

    // The percentages are 120, 240 and 360 of 12,000. A count that began anew with each batch
    // would never reach 120, and the run could not be stopped.
    EXPECT_EQ(progress.calls,
              (std::vector<std::pair<LONG, LONG>>{{1, 0}, {2, 0}, {3, 0}, {100, 0}}));
    EXPECT_EQ(co_WrittenConcepts(co_ReadUtf16File(folder / "terms.xml")), co_Range(1, 360));
}

TEST(ExportRunScript, ThreeEntriesReportThirdsOfTheTotal) {
    NumberedCompleteExport run(3);
    auto& [folder, termbase, data] = run;
    RecordingProgress progress;

    const RunResult result = run_Export(termbase, data, TRUE, &progress);

    // Fractions are cut off: 1 of 3 is 33 and 2 of 3 is 66. The callback receives 100 twice, for
    // the last entry and for the end of the run.
    EXPECT_EQ(result.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(progress.calls,
              (std::vector<std::pair<LONG, LONG>>{{33, 0}, {66, 0}, {100, 0}, {100, 0}}));
}

TEST(ExportRunDialog, CancelQuestionAnsweredNoThenYes) {
    NumberedCompleteExport run(250);
    auto& [folder, termbase, data] = run;
    // The answers are used in turn: No for the first question and Yes for the second.
    lxmfc::ScopedMessageBoxScript boxes({IDNO, IDYES});

    RecordingListener listener;
    std::mutex mutex;
    std::condition_variable changed;
    int nReached = 0;  // progress message at which the worker waits for the test
    bool bGo = false;
    // This runs on the worker thread and holds it at messages 10 and 120. That ties each question
    // to a known entry, so the export can be expected to end exactly after entry 120.
    listener.onProgress = [&](int nCount) {
        if (nCount != 10 && nCount != 120) {
            return;
        }
        std::unique_lock lock(mutex);
        nReached = nCount;
        // The flag is cleared under the same lock that announces the count. Otherwise the release
        // given at message 10 would let the worker straight through at message 120.
        bGo = false;
        changed.notify_all();
        changed.wait(lock, [&] { return bGo; });
    };
    // Waits until the worker is held at the given message, asks, and only then releases it. The
    // answer is therefore in place before the worker reaches its next entry.
    auto waitAndAsk = [&](int nCount, CQ_Kernel& kernel) {
        {
            std::unique_lock lock(mutex);
            // The limit turns a message that never comes into a failure of the test; a plain wait
            // would hang. The lock is given up at the end of this block, before the question is
            // asked.
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60),
                                         [&] { return nReached == nCount; }));
        }
        // FALSE says that a worker still exists, and it is returned for No as well as for Yes. The
        // two answers differ only in how the run goes on.
        EXPECT_FALSE(kernel.b_AskCancel());
        std::lock_guard lock(mutex);
        bGo = true;
        changed.notify_all();
    };

    {
        const CQ_UString source(u"English");
        // The kernel is built here and not by run_Export, because the test must call b_AskCancel
        // while the run is going on. The listener is declared outside this block and so outlives
        // the kernel that reports to it.
        CQ_Kernel kernel(termbase, bstr_TermbaseName(termbase), &data, &source, &source, &source,
                         &source, nullptr);
        kernel.vv_AddListener(&listener);
        ASSERT_TRUE(kernel.b_StartExport(FALSE));
        waitAndAsk(10, kernel);   // answered No: the run goes on
        waitAndAsk(120, kernel);  // answered Yes: the run ends after entry 120
        ASSERT_TRUE(listener.WaitFor(CQ_Kernel::ec_MsgClose));
        EXPECT_TRUE(kernel.b_AskCancel());  // no worker any more: no question
    }

    // Three calls of b_AskCancel but two boxes: the last call found no worker and did not ask.
    ASSERT_EQ(boxes.ShownCount(), 2u);
    EXPECT_EQ(lxcom::to_utf8(boxes.Shown()[0].text),
              "The export process is running. Are you sure you want to cancel this process?");
    EXPECT_EQ(boxes.Shown()[0].type, MB_YESNO | MB_ICONQUESTION);
    const std::vector<unsigned int> messages = listener.Messages();
    // One message for each entry, so none was handled after the Yes at entry 120.
    EXPECT_EQ(n_Count(messages, CQ_Kernel::ec_MsgProgress), 120);
    // A cancelled run speaks both messages, finished and then close.
    EXPECT_EQ(messages[messages.size() - 2], CQ_Kernel::ec_MsgFinished);
    EXPECT_EQ(messages.back(), CQ_Kernel::ec_MsgClose);
    const std::string text = co_ReadUtf16File(folder / "terms.xml");
    EXPECT_EQ(co_WrittenConcepts(text), co_Range(1, 120));
    EXPECT_EQ(text.substr(text.size() - 6), "</lxf>");
    EXPECT_EQ(co_LastLine(co_ReadLogLines(folder / "export.log")),
              "Total number of exported entries: 120");
}

TEST(ExportRunDialog, WorkerHoldsAtEntryBoundaryWhileTheQuestionIsOpen) {
    NumberedCompleteExport run(300);
    auto& [folder, termbase, data] = run;
    lxmfc::ScopedMessageBoxScript boxes;
    RecordingListener listener;
    std::size_t nBefore = 0;
    std::size_t nAfter = 0;
    // The handler runs while the question is open. It counts the progress messages, gives the
    // worker 100 ms in which it could go on, and counts again.
    boxes.SetHandler([&](const lxmfc::ShownMessageBox&) {
        nBefore = listener.Progress().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        nAfter = listener.Progress().size();
        return IDYES;
    });
    // The flag is set on the worker thread and read on the test's thread, hence the atomic.
    std::atomic<bool> bAsk{false};
    listener.onProgress = [&](int nCount) {
        if (nCount == 5) {
            bAsk = true;
        }
    };

    {
        const CQ_UString source(u"English");
        CQ_Kernel kernel(termbase, bstr_TermbaseName(termbase), &data, &source, &source, &source,
                         &source, nullptr);
        kernel.vv_AddListener(&listener);
        ASSERT_TRUE(kernel.b_StartExport(FALSE));
        // The second condition only polls, with a wait of 0. It ends the loop if the run is over
        // before bAsk is seen.
        while (!bAsk && !listener.WaitFor(CQ_Kernel::ec_MsgFinished, 0)) {
            std::this_thread::yield();
        }
        // The run may finish before the question is put. b_AskCancel then returns TRUE without a
        // box, and no close message must be waited for.
        if (!kernel.b_AskCancel()) {
            // Asked and answered Yes: the run ends as cancelled.
            ASSERT_TRUE(listener.WaitFor(CQ_Kernel::ec_MsgClose));
        }
    }

    // At most the entry in hand was finished while the question was open.
    if (boxes.ShownCount() == 1) {
        EXPECT_LE(nAfter - nBefore, 1u);
        // After the Yes no further entry may be written, so the count taken while the box was open
        // is also the final total.
        EXPECT_EQ(co_LastLine(co_ReadLogLines(folder / "export.log")),
                  "Total number of exported entries: " + std::to_string(nAfter));
    }
}

TEST_P(ExportRun, ExportFileThatCannotBeWrittenEndsTheRunAsFailed) {
    // The device belongs to Linux. Where it is missing the test is skipped and does not fail.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    }
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(20)));
    const CQ_UString output(u"/dev/full");  // opens, but every write that reaches it fails
    const CQ_UString log(folder / "export.log");
    // The paths are set one by one because the output lies outside folder, while the log stays in
    // it and remains writable.
    data.v_SetOutput(&output);
    data.v_SetLog(&log);
    data.v_SetCheckedButton(288);

    RunResult result;
    HRESULT hr = S_OK;
    try {
        result = run_Export(termbase, data, ScriptMode());
    } catch (const _com_error& error) {
        hr = error.Error();
    }
    // The disk error reaches the caller as an exception in script mode. In dialog mode run_Export
    // returns normally, and the failure shows in the messages and the log.
    if (ScriptMode()) {
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(112));  // the disk is full
    } else {
        EXPECT_EQ(hr, S_OK);
        ASSERT_GE(result.messages.size(), 2u);
        EXPECT_EQ(result.messages[result.messages.size() - 2], CQ_Kernel::ec_MsgFinished);
        EXPECT_EQ(result.messages.back(), CQ_Kernel::ec_MsgClose);
        // The failed run must not speak the finished message a second time while it is being
        // ended.
        EXPECT_EQ(n_Count(result.messages, CQ_Kernel::ec_MsgFinished), 1);
    }
    const auto log_lines = co_ReadLogLines(folder / "export.log");
    EXPECT_TRUE(b_HasLine(log_lines,
                          "The export was stopped because of an error: The export "
                          "file could not be written: /dev/full: No space left on device"));
    // The entries went into a file that failed: none of them counts as exported.
    EXPECT_EQ(co_LastLine(log_lines), "Total number of exported entries: 0");
}

TEST(ExportRunStart, SortIndexWithoutALanguageRefusesTheRunBeforeAnyFileIsWritten) {
    // In the first two cases the placeholder names the very language that is left empty. In the
    // third both languages are given, but the definition has no sort language at all.
    struct Case {
        const char16_t* sortLanguage;  // as the definition stores it
        const char16_t* sourceLang;    // the run's languages; the target is German
        const char16_t* targetLang;
        const char* reason;
    };
    const Case cases[] = {
        {u"Source", u"", u"German",
         "The export is sorted by the index of the source language, but no source language was "
         "given."},
        {u"Target", u"English", u"",
         "The export is sorted by the index of the target language, but no target language was "
         "given."},
        {u"", u"English", u"German",
         "The export is sorted by an index, but the definition names no sort language."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lxcom::to_utf8(c.sortLanguage));
        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
        CQ_ExportData data;
        v_SetFiles(data, folder, "terms.xml");
        data.v_SetCheckedButton(290);
        const CQ_UString sortLanguage(c.sortLanguage);
        // The same text serves as language and as locale. The refusal depends on the language
        // alone in these cases.
        data.v_SetSortLang(TRUE, &sortLanguage, &sortLanguage);
        const CQ_UString source(c.sourceLang);
        const CQ_UString target(c.targetLang);
        const CQ_UString locale;

        HRESULT hr = S_OK;
        std::string description;
        // The kernel is declared before the try block so that the reason for the refusal can still
        // be read from it after the exception.
        CQ_Kernel kernel(termbase, bstr_TermbaseName(termbase), &data, &source, &locale, &target,
                         &locale, nullptr);
        try {
            kernel.b_StartExport(TRUE);
        } catch (const _com_error& error) {
            hr = error.Error();
            description = lxcom::to_utf8(static_cast<const char16_t*>(error.Description()));
        }
        EXPECT_EQ(hr, E_INVALIDARG);
        EXPECT_EQ(description, c.reason);
        // What the wizard reads to lead the user to the sort setting.
        EXPECT_EQ(kernel.n_GetStartRefusal(), CQ_Kernel::ec_RefusedSortIndex);
        // Neither file may exist: the sort language is checked before even the log is opened. An
        // export file that cannot be created, in contrast, fails after the log has been started.
        EXPECT_FALSE(std::filesystem::exists(folder / "terms.xml"));
        EXPECT_FALSE(std::filesystem::exists(folder / "export.log"));
    }
}

namespace {

// A custom export whose text stylesheet writes "N|" for entry N, except that for entry 2 it
// doubles a string 34 times: without a stop it would run for minutes and need gigabytes.
void v_RunawayForEntry2(CQ_ExportData& data, const TempFolder& folder) {
    // The stylesheet calls itself with the string joined to itself until n is 0. Starting from two
    // characters, 34 doublings would give 2 * 2^34, about 34 billion characters. For the other
    // entries it writes the number and a bar, so entry 1 gives "1|".
    v_SetFiles(data, folder, "list.txt");
    data.v_SetCheckedButton(290);
    const CQ_UString text(
        u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        u"<xsl:output method=\"text\"/><xsl:template match=\"/conceptGrp\"><xsl:choose>"
        u"<xsl:when test=\"concept = 2\"><xsl:call-template name=\"double\">"
        u"<xsl:with-param name=\"s\" select=\"'ab'\"/><xsl:with-param name=\"n\" select=\"34\"/>"
        u"</xsl:call-template></xsl:when>"
        u"<xsl:otherwise><xsl:value-of select=\"concept\"/>|</xsl:otherwise></xsl:choose>"
        u"</xsl:template><xsl:template name=\"double\"><xsl:param name=\"s\"/>"
        u"<xsl:param name=\"n\"/><xsl:choose><xsl:when test=\"$n = 0\">"
        u"<xsl:value-of select=\"string-length($s)\"/></xsl:when><xsl:otherwise>"
        u"<xsl:call-template name=\"double\"><xsl:with-param name=\"s\" select=\"concat($s, $s)\"/>"
        u"<xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template></xsl:otherwise>"
        u"</xsl:choose></xsl:template></xsl:stylesheet>");
    data.v_SetTextXSLT(&text);
}

// A cancel, not an error of entry 2: the export stops before it, and nothing is dropped.
void v_ExpectStoppedBeforeEntry2(const TempFolder& folder) {
    // Entry 3 is missing as well: the run ends at entry 2 and does not go on past it. Half-written
    // output of entry 2 would also show here.
    EXPECT_EQ(co_ReadUtf16File(folder / "list.txt"), "1|");
    const auto log = co_ReadLogLines(folder / "export.log");
    // A stopped transformation could be taken for a failed one. The entry would then be named in
    // the log as dropped.
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("could not be exported") != std::string::npos;
    }));
    EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 1");
}

}  // namespace

TEST(ExportRunScript, ProgressCallbackIsAskedDuringALongTransformAndItsCancelStopsIt) {
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
    CQ_ExportData data;
    v_RunawayForEntry2(data, folder);
    RecordingProgress progress;
    // With three entries the callback comes after each one, so the first two calls are used up
    // before the long transformation is under way.
    progress.nStopAtCall = 3;  // entries 1 and 2, then the first call during entry 2's transform

    const RunResult result = run_Export(termbase, data, TRUE, &progress);

    EXPECT_TRUE(result.started);
    ASSERT_GE(progress.calls.size(), 3u);
    // The third call repeats the percentage of the second, 2 of 3. It comes from inside the
    // transformation and not from entry 3, which would report 100.
    EXPECT_EQ(progress.calls[2], (std::pair<LONG, LONG>(66, 0)));  // the percent of entry 2
    v_ExpectStoppedBeforeEntry2(folder);
}

TEST(ExportRunDialog, CancelQuestionAnsweredYesStopsALongTransform) {
    TempFolder folder;
    ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
    CQ_ExportData data;
    v_RunawayForEntry2(data, folder);
    lxmfc::ScopedMessageBoxScript boxes({IDYES});
    RecordingListener listener;
    {
        const CQ_UString source(u"English");
        CQ_Kernel kernel(termbase, bstr_TermbaseName(termbase), &data, &source, &source, &source,
                         &source, nullptr);
        kernel.vv_AddListener(&listener);
        ASSERT_TRUE(kernel.b_StartExport(FALSE));
        // The second progress message belongs to entry 2 and comes before its transformation, so
        // from here on the worker is about to enter the long work.
        while (listener.Progress().size() < 2) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into entry 2's transform
        // The worker is still busy, so the call returns FALSE. The close message below shows that
        // the Yes reached it inside the transformation.
        EXPECT_FALSE(kernel.b_AskCancel());
        ASSERT_TRUE(listener.WaitFor(CQ_Kernel::ec_MsgClose));
    }
    v_ExpectStoppedBeforeEntry2(folder);
}

// Index-sorted runs over the head terms a, b, b, c, d whose text stylesheet writes "TERM|" for
// each article, but runs away on the entry (or merged article) that holds the note "slow". The
// progress callback answers Cancel once it is asked again during that transformation. It is
// called on the run's thread only, at every number of threads, and the export stops before
// the article in work: whole articles in their order, none dropped, none of a later one.
TEST(ExportRunScript, CancelDuringALongTransformIsAskedOnTheRunsThreadAndCutsTheExport) {
    // Builds one entry with a single head term and a note. The stylesheet below looks at the note
    // to decide whether to run away.
    const auto co_Entry = [](long number, const std::string& head, const std::string& note) {
        return typeset_test::co_Concept(
            number, {head},
            "<descripGrp><descrip type=\"Note\">" + note + "</descrip></descripGrp>");
    };
    // With c slow and no grouping, the articles for a and both b entries come out first. With the
    // b group slow, a alone does.
    struct Case {
        const char* what;
        const char* slowHead;  // the head term of the entry that runs away
        BOOL bHomonyms;
        const char* written;
    };
    // With homonyms grouped, the b group is written when c arrives: the cancel ends the export
    // before b, and c, which opened the next group, goes with it.
    for (const Case& c :
         {Case{"entry", "c", FALSE, "a|b|b|"}, Case{"homonym group", "b", TRUE, "a|"}}) {
        // The termbase is made once for each case in a folder of its own. The runs with different
        // numbers of threads share it but write to separate folders.
        TempFolder source;
        std::vector<std::string> entries;
        long number = 0;
        bool bSlowGiven = false;
        for (const char* head : {"a", "b", "b", "c", "d"}) {
            // The second b when b is slow: the group's first reading is fast.
            const bool bSlow = std::string(head) == c.slowHead &&
                               (!c.bHomonyms || std::exchange(bSlowGiven, true));
            entries.push_back(co_Entry(++number, head, bSlow ? "slow" : "fast"));
        }
        ILxTermbasePtr termbase = xo_MakeTermbase(source, typeset_test::co_Source(entries));
        // The same output is expected from one thread, from two and from five, one for each entry:
        // more threads must not let a later article slip into the file.
        for (unsigned nJobs : {1u, 2u, 5u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(nJobs) + " threads");
            TempFolder folder;
            CQ_ExportData data;
            typeset_test::v_SortedCustomExport(data, folder);
            // The spin template calls itself twice with n - 1. From 40 that makes about 2^40 calls
            // while the depth stays near 40, so it uses up time and not memory or stack. Other
            // articles write their first term and a bar.
            const CQ_UString text(
                u"<xsl:stylesheet version=\"1.0\" "
                u"xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                u"<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:choose>"
                u"<xsl:when test=\"//descrip = 'slow'\"><xsl:call-template name=\"spin\">"
                u"<xsl:with-param name=\"n\" select=\"40\"/></xsl:call-template></xsl:when>"
                u"<xsl:otherwise><xsl:value-of select=\"(//term)[1]\"/>|</xsl:otherwise>"
                u"</xsl:choose></xsl:template><xsl:template name=\"spin\"><xsl:param name=\"n\"/>"
                u"<xsl:if test=\"$n &gt; 0\"><xsl:call-template name=\"spin\">"
                u"<xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template>"
                u"<xsl:call-template name=\"spin\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
                u"</xsl:call-template></xsl:if></xsl:template></xsl:stylesheet>");
            data.v_SetTextXSLT(&text);
            data.v_SetEncloseHomonyms(c.bHomonyms);
            const CQ_UString header(u"[");
            const CQ_UString footer(u"]");
            data.v_SetHeaderText(&header);
            data.v_SetFooterText(&footer);
            RecordingProgress progress;
            // The callback answers Cancel when it is asked again with no new entry, which happens
            // during the long transformation.
            progress.bStopWhenAskedAgain = true;

            run_Export(termbase, data, TRUE, &progress, nJobs);

            // The header and footer texts are written for a cancelled run too, so the whole file
            // can be compared: "[a|b|b|]" in the first case and "[a|]" in the second.
            EXPECT_EQ(co_ReadUtf16File(folder / "dict.xml"), "[" + std::string(c.written) + "]");
            ASSERT_GE(progress.calls.size(), 2u);
            // Five entries move the percentage by 20 each, so two neighbouring calls with the same
            // percentage can only come from waiting on one article.
            const auto repeated =
                std::adjacent_find(progress.calls.begin(), progress.calls.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; });
            EXPECT_NE(repeated, progress.calls.end()) << "not asked during the transformation";
            // In script mode the run takes place on the thread that called run_Export, which is
            // the test's own. Every recorded call must carry its id.
            EXPECT_EQ(std::count(progress.threads.begin(), progress.threads.end(),
                                 std::this_thread::get_id()),
                      static_cast<long>(progress.threads.size()));
            const auto log = co_ReadLogLines(folder / "export.log");
            EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
                return line.find("could not be exported") != std::string::npos;
            }));
        }
    }
}

TEST(ExportRunStart, StylesheetThatCannotBeCompiledFailsTheStartWithTheLibrarysReason) {
    // This is only the opening tag. Each case adds its own content and closes the element or, for
    // the text that is not well-formed, leaves it open.
    const std::string xsl =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    // An empty reason means that the wording is left to the parser. The check on the length below
    // then still demands some text after the prefix.
    struct Case {
        const char* what;
        LONG type;
        bool order;  // the field-selection stylesheet, else the custom-format one
        std::string text;
        const char* reason;  // how the description goes on after the stylesheet's name
    };
    const Case cases[] = {
        {"not a stylesheet", 290, false, "<html/>", "The stylesheet is not valid"},
        {"bad expression", 290, false,
         xsl +
             "<xsl:template match=\"/\"><xsl:value-of "
             "select=\"string('a'b')\"/></xsl:template>" +
             "</xsl:stylesheet>",
         "The stylesheet is not valid"},
        {"not well-formed", 290, false, xsl + "<xsl:template match=\"/\">", ""},
        {"bad pattern in the field selection", 289, true,
         xsl + "<xsl:template match=\"/[\"/></xsl:stylesheet>", "The stylesheet is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
        CQ_ExportData data;
        v_SetFiles(data, folder, "terms.txt");
        data.v_SetCheckedButton(c.type);
        const CQ_UString text(c.text);
        // The type of each case fits its stylesheet: 289 uses the field-selection one and 290 the
        // custom-format one.
        if (c.order) {
            data.v_SetOrderXSLT(&text);
        } else {
            data.v_SetTextXSLT(&text);
        }
        const std::string prefix = c.order ? "The field-selection stylesheet cannot be used: "
                                           : "The custom-format stylesheet cannot be used: ";

        std::string description;
        try {
            run_Export(termbase, data, TRUE);
            // Reached only if no exception came. Without it a run that started would be noticed
            // only through the empty description.
            ADD_FAILURE() << "the run started";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_FAIL);
            description = lxcom::to_utf8(static_cast<const char16_t*>(error.Description()));
        }
        EXPECT_TRUE(description.starts_with(prefix + c.reason)) << description;
        // The description must be longer than the fixed parts, so the detail given by the library
        // has to follow them.
        EXPECT_GT(description.size(), prefix.size() + std::strlen(c.reason)) << description;
        const auto log = co_ReadLogLines(folder / "export.log");
        // The log carries the same text as the exception. It is therefore open before the
        // stylesheets are compiled and is still closed with a total of 0.
        const std::string stopped =
            "The export was stopped because of an error: " + prefix + c.reason;
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.starts_with(stopped);
        })) << stopped;
        EXPECT_EQ(co_LastLine(log), "Total number of exported entries: 0");
    }
}
