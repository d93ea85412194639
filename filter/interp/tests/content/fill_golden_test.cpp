// Pattern and shading fills against reviewed logs of the recording device:
// coloured, uncoloured and stroke tiling, registration cells, and every
// shading type through sh and through shading patterns.
// VORNA_UPDATE_GOLDEN=1 rewrites the logs (review them before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fill_resources.h"
#include "interp_harness.h"

namespace {

// name becomes part of the log's file name and content its first line, so names must be unique and
// content must hold no newline.
struct Case {
    const char* name;
    const char* content;
};

const std::vector<Case>& cases()
{
    // Apart from the built-in Pattern space and the deliberately absent Nope, the names used here
    // are entries of fill_resources::resources(); renaming one there turns its case into a missing
    // resource.
    static const std::vector<Case> all = {
        {"tiling_coloured", "/Pattern cs /PCol scn 0 0 25 25 re f"},
        {"tiling_uncoloured", "/CSUnc cs 0 0 1 /PUnc scn 5 5 20 20 re f* 0 0 0 RG"},
        {"tiling_matrix_rounding", "/Pattern cs /PRound scn 0 0 12 12 re f /PNoRound scn 0 0 12 12 re f"},
        {"tiling_bbox_reversed", "/Pattern cs /PRev scn 0 0 20 10 re f"},
        {"tiling_hostile", "/Pattern cs /PStep0 scn 0 0 10 10 re f /PHuge scn 0 0 10 10 re f"},
        {"tiling_self_using", "/Pattern cs /PSelf scn 0 0 10 10 re f"},
        {"tiling_stroke", "/Pattern CS /PCol4 SCN 0 0 m 50 50 l S"},
        {"tiling_stroke_uncoloured", "0 1 0 RG 0 0 m 1 1 l S /CSUnc CS 0 1 0 /PUnc4 SCN 2 w 0 0 m 50 50 l S"},
        {"tiling_stroke_cells", "/Pattern CS /PBig SCN 0 0 m 9 9 l S /PNonSq SCN 0 0 m 9 9 l S /PDash SCN 0 0 m 9 9 l "
                                "S /PImg SCN 0 0 m 9 9 l S /PMaskCol SCN 0 0 m 9 9 l S /CSUncGray CS 0.5 /PMask SCN "
                                "0 0 m 9 9 l S"},
        {"sh_function", "/ShFunc sh"},
        {"sh_function_flat", "/ShFuncFlat sh"},
        {"sh_axial", "q 0 0 50 50 re W n /ShAxial sh Q"},
        {"sh_axial_flat", "/ShAxialFlat sh"},
        {"sh_radial", "/ShRadial sh"},
        {"sh_radial_outside", "/ShRadialOut sh"},
        {"sh_triangles", "/ShTri sh /ShLattice sh"},
        {"sh_patches", "/ShPatch sh /ShTensor sh"},
        {"sh_missing_and_singular", "/Nope sh 0 0 0 0 0 0 cm /ShAxial sh"},
        {"shading_pattern_fill", "/Pattern cs /PShBg scn 2 0 0 2 0 0 cm 10 10 30 30 re f"},
        {"shading_pattern_stroke", "/Pattern CS /PShAx SCN 10 10 m 90 90 l S"},
    };
    return all;
}

std::string readFile(const std::filesystem::path& p)
{
    // Binary mode keeps line ends as they are on disk, matching the way the logs are written.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(FillGolden, EveryPatternAndShadingFillMatchesItsReviewedLog)
{
    const std::string resources = fill_resources::resources();
    const bool update = std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case is interpreted on its own with the same resources, so no graphics state passes
        // from one case to the next and their order does not matter.
        const std::string got = interpret(c.content, resources).text();
        const std::filesystem::path path =
            std::filesystem::path(VORNA_INTERP_GOLDEN_DIR) / ("fill_" + std::string(c.name) + ".log");
        if (update) {
            // The content is stored as a heading for the reader. No comparison is made in this
            // mode.
            std::ofstream(path, std::ios::binary) << "# " << c.content << "\n" << got;
            continue;
        }
        const std::string want = readFile(path);
        // The heading is skipped: a log beginning "# /ShFunc sh" is compared from its second line
        // on, so editing a case's content alone does not fail here unless the output changes.
        const size_t body = want.find('\n');
        // A missing or empty log has no newline and stops the whole test here, so later cases are
        // not run. Without this, npos + 1 would wrap to 0 and the comparison would start at the
        // heading.
        ASSERT_NE(body, std::string::npos) << path;
        EXPECT_EQ(got, want.substr(body + 1));
    }
}

}  // namespace
