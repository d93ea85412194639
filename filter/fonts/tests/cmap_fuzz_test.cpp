// Fixed-seed mutation run over the CMap and ToUnicode readers; kept inputs replay first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"
#include "test_files.h"
#include "test_support/fuzz_run.h"

namespace {

constexpr const char* kSeedCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CMapName /Fuzz-H def /WMode 0 def\n/Fuzz-B usecmap\n"
    "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
    "2 begincidrange <20> <7e> 1 <8140> <817e> 633 endcidrange\n"
    "1 begincidchar <8180> 700 endcidchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
constexpr const char* kSeedToUnicode =
    "/Fuzz-B usecmap\n2 beginbfchar <0041> <0061> <0042> <00660069> endbfchar\n"
    "2 beginbfrange <0010> <0012> <0041> <0020> <0022> [<0058> <0059> <005A>] endbfrange\n";

// Pieces of CMap syntax worth splicing in, besides the boundary values.
test_support::MutatorOptions cmapMutations()
{
    return {.maxEdits = 8,
            .tokens = {"<", ">", "[", "]", "usecmap", "/Fuzz-H", "/Fuzz-B", "begincidrange", "endbfrange", "<FFFFFFFF>",
                       "<0000000000>", "%", "(", "\\", "\n", std::string(1, '\0')}};
}

// Reads one input both ways: as the CMap "Fuzz-H" (with "Fuzz-B" beside it) and as ToUnicode text.
void exercise(const test_support::TempRoot& root, CFont& cfont, const std::string& input)
{
    fonts_test::writeFile(root, "cmaps/Fuzz-H", input);
    fonts_test::writeFile(root, "cmaps/Fuzz-B", input);
    GString coll("Fuzz"), name("Fuzz-H");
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
    test_support::FuzzRun fuzz("cmap", 20240521, cmapMutations());
    fuzz.run(120, {kSeedToUnicode, kSeedCMap}, [&](const std::string& input) { exercise(root, cfont, input); });
}
