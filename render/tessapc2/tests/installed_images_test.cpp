// TessaPC2's image entries over its installed encoders: the two-colour
// table as the mask records' colours, and the palette checks in front of
// the whole-number road.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "render/pcode/encode/image_encoders.h"

namespace {

using pc2_test::callerImage;
using pc2_test::Job;
using render_standin::TrackedHeap;
using vora::VORAImage;
namespace encode = render::pcode::encode;

constexpr uint16_t kBad = vora::kVoraBadArgument;

std::string dump(const Job& job, const char* space = "colour")
{
    const test_support::CommandResult r = job.capture.dump({"--mode", "0", "--space", space});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.out;
}

TEST(TessaPC2InstalledImages, MaskRecordsCarryTheTableColoursBeforeEachOneAndBlackOnWhiteWithoutATable)
{
    const vora::VORAColor redBlue[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    struct Case {
        const char* name;
        const vora::VORAColor* table;
        uint32_t flags;
        int32_t dw;
        render::RectEmitter road;
        const char* fore;
        const char* back;
    };
    // The table's first entry is the background, its second the foreground.
    const Case cases[] = {
        {"(red, blue) at 1.3x", redBlue, 0, 13, encode::SetPCodeMaskImageBlock, "0000FF", "FF0000"},
        {"(red, blue) at 2x", redBlue, 0x20, 20, encode::SetPCodeMaskImageBlock_I, "0000FF", "FF0000"},
        {"no table at 1.3x", nullptr, 0, 13, encode::SetPCodeMaskImageBlock, "000000", "FFFFFF"},
        {"no table at 2x", nullptr, 0x20, 20, encode::SetPCodeMaskImageBlock_I, "000000", "FFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, c.flags);
        job.open();
        if (c.table != nullptr) {
            ASSERT_EQ(VORASetImageTable(2, const_cast<vora::VORAColor*>(c.table), nullptr, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage bits = callerImage(heap, 10, 15, 1, 0xA5);
        // Rows 5 to 34: two bands.
        ASSERT_EQ(VORAPutImage(&bits, 4, 5, c.dw, 30, job.handle), 0);
        EXPECT_EQ(job.dev()->rectEmitter, c.road);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        // Every 1-bit image record follows both colours of its band.
        std::istringstream lines(dump(job));
        std::string line;
        std::string fore;
        std::string back;
        int images = 0;
        while (std::getline(lines, line)) {
            if (line.find("announce band") == 0) {
                fore.clear();
                back.clear();
            } else if (line.find("ImageColor fore ") != std::string::npos) {
                fore = line.substr(line.rfind(' ') + 1);
            } else if (line.find("ImageColor back ") != std::string::npos) {
                back = line.substr(line.rfind(' ') + 1);
            } else if (line.find(" Image row=") != std::string::npos) {
                EXPECT_NE(line.find("type=00"), std::string::npos) << line;
                EXPECT_EQ(fore, c.fore) << line;
                EXPECT_EQ(back, c.back) << line;
                fore.clear();
                back.clear();
                ++images;
            }
        }
        EXPECT_EQ(images, 2);
    }
}

TEST(TessaPC2InstalledImages, PalettesTooSmallOrMissingAreRefusedBeforeTheWholeNumberRoad)
{
    struct Case {
        const char* name;
        bool gray;
        int16_t entries;  // a palette set before, 0 none
        uint8_t depth;
        uint16_t result;
    };
    const Case cases[] = {
        {"gray space, no palette", true, 0, 8, kBad},    {"gray space, 16 entries for 8 bits", true, 16, 8, kBad},
        {"colour space, no palette", false, 0, 4, kBad}, {"colour space, 16 entries for 8 bits", false, 16, 8, kBad},
        {"gray space, 256 entries", true, 256, 8, 0},    {"colour space, 16 entries for 4 bits", false, 16, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, 0x20);
        job.open();
        if (c.gray) {
            ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
        }
        std::vector<vora::VORAColor> palette(static_cast<size_t>(c.entries), vora::VORAColor{9, 9, 9, 0});
        if (c.entries != 0) {
            ASSERT_EQ(VORASetImageTable(c.entries, palette.data(), nullptr, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage image = callerImage(heap, 8, 4, c.depth, 0x37);
        EXPECT_EQ(VORAPutImage(&image, 2, 2, 16, 8, job.handle), c.result);
        if (c.result == kBad) {
            // Nothing was made and the data stays the caller's.
            EXPECT_TRUE(heap.live(image.baseAddr));
            render::VORAMem_Free(image.baseAddr);
            ASSERT_EQ(VORAClosePage(job.handle), 0);
            EXPECT_TRUE(job.capture.calls.empty());
        } else {
            EXPECT_EQ(job.dev()->rectEmitter, encode::SetPCodeIndexImageBlock_I);
            ASSERT_EQ(VORAClosePage(job.handle), 0);
            EXPECT_EQ(pc2_test::occurrences(dump(job, c.gray ? "gray" : "colour"), " Image row="), 1u);
        }
    }
}

}  // namespace
