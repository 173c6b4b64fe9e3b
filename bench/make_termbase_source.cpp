// Writes a synthetic termbase source for `lxexport import`: N entries in three languages
// (English, German, French), each language with one to three synonyms, descriptive fields on
// the concept and on some terms, and two entry classes. The same N and seed always give the
// same file.
//
//   lx_make_termbase_source N OUTPUT.xml [SEED] [GROUPS]
//
// GROUPS makes homonyms, entries whose first English term is the same: "spread" gives groups as
// a dictionary has them (most entries alone, one in twenty in a group of two to five, one in a
// hundred in a group of ten to fifty), "one" makes all N entries one group.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace {

// The syllables are plain ASCII without markup characters, so the words made from them go into the
// XML without escaping.
const char* const sac_Syllables[] = {"ka", "lo", "mi", "ne", "ra", "to", "su",  "vi", "de",  "pa",
                                     "gu", "fe", "ho", "ji", "be", "zo", "qui", "wa", "sch", "tr"};

// The suffix is put after an entry's stem to tell its languages apart: the stem "kalo" becomes
// "kalo" in English, "kaloen" in German and "kaloe" in French.
struct Language {
    const char* name;
    const char* locale;
    const char* suffix;
};

// The order here is the order of the index lines and of the language groups in every entry, and so
// also the order of the random draws.
const Language sac_Languages[] = {
    {"English", "EN-US", ""}, {"German", "DE-DE", "en"}, {"French", "FR-FR", "e"}};

// Draws the number of syllables first, both limits included, then one draw for each syllable. The
// upper limit of `pick` is the last index, 19 for the 20 syllables, because the distribution
// includes its ends.
std::string co_Word(std::mt19937& random, int nMinSyllables, int nMaxSyllables) {
    std::uniform_int_distribution<int> count(nMinSyllables, nMaxSyllables);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(sac_Syllables) - 1);
    std::string word;
    for (int i = count(random); i > 0; --i) {
        word += sac_Syllables[pick(random)];
    }
    return word;
}

// Joins the words with single spaces and leaves none at the end; nWords of 0 gives an empty text.
std::string co_Sentence(std::mt19937& random, int nWords) {
    std::string text;
    for (int i = 0; i < nWords; ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += co_Word(random, 1, 3);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: lx_make_termbase_source N OUTPUT.xml [SEED] [spread|one]\n";
        return 2;
    }
    const long nEntries = std::strtol(argv[1], nullptr, 10);
    const unsigned nSeed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    const std::string coGroups = argc > 4 ? argv[4] : "";
    if (nEntries < 0) {
        std::cerr << "N must not be negative\n";
        return 2;
    }
    if (!coGroups.empty() && coGroups != "spread" && coGroups != "one") {
        std::cerr << "GROUPS is spread or one\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }

    std::mt19937 random(nSeed);
    std::uniform_int_distribution<int> synonyms(1, 3);
    std::uniform_int_distribution<int> percent(0, 99);

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<termbase name=\"Synthetic\">\n";
    for (const Language& language : sac_Languages) {
        out << "  <index name=\"" << language.name << "\" locale=\"" << language.locale << "\"/>\n";
    }
    out << "  <entryClass id=\"1\" name=\"General\"/>\n  <entryClass id=\"2\" "
           "name=\"Technical\"/>\n";

    std::string coGroupStem;
    long nGroupLeft = 0;  // entries still to come under coGroupStem
    for (long nEntry = 1; nEntry <= nEntries; ++nEntry) {
        out << "  <conceptGrp>\n    <concept>" << nEntry << "</concept>\n"
            << "    <system type=\"entryClass\">" << (percent(random) < 70 ? 1 : 2) << "</system>\n"
            << "    <descripGrp><descrip type=\"Definition\">" << co_Sentence(random, 8)
            << "</descrip></descripGrp>\n";
        const std::string coStem = co_Word(random, 2, 4);
        if (!coGroups.empty() && nGroupLeft == 0) {
            const int nKind = percent(random);
            nGroupLeft = coGroups == "one" ? nEntries
                         : nKind < 94      ? 1
                         : nKind < 99      ? std::uniform_int_distribution<long>(2, 5)(random)
                                           : std::uniform_int_distribution<long>(10, 50)(random);
            coGroupStem = coStem + co_Word(random, 1, 1);
        }
        for (const Language& language : sac_Languages) {
            out << "    <languageGrp>\n      <language type=\"" << language.name << "\" lang=\""
                << language.locale << "\"/>\n";
            if (!coGroups.empty() && &language == &sac_Languages[0]) {
                out << "      <termGrp><term>" << coGroupStem << "</term></termGrp>\n";
            }
            for (int i = synonyms(random); i > 0; --i) {
                out << "      <termGrp><term>" << coStem << language.suffix
                    << (i > 1 ? co_Word(random, 1, 2) : std::string()) << "</term>";
                if (percent(random) < 40) {
                    out << "<descripGrp><descrip type=\"Context\">" << co_Sentence(random, 6)
                        << "</descrip></descripGrp>";
                }
                out << "</termGrp>\n";
            }
            out << "    </languageGrp>\n";
        }
        out << "  </conceptGrp>\n";
        if (nGroupLeft > 0) {
            --nGroupLeft;
        }
    }
    out << "</termbase>\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
