// Fixed-seed mutation runs over the Type 1, compact and TrueType readers
// and what builds on them (encodings, conversion, rewriting); kept inputs replay first.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "filter/core/ghash.h"
#include "filter/core/gstring.h"
#include "filter/fonts/truetype_font_file.h"
#include "filter/fonts/type1_font_file.h"
#include "filter/fonts/type1c_font_file.h"
#include "test_support/fuzz_run.h"

namespace {

// Feeds damaged fonts to the three font file readers and checks that they get through, not what
// they return. Each test hands its seeds and a callback to FuzzRun; the callback builds a reader
// on one input and calls the methods that depend on it. Conversion and rewriting run only on input
// the reader accepted.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the place of a real output function, so the converters can run without their bytes being
// kept.
void discard(void*, const char*, int)
{}

// A Type 1 header cut to what the reader looks at.
constexpr const char* kType1Seed =
    "%!PS-AdobeFont-1.0: Fuzz 001\n/FontName /Fuzz def\n/Encoding 256 array\n"
    "0 1 255 {1 index exch /.notdef put} for\ndup 65 /A put\ndup 66/B put\nreadonly def\n";

}  // namespace

TEST(FontProgramFuzz, Type1ReaderStaysClean)
{
    test_support::FuzzRun fuzz("type1_font", 20261213,
                               {.maxEdits = 6, .tokens = {"dup ", "/Encoding 256 array", "def", "\r", "/"}});
    fuzz.run(400, {kType1Seed}, [](const std::string& input) {
        // The reader is given a pointer into input, which outlives it here.
        Type1FontFile reader(input.data(), static_cast<int>(input.size()));
        reader.getName();
        reader.getEncoding();
    });
}

TEST(FontProgramFuzz, CompactReaderAndConvertersStayClean)
{
    std::string seed = readFile(std::string(VORNA_FONT_FIXTURES) + "/lmsans10-bold.cff");
    // readFile gives an empty string for a file it cannot open, so a missing fixture stops the
    // test here instead of leaving nothing to damage.
    ASSERT_FALSE(seed.empty());
    // A small slice keeps the rounds quick; the mutator then damages the
    // header, INDEXes, DICTs and the first charstrings.
    test_support::FuzzRun fuzz("type1c_font", 20261214, {.maxEdits = 8});
    fuzz.run(60, {seed}, [](const std::string& input) {
        Type1CFontFile reader(input.data(), static_cast<int>(input.size()));
        if (!reader.isOk())
            return;
        reader.getEncoding();
        reader.convertToType1(discard, nullptr);
        reader.convertToCIDType0("F", discard, nullptr);
    });
}

TEST(FontProgramFuzz, TrueTypeReaderAndRewriterStayClean)
{
    std::string seed = readFile(std::string(VORNA_FONT_FIXTURES) + "/small.ttf");
    std::string reversed = readFile(std::string(VORNA_FONT_FIXTURES) + "/reversed_loca.ttf");
    ASSERT_FALSE(seed.empty());
    test_support::FuzzRun fuzz("truetype_font", 20261215, {.maxEdits = 8});
    fuzz.run(200, {seed, reversed}, [](const std::string& input) {
        TrueTypeFontFile reader(input.data(), static_cast<int>(input.size()));
        // These lookups come before the isOK check, so they also run on fonts the reader rejected.
        for (int i = 0; i < reader.getNumCmaps(); ++i) {
            for (int c : {0, 0x41, 0xFF, 0x4E00, 0xFFFF})
                reader.mapCodeToGID(i, c);
        }
        // The caller owns the returned table; deleting null does nothing.
        delete reader.getNameToGID();
        if (!reader.isOK())
            return;
        GString out;
        reader.writeTTF(&out);
        reader.convertToType42("F", nullptr, false, nullptr, discard, nullptr);
    });
}
