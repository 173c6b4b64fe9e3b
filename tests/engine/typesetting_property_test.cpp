// Random termbases and random typesetting options: every entry the options keep is written
// exactly once under each hit that exports it, homonyms that follow one another share one
// article, and every entry the filter leaves out is logged.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include <msxml/msxml.h>

#include "EngineTestSupport.h"
#include "TypesettingTestSupport.h"

using namespace engine_test;
using namespace typeset_test;

namespace {

// The order counts: the test casts seed % 3 to this type, and the failure trace prints the number.
enum class FilterKind { None, KeepField, FirstTermStartsWithK };

// The number is the entry's place in the vector plus one, which ex_Model relies on to find an
// entry from a hit. The terms of one entry are all different, so an entry has one hit per term.
struct ModelEntry {
    long number;
    std::vector<std::string> terms;  // English, the head term first
    bool keep;
};

// The settings of one run. The model reads neither numberHomonyms nor reExportOption: they may
// change what an article looks like, but not which entries it holds.
struct Options {
    bool sortedByIndex;
    bool encloseHomonyms;
    bool numberHomonyms;
    bool encloseSynonyms;
    LONG reExportOption;
    FilterKind filter;
};

std::string co_Describe(const Options& o, std::size_t nEntries, std::size_t nHits) {
    std::ostringstream out;
    out << nEntries << " entries, " << nHits << " hits, "
        << (o.sortedByIndex ? "by index" : "by number") << ", homonyms " << o.encloseHomonyms << "/"
        << o.numberHomonyms << ", synonyms " << o.encloseSynonyms << " option " << o.reExportOption
        << ", filter " << static_cast<int>(o.filter);
    return out.str();
}

// Words of five letters beginning with k, m, p or s, none twice.
class Words {
public:
    // Keeps a reference, so the caller's generator must outlive this object, and both draw from
    // one sequence.
    explicit Words(std::mt19937& random) : m_random(random) {}
    std::string co_New() {
        static const char sc_First[] = "kmps";
        for (;;) {
            std::string word(1, sc_First[m_random() % 4]);
            for (int i = 0; i < 4; ++i) {
                word += static_cast<char>('a' + m_random() % 26);
            }
            // A word drawn before is thrown away and another one tried. With 4 * 26^4 = 1,827,904
            // possible words and about two thousand needed at most, the loop ends quickly.
            if (m_used.insert(word).second) {
                return word;
            }
        }
    }

private:
    std::mt19937& m_random;
    std::set<std::string> m_used;
};

// Entries whose terms add up to nHits index hits: some share their head term with an earlier
// entry (homonyms), some have synonyms, a few of which are another entry's head term.
std::vector<ModelEntry> co_RandomEntries(std::mt19937& random, std::size_t nHits) {
    Words words(random);
    std::vector<ModelEntry> entries;
    std::vector<std::string> heads;
    std::size_t nTerms = 0;
    while (nTerms < nHits) {
        ModelEntry entry{static_cast<long>(entries.size() + 1), {}, random() % 5 != 0};
        // The first entry has no earlier head term to share, so it gets a new word.
        if (!heads.empty() && random() % 4 == 0) {
            entry.terms.push_back(heads[random() % heads.size()]);
        } else {
            entry.terms.push_back(words.co_New());
            heads.push_back(entry.terms.back());
        }
        // The loop condition leaves at least one hit for the head term, so the subtraction cannot
        // wrap around. With 100 hits wanted and 99 made, the limit is 0 and the total ends at
        // exactly 100.
        const std::size_t nSynonyms = std::min<std::size_t>(random() % 3, nHits - nTerms - 1);
        for (std::size_t i = 0; i < nSynonyms; ++i) {
            std::string synonym =
                random() % 6 == 0 ? heads[random() % heads.size()] : words.co_New();
            // An entry's own head or an earlier synonym may be drawn again; it is dropped. The
            // total counts the terms really kept, so the outer loop makes up for the missing hit.
            if (std::find(entry.terms.begin(), entry.terms.end(), synonym) == entry.terms.end()) {
                entry.terms.push_back(synonym);
            }
        }
        nTerms += entry.terms.size();
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string co_SourceOf(const std::vector<ModelEntry>& entries) {
    std::vector<std::string> groups;
    for (const ModelEntry& entry : entries) {
        groups.push_back(
            co_Concept(entry.number, entry.terms,
                       "<descripGrp><descrip type=\"Id\">E" + std::to_string(entry.number) +
                           "</descrip></descripGrp><descripGrp><descrip type=\"Keep\">" +
                           (entry.keep ? "yes" : "no") + "</descrip></descripGrp>"));
    }
    // The ids match the ones the test activates for each FilterKind. Filter 1 gives the same
    // answer under each hit of an entry; filter 2 looks at the first term group, so its answer can
    // change with the hit.
    return co_Source(groups,
                     {{1, "keep", "descripGrp/descrip[@type='Keep'] = 'yes'"},
                      {2, "k first",
                       "starts-with(languageGrp[language/@type = $source]/termGrp[1]/term, 'k')"}});
}

// The English index in its own order, as the termbase gives it: (entry, term).
std::vector<std::pair<long, std::string>> co_IndexHits(ILxTermbase* termbase) {
    const _bstr_t hits = termbase->GetIndexHits(bstr_TermbaseName(termbase), _bstr_t(u"English"),
                                                _bstr_t(u""), 0, 2, 100000);
    MSXML2::IXMLDOMDocument2Ptr document = MSXML2::CreateDOMDocument();
    // Loading must be finished when loadXML returns, because the nodes are read straight
    // afterwards.
    document->Putasync(VARIANT_FALSE);
    document->loadXML(hits);
    std::vector<std::pair<long, std::string>> result;
    MSXML2::IXMLDOMNodeListPtr nodes = document->selectNodes(_bstr_t(u"//hit"));
    for (long i = 0; i < nodes->Getlength(); ++i) {
        MSXML2::IXMLDOMNodePtr hit = nodes->Getitem(i);
        const _bstr_t conceptId = hit->selectSingleNode(_bstr_t(u"concept"))->Gettext();
        const _bstr_t term = hit->selectSingleNode(_bstr_t(u"term"))->Gettext();
        // Converted to UTF-8 so that the term compares equal to the strings in ModelEntry.
        result.emplace_back(
            std::stol(lxcom::to_utf8(std::u16string_view(conceptId, conceptId.length()))),
            lxcom::to_utf8(std::u16string_view(term, term.length())));
    }
    return result;
}

// In a run by index, an entry number can occur several times in either list, once for each hit
// that exports or fails the entry.
struct Expected {
    std::vector<std::vector<long>> articles;  // the entries of each article, in order
    std::vector<long> omitted;
};

// What the options make of the termbase, worked out from the index order alone.
Expected ex_Model(const std::vector<ModelEntry>& entries,
                  const std::vector<std::pair<long, std::string>>& hits, const Options& o) {
    // The term standing first is passed in separately because it depends on the hit. Without a
    // filter, control leaves the switch and the entry passes.
    const auto passes = [&](const ModelEntry& entry, const std::string& firstTerm) {
        switch (o.filter) {
            case FilterKind::KeepField:
                return entry.keep;
            case FilterKind::FirstTermStartsWithK:
                return firstTerm[0] == 'k';
            case FilterKind::None:
                break;
        }
        return true;
    };
    Expected expected;
    // By number there are no hits: each entry is tested once with its head term first, and
    // homonyms are not joined even if the option is set.
    if (!o.sortedByIndex) {
        for (const ModelEntry& entry : entries) {
            if (passes(entry, entry.terms[0])) {
                expected.articles.push_back({entry.number});
            } else {
                expected.omitted.push_back(entry.number);
            }
        }
        return expected;
    }
    // Changed by exporting hits alone, so a hit that is filtered out or passed over does not part
    // the homonyms around it. If entries 1, 2 and 3 share a head term and the filter refuses 2,
    // the article holds 1 and 3.
    std::string lastHead;
    for (const auto& [number, term] : hits) {
        const ModelEntry& entry = entries[static_cast<std::size_t>(number - 1)];
        // Under each hit the filter sees the hit's term first.
        if (!passes(entry, term)) {
            // The filter comes before the synonym check, so a refused synonym hit is logged even
            // when synonyms are not exported: an entry with three terms and Keep "no" is logged
            // three times.
            expected.omitted.push_back(number);
            continue;
        }
        if (!o.encloseSynonyms && term != entry.terms[0]) {
            continue;  // only the first term's hit exports the entry
        }
        // Compares the hit's term, not the entry's head, so with synonyms exported a synonym that
        // equals another entry's head term joins that entry's article.
        if (o.encloseHomonyms && !expected.articles.empty() && term == lastHead) {
            expected.articles.back().push_back(number);
        } else {
            expected.articles.push_back({number});
        }
        lastHead = term;
    }
    return expected;
}

std::vector<std::vector<long>> co_ArticleEntries(const std::vector<std::string>& articles) {
    std::vector<std::vector<long>> result;
    for (const std::string& article : articles) {
        result.push_back(co_EntryIds(article));
    }
    return result;
}

}  // namespace

TEST(TypesettingProperty, EveryKeptEntryIsWrittenOnceAndEveryOmittedOneLogged) {
    // Sizes on both sides of the entry batches (100) and the index batches (1000).
    const std::size_t sc_Sizes[] = {99, 100, 101, 999, 1000, 1001, 1999, 2001};
    // Every combination of the index-sorted options once, then runs by entry number.
    for (unsigned seed = 0; seed < 44; ++seed) {
        // A fixed seed makes a failing run repeatable from its trace. The entries are drawn first;
        // a draw added ahead of them would give every seed another termbase.
        std::mt19937 random(seed + 1);
        // The multiples of six from 0 to 42 take each of the eight sizes once; the other seeds
        // have between 1 and 300 hits.
        const std::size_t nHits = seed % 6 == 0 ? sc_Sizes[(seed / 6) % 8] : 1 + random() % 300;
        const std::vector<ModelEntry> entries = co_RandomEntries(random, nHits);
        Options o{};
        // The first 36 seeds cover 3 filters * 3 options * 2 synonym settings * 2 homonym
        // settings. Seed 22, for example, gives filter 1, option 1, synonyms off and homonyms
        // joined. The last eight seeds run by number.
        o.sortedByIndex = seed < 36;
        o.filter = static_cast<FilterKind>(seed % 3);
        o.reExportOption = static_cast<long>(seed / 3 % 3);
        o.encloseSynonyms = seed / 9 % 2 == 1;
        o.encloseHomonyms = seed / 18 % 2 == 1;
        o.numberHomonyms = random() % 2 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + co_Describe(o, entries.size(), nHits));

        TempFolder folder;
        ILxTermbasePtr termbase = xo_MakeTermbase(folder, co_SourceOf(entries));
        CQ_ExportData data;
        v_SortedCustomExport(data, folder);
        const CQ_UString language(u"English");
        const CQ_UString locale(u"EN-US");
        data.v_SetSortLang(o.sortedByIndex, &language, &locale);
        data.v_SetEncloseHomonyms(o.encloseHomonyms);
        data.v_SetHomonyms(o.numberHomonyms);
        const CQ_UString before(u"(");
        const CQ_UString after(u") ");
        data.v_SetBeforeHomonyms(&before);
        data.v_SetAfterHomonyms(&after);
        data.v_SetEncloseSynonyms(o.encloseSynonyms);
        data.v_SetReExportOption(o.reExportOption);
        // The value -1 stands for no active filter; 1 and 2 are the ids given in co_SourceOf.
        data.v_SetActiveFilterID(o.filter == FilterKind::None        ? -1
                                 : o.filter == FilterKind::KeepField ? 1
                                                                     : 2);

        const Expected expected = ex_Model(entries, co_IndexHits(termbase), o);
        EXPECT_TRUE(run_Export(termbase, data, seed % 2 == 0).started);

        const std::vector<std::vector<long>> written =
            co_ArticleEntries(co_Articles(co_ReadUtf16File(folder / "dict.xml")));
        EXPECT_EQ(written, expected.articles);
        const std::vector<std::string> log = co_ReadLogLines(folder / "export.log");
        EXPECT_EQ(co_OmittedByFilter(log), expected.omitted);
        // The total counts articles rather than entries: two homonyms in one article add one.
        EXPECT_EQ(log.back(),
                  "Total number of exported entries: " + std::to_string(expected.articles.size()));
        for (const std::string& line : log) {
            EXPECT_EQ(line.find("because of an error"), std::string::npos) << line;
        }
    }
}
