// The second tripling magnifiers called directly on one window and through
// the edge-directed unit's contract.
#include "magnify_fixtures.h"
#include "platform/gfx/image.h"
#include "test_support/fnv1a.h"
#include "test_support/photo_scenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

using magnify_driver::Unit;

// One source column x = 0 seen through a 5 x 5 window of 5-pixel rows.
struct OneColumn {
    // Zeroed, so a position that set() does not touch is black. Five pixels of three bytes make
    // the 15 bytes of a row.
    std::array<std::array<unsigned char, 15>, 5> rows{};
    std::array<int, 5> offsets{0, 3, 6, 9, 12};
    std::array<std::array<unsigned char, 9>, 3> out{};  // three 3-byte pixels per output row

    // Positions count row by row through the window: position 8 is row 1, column 3, so its red
    // goes to byte 9 of rows[1], green to byte 10 and blue to byte 11.
    void set(int position, int r, int g, int b)
    {
        unsigned char* px = &rows[static_cast<size_t>(position / 5)][static_cast<size_t>(position % 5) * 3];
        px[0] = static_cast<unsigned char>(r), px[1] = static_cast<unsigned char>(g),
        px[2] = static_cast<unsigned char>(b);
    }
    // A false entry in writeRow passes a null output row, and lastX = -1 gives an empty column
    // range, as the first column is 0. The channel positions 2, 1, 0 are those of blue, green and
    // red, matching the byte order set() stores.
    int call(MagnifierProc magnifier, int** tables, std::array<bool, 3> writeRow = {true, true, true}, int lastX = 0)
    {
        unsigned char* src[5];
        for (size_t r = 0; r < 5; ++r)
            src[r] = rows[r].data();
        unsigned char* dst[3];
        for (size_t r = 0; r < 3; ++r)
            dst[r] = writeRow[r] ? out[r].data() : nullptr;
        return magnifier(3, 0, lastX, src, offsets.data(), 0, lastX, dst, 3, 9, 3, 2, 1, 0, tables);
    }
};

// Bright 200 at positions 8, 16 and 18 and the centre, the rest 0: inner code
// 125 (rule 0), whose block puts Q = floor mean of 8, 12 and 16 at the centre.
TEST(Nmxt3Magnifiers, ChannelSumAbove384TakesTheLargerValueAndAtMostTheSmaller)
{
    struct Case {
        int red;              // of the centre pixel; green and blue are 128
        int redOut, blueOut;  // of the centre output pixel
    };
    // Red with 129 at the centre gives 529 / 3 = 176 and blue with 128 gives 528 / 3 = 176, so one
    // q serves both channels.
    const int q = (200 + 200 + 129) / 3;
    // A sum of 384 is still on the lower side and the centre keeps 128, below the fill's 176; one
    // more in red, 385, brings 176 out in both channels.
    for (const Case& c : {Case{128, 128, 128}, Case{129, q, q}}) {
        SCOPED_TRACE(c.red);
        magnify_test::JobTables tables(3, {0, 0});
        OneColumn column;
        for (int p : {8, 16, 18})
            column.set(p, 200, 200, 200);
        // The guide window then spans 0 to 200, whose middle is 100, so a centre of 128 counts as
        // bright and the inner code stays 125.
        column.set(12, c.red, 128, 128);  // sums 384 and 385, guide 128 in both
        ASSERT_EQ(column.call(NMxt3MagTypeB, tables.list()), 0);
        // Output row 1, pixel 1: red at byte 0, blue at byte 2.
        EXPECT_EQ(column.out[1][3], c.redOut);
        EXPECT_EQ(column.out[1][5], c.blueOut);
    }
}

TEST(Nmxt3Magnifiers, NullRowsAreSkippedAndTheOthersWrittenInFull)
{
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Posterised3, 8, 6, 9);
    magnify_test::JobTables tables(3, {0, 5});
    for (const auto& m : magnify_test::nmxt3Magnifiers()) {
        SCOPED_TRACE(m.name);
        const auto whole = magnify_driver::run(Unit::EdgeDirected, m.proc, image, 3,
                                               magnify_driver::wholeImage(image, 3), tables.list());
        // Areas starting and ending inside a group pass null rows around them.
        for (const magnify_driver::Area area :
             {magnify_driver::Area{0, 1, 23, 16}, magnify_driver::Area{4, 2, 20, 12}}) {
            const auto part = magnify_driver::run(Unit::EdgeDirected, m.proc, image, 3, area, tables.list());
            // part starts at its own (0, 0): for the second area that pixel is compared with (4,
            // 2) of the whole picture.
            for (int y = 0; y < part.height; ++y)
                for (int x = 0; x < part.width; ++x)
                    ASSERT_EQ(0, std::memcmp(part.pixel(x, y), whole.pixel(x + area.x0, y + area.y0), 3))
                        << x << "," << y;
        }
    }
    // The source is all black, so a row that is written turns to zeros and an untouched one keeps
    // 0xEE.
    OneColumn column;
    column.out[0].fill(0xEE);
    column.out[1].fill(0xEE);
    column.out[2].fill(0xEE);
    // Type D must return 0 even with no row to write. The check of out[0] further down covers both
    // calls, since that row is null in each.
    ASSERT_EQ(column.call(NMxt3MagTypeD, tables.list(), {false, false, false}), 0);
    ASSERT_EQ(column.call(NMxt3MagTypeD, tables.list(), {false, true, true}), 0);
    EXPECT_EQ(column.out[0], (std::array<unsigned char, 9>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(column.out[1], (std::array<unsigned char, 9>{}));
    EXPECT_EQ(column.out[2], (std::array<unsigned char, 9>{}));
}

TEST(Nmxt3Magnifiers, NothingIsWrittenWhenLastXIsBelowFirstX)
{
    magnify_test::JobTables tables(3, {0, 0});
    for (const auto& m : magnify_test::nmxt3Magnifiers()) {
        SCOPED_TRACE(m.name);
        OneColumn column;
        for (auto& row : column.out)
            row.fill(0x33);
        // First column 0 and last column -1 make an empty range; the call still returns 0, and the
        // 0x33 filling would show a stray write of the black source.
        ASSERT_EQ(column.call(m.proc, tables.list(), {true, true, true}, -1), 0);
        for (const auto& row : column.out)
            EXPECT_EQ(row, (std::array<unsigned char, 9>{0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}));
    }
}

TEST(Nmxt3Magnifiers, ConstantNeighbourhoodsStayConstantUnderEveryTableRow)
{
    // Thirty equal pixels. Their channel sum is 17 + 128 + 255 = 400, past the 384 above which
    // type B takes the larger value, and 255 leaves no room for overshoot.
    magnify_driver::Image image{6, 5, {}};
    for (int i = 0; i < 30; ++i)
        image.rgb.insert(image.rgb.end(), {17, 128, 255});
    for (const auto& m : magnify_test::nmxt3Magnifiers()) {
        for (const auto& row : magnify_test::tableRows()) {
            SCOPED_TRACE(testing::Message() << m.name << " effect " << row.effect << " strength " << row.strength);
            // The weights of a factor 3 row may add to 1023 instead of 1024, as -228 + 872 + 493 -
            // 114 does, and the constants must still come back exactly.
            magnify_test::JobTables tables(3, row);
            const auto out =
                magnify_driver::run(Unit::EdgeDirected, m.proc, image, 3, magnify_driver::wholeImage(image, 3),
                                    tables.list(), {.format = 8, .canary = 0x77, .scrambleUnread = false});
            for (int y = 0; y < out.height; ++y) {
                for (int x = 0; x < out.width; ++x) {
                    const unsigned char* px = out.pixel(x, y);
                    // Format 8: blue 0, green 1, red 2; byte 3 is nobody's.
                    ASSERT_EQ(px[2], 17);
                    ASSERT_EQ(px[1], 128);
                    ASSERT_EQ(px[0], 255);
                    ASSERT_EQ(px[3], 0x77);
                }
            }
        }
    }
}

TEST(Nmxt3Magnifiers, ArgumentsTheyDoNotReadChangeNothing)
{
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Lines, 10, 7, 4);
    magnify_test::JobTables tables(3, {0, 10});
    for (const auto& m : magnify_test::nmxt3Magnifiers()) {
        SCOPED_TRACE(m.name);
        const magnify_driver::Area area{2, 1, 28, 19};
        const auto plain = magnify_driver::run(Unit::EdgeDirected, m.proc, image, 3, area, tables.list());
        // Format 0 puts blue, green and red at bytes 0, 1 and 2 of a three-byte pixel. Whole
        // buffers are compared, so the plain run has to use that same layout.
        const auto odd = magnify_driver::run(Unit::EdgeDirected, m.proc, image, 3, area, tables.list(),
                                             {.format = 0, .canary = 0xA5, .scrambleUnread = true});
        EXPECT_EQ(plain.bytes, odd.bytes);
    }
}

// Two photograph-like scenes tripled by types B, C and D: the pictures were
// looked at once and are pinned by the hash of their bytes. A changed picture
// (or VORNA_UPDATE_GOLDEN=1) is written to the test's temporary folder to be
// looked at again before its new hash is pinned.
TEST(Nmxt3Magnifiers, PhotographsTripleAsReviewed)
{
    struct Case {
        test_support::PhotoScene scene;
        const char* sceneName;
        char type;
        const char* hash;
    };
    const Case cases[] = {
        {test_support::PhotoScene::Landscape, "landscape", 'B', "2214fe316cd4a486"},
        {test_support::PhotoScene::Landscape, "landscape", 'C', "440568d8c6f207de"},
        {test_support::PhotoScene::Landscape, "landscape", 'D', "3fb2b78d806c546d"},
        {test_support::PhotoScene::Desk, "desk", 'B', "1f94e9a8d8ba9700"},
        {test_support::PhotoScene::Desk, "desk", 'C', "a488291e9fc26d05"},
        {test_support::PhotoScene::Desk, "desk", 'D', "a430d57c54285624"},
    };
    // Presence alone counts: the variable set to 0 turns updating on too.
    const bool updating = std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
    magnify_driver::Options rgbOrder;
    rgbOrder.format = 1;  // red, green, blue, as the picture file stores them
    for (const Case& c : cases) {
        const std::string name = std::string(c.sceneName) + "_x3_" + c.type;
        SCOPED_TRACE(name);
        const magnify_driver::Image image{96, 64, test_support::makePhotoScene(c.scene, 96, 64, 86)};
        // Relies on the list being in type order from A, so 'B' picks element 1.
        const auto m = magnify_test::nmxt3Magnifiers()[static_cast<size_t>(c.type - 'A')];
        magnify_test::JobTables tables(3, magnify_test::ownRow(c.type));
        const auto out = magnify_driver::run(Unit::EdgeDirected, m.proc, image, 3, magnify_driver::wholeImage(image, 3),
                                             tables.list(), rgbOrder);
        ASSERT_EQ(out.pixelSize, 3);
        ASSERT_EQ(out.width, 288);
        ASSERT_EQ(out.height, 192);
        std::ostringstream hash;
        // There is no zero padding: a hash with a leading zero digit prints shorter, and the
        // pinned text must have that same form.
        hash << std::hex << test_support::fnv1a(out.bytes.data(), out.bytes.size());
        // The picture is written before the hash is checked, so a failing run leaves something to
        // look at.
        if (updating || hash.str() != c.hash) {
            const auto png = std::filesystem::path(::testing::TempDir()) / (name + ".png");
            std::vector<unsigned char> rgbx;
            for (size_t i = 0; i < out.bytes.size(); i += 3)
                rgbx.insert(rgbx.end(), {out.bytes[i], out.bytes[i + 1], out.bytes[i + 2], 255});
            ASSERT_TRUE(platform::gfx::writePNGFile(png.string(), rgbx.data(), out.width, out.height,
                                                    static_cast<size_t>(out.width) * 4,
                                                    platform::gfx::PixelLayout::RGBX));
            std::cout << name << " " << hash.str() << " " << png.string() << "\n";
        }
        // While updating, no hash is compared, so one run can write all six pictures. Otherwise a
        // mismatch is an EXPECT and the remaining scenes still run.
        if (!updating) {
            EXPECT_EQ(hash.str(), c.hash) << "look at the new picture before pinning its hash";
        }
    }
}

}  // namespace
