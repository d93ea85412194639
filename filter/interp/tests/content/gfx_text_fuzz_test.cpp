// Fixed-seed mutations of text content streams through the interpreter over
// fonts of every kind: nothing crashes, nothing leaks, every page ends,
// every Type 3 glyph the device begins is ended, and no string reaches the
// device at a position it cannot place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/fuzz_run.h"
#include "text_harness.h"

namespace {

test_support::MutatorOptions textOptions()
{
    test_support::MutatorOptions o;
    o.maxEdits = 6;
    // Operators carry a space on both sides, so one spliced between other tokens stays a token of
    // its own. Names, numbers and lone brackets carry none and can fuse with their neighbours or
    // leave a string or array open.
    o.tokens = {" BT ",
                " ET ",
                " Tf ",
                " Tj ",
                " TJ ",
                " ' ",
                " \" ",
                " Td ",
                " TD ",
                " Tm ",
                " T* ",
                " Tc ",
                " Tw ",
                " Tz ",
                " TL ",
                " Tr ",
                " Ts ",
                " d0 ",
                " d1 ",
                " q ",
                " Q ",
                " cm ",
                "/F1",
                "/FC",
                "/FV",
                "/T3",
                "/TS",
                "/TR",
                "/TG",
                "/TBad",
                "/CSPat cs /PTile scn ",
                "/PShade scn ",
                "[",
                "]",
                "(",
                ")",
                "<",
                ">",
                "<0001>",
                "(abc)",
                "1e308",
                "-1e308",
                "-12",
                "0",
                "9"};
    return o;
}

// Keeps just the bytes of each corpus input, in corpus order, as starting content for the
// mutations.
std::vector<std::string> seeds()
{
    std::vector<std::string> out;
    for (const test_support::CorpusInput& in : test_support::corpusInputs("text")) {
        out.push_back(in.bytes);
    }
    return out;
}

TEST(TextFuzz, MutatedTextContentRunsCleanlyThroughTheInterpreter)
{
    // Built once and passed unchanged to every run: only the content stream is mutated, never the
    // fonts.
    const std::string resources = textResources();
    test_support::FuzzRun run("text", 2929, textOptions());
    const auto check = [&](const std::string& input) {
        const std::vector<std::string> lines = runText(input, resources);
        // Must come first, since back() on an empty vector is undefined. A failed ASSERT leaves
        // only this lambda, not the test.
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back(), "endPage state");
        long open = 0;
        for (const std::string& l : lines) {
            open += l.rfind("beginType3Char", 0) == 0 ? 1 : (l == "endType3Char" ? -1 : 0);
            // Checked at every line, not just at the end: an end logged before its begin would sum
            // to 0 but dips to -1 here.
            ASSERT_GE(open, 0);
            if (l.rfind("drawString", 0) == 0) {
                ASSERT_EQ(l.find("nan"), std::string::npos) << l;
                ASSERT_EQ(l.find("inf"), std::string::npos) << l;
            }
        }
        ASSERT_EQ(open, 0);
    };
    // Both 3000s must change together, or the counts no longer match.
    EXPECT_EQ(run.run(3000, seeds(), check), test_support::scaledRounds(3000));
}

}  // namespace
