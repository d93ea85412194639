// Fixed-seed mutation run over the CMap and ToUnicode readers; kept inputs replay first.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"
#include "test_files.h"

namespace {

// Builds damaged CMap and ToUnicode texts from two small seeds and feeds each one to both readers.
// mutate makes an input, exercise writes it to disk, loads it and looks up a few codes, and the
// test drives this over the kept inputs and then 120 generated ones. No looked-up value is
// compared, so a run passes when the readers get through it. The parts share one folder: exercise
// writes into the cmaps folder that the test names in the configuration.
constexpr const char* kSeedCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CMapName /Fuzz-H def /WMode 0 def\n/Fuzz-B usecmap\n"
    "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
    "2 begincidrange <20> <7e> 1 <8140> <817e> 633 endcidrange\n"
    "1 begincidchar <8180> 700 endcidchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
// Holds several forms of target: a single unit, a pair (<0042> gives 0066 0069), a range counted
// up from its start, so that 0x11 gives 0x42, and a range listed value by value in brackets.
constexpr const char* kSeedToUnicode =
    "/Fuzz-B usecmap\n2 beginbfchar <0041> <0061> <0042> <00660069> endbfchar\n"
    "2 beginbfrange <0010> <0012> <0041> <0020> <0022> [<0058> <0059> <005A>] endbfrange\n";

std::string mutate(std::string s, std::mt19937& rng)
{
    static const char* const pieces[] = {"<",
                                         ">",
                                         "[",
                                         "]",
                                         "usecmap",
                                         "/Fuzz-H",
                                         "/Fuzz-B",
                                         "begincidrange",
                                         "endbfrange",
                                         "<FFFFFFFF>",
                                         "<0000000000>",
                                         "%",
                                         "(",
                                         "\\",
                                         "\n",
                                         "\0"};
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        // An erase can leave the string empty, and a remainder by zero is undefined, so an empty
        // string takes position 0. Inserting a piece is then the one edit that can still change
        // it.
        size_t pos = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 4) {
        case 0:
            if (!s.empty())
                s[pos] = static_cast<char>(rng());
            break;
        case 1:
            if (!s.empty())
                s.erase(pos, rng() % 16);
            break;
        case 2:
            s.insert(pos, pieces[rng() % std::size(pieces)]);
            break;
        default:
            if (!s.empty())
                s.insert(pos, s.substr(rng() % s.size(), rng() % 64));
            break;
        }
    }
    return s;
}

// Reads one input both ways: as the CMap "Fuzz-H" (with "Fuzz-B" beside it) and as ToUnicode text.
void exercise(const test_support::TempRoot& root, CFont& cfont, const std::string& input)
{
    fonts_test::writeFile(root, "cmaps/Fuzz-H", input);
    // Both names get the same text, so a "/Fuzz-B usecmap" inside it makes Fuzz-B include itself.
    fonts_test::writeFile(root, "cmaps/Fuzz-B", input);
    GString coll("Fuzz"), name("Fuzz-H");
    // A new cache for each input: one that outlived the call could hand back the CMap read from
    // the previous text under the same name.
    CMapCache cache;
    if (CMap* cmap = cache.getCMap(&coll, &name, &cfont)) {
        int nUsed;
        for (const char* s : {"\x81\x40", "A", "\xFF\xFF\xFF\xFF", ""})
            cmap->getCID(s, static_cast<int>(std::strlen(s)), &nUsed);
        cmap->decRefCnt();
    }
    GString text(input.c_str(), static_cast<int>(input.size()));
    for (int nBits : {8, 16, 32}) {
        CharCodeToUnicode* ctu = CharCodeToUnicode::parseCMap(&text, nBits, &cfont);
        unsigned u[8];
        for (unsigned code : {0u, 0x41u, 0x11u, 0xFFFFu, 0xFFFFFFFFu})
            ctu->mapToUnicode(code, u, 8);
        ctu->decRefCnt();
    }
}

}  // namespace

TEST(CMapFuzz, KeptInputsAndAFixedSeedRunStayClean)
{
    test_support::TempRoot root;
    std::string dir = (root.dir() / "cmaps").string();
    std::string config = fonts_test::writeFile(root, "config", "cMapDir Fuzz " + dir + "\ntoUnicodeDir " + dir + "\n");
    CFont cfont(config.c_str());
    if (std::filesystem::is_directory(VORNA_CORPUS_DIR)) {
        for (const auto& entry : std::filesystem::directory_iterator(VORNA_CORPUS_DIR)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            exercise(root, cfont, ss.str());
        }
    }
    std::mt19937 rng(20240521);
    for (int i = 0; i < 120; ++i) {
        // Each round damages a fresh copy of a seed, so edits do not pile up, while rng runs on
        // and varies them.
        std::string input = mutate(i % 2 ? kSeedCMap : kSeedToUnicode, rng);
        exercise(root, cfont, input);
    }
}
