// Fixed-seed mutations of the pattern and shading resources under one page
// that uses them all: nothing crashes, nothing leaks, no non-finite point
// reaches the device, and the device's saves and restores stay paired.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_stream.h"
#include "fill_resources.h"
#include "filter/interp/gfx.h"
#include "pdf_text.h"
#include "test_support/fuzz_run.h"
#include "test_support/recording_output_dev.h"

namespace {

// The names refer to entries of the unmutated resources. The content stays fixed, so an edit that
// renames, removes or damages an entry changes what these same operators find.
const char* const kContent =
    "/Pattern cs /PCol scn 0 0 30 30 re f /CSUnc cs 0 0 1 /PUnc scn 0 0 30 30 re f* /Pattern CS /PCol4 SCN 0 0 m "
    "50 50 l S /PImg SCN 0 0 m 9 9 l S /PDash SCN 0 0 m 9 9 l S /PMaskCol SCN 0 0 m 9 9 l S /CSUncGray CS 0.5 /PMask "
    "SCN 0 0 m 9 9 l S /ShFunc sh /ShAxial sh /ShRadial sh /ShRadialOut sh /ShTri sh /ShLattice sh /ShPatch sh "
    "/ShTensor sh /Pattern cs /PShBg scn 0 0 50 50 re f /PShAx scn 0 0 50 50 re f /PSelf scn 0 0 10 10 re f";

test_support::MutatorOptions options()
{
    test_support::MutatorOptions o;
    o.maxEdits = 4;
    // Numbers at the extremes, unbalanced brackets and keys that change an entry's type or
    // geometry, so that edits hit dictionary structure as well as values.
    o.tokens = {"0",
                "-1",
                "1.0e300",
                "0.001",
                "[",
                "]",
                "<<",
                ">>",
                "/Extend",
                "[true true]",
                "/Matrix",
                "[0 0 0 0 0 0]",
                "/XStep",
                "/BBox",
                "/Background",
                "/Coords",
                "/Domain",
                "/ShadingType 7",
                "/PaintType 2",
                "/PatternType 2",
                " stream ",
                "endstream"};
    return o;
}

std::vector<std::string> seeds()
{
    std::vector<std::string> out;
    for (const test_support::CorpusInput& in : test_support::corpusInputs("fills")) {
        out.push_back(in.bytes);
    }
    return out;
}

TEST(FillFuzz, MutatedPatternsAndShadingsFillCleanly)
{
    test_support::FuzzRun run("fills", 2612, options());
    const auto check = [](const std::string& input) {
        pdf_text::Obj res(input);
        // An edit can break the outermost dictionary. Such an input is passed over, because Gfx is
        // given the Dict inside res, yet it still went through the parser.
        if (!res->isDict()) {
            return;
        }
        test_support::RecordingOutputDev dev;
        ContentStream str(kContent);
        {
            // gfx ends with this block, before the counts are compared, so restores made by its
            // destructor count too. res, str and dev are declared earlier and outlive it.
            const GfxBox box{0, 0, 100, 100};
            Gfx gfx(&dev, 1, res->getDict(), 72, box, 0, box, 0, nullptr);
            gfx.display(&str, 1);
        }
        // A fatal assertion returns from this lambda only, not from the test body.
        ASSERT_EQ(dev.count("saveState"), dev.count("restoreState"));
        for (const std::string& line : dev.lines()) {
            // rfind with position 0 tests for a prefix, so just the lines of these two operations
            // are searched for non-finite numbers.
            if (line.rfind("fill ", 0) == 0 || line.rfind("clip ", 0) == 0) {
                ASSERT_EQ(line.find("nan"), std::string::npos) << line;
                ASSERT_EQ(line.find("inf"), std::string::npos) << line;
            }
        }
    };
    // The rounds reported as run must equal the scaled number, so a run that ends early fails.
    EXPECT_EQ(run.run(300, seeds(), check), test_support::scaledRounds(300));
}

}  // namespace
