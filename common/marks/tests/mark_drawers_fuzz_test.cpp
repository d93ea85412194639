// Arbitrary mark records and camouflage lists never make the drawers fault.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "common/mark_helpers.h"
#include "common/stamp_marks.h"
#include "common/trust_mark_draw.h"
#include "common/trust_mark_layout.h"
#include "platform/gfx/image.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace {

using platform::gfx::Context;
using platform::gfx::Rect;

// Figures from job settings and dialog records may be anything.
float anyFloat(std::mt19937& rng, float typical)
{
    // Half of the draws are odd values: NaN, infinity, 0 down to -999, a fraction below 1, or 1e9.
    // The other half are spread from 0 to just under typical; with typical 200, a remainder of 250
    // gives 50.
    switch (rng() % 10) {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return std::numeric_limits<float>::infinity();
    case 2:
        return -static_cast<float>(rng() % 1000);
    case 3:
        return static_cast<float>(rng() % 1000) / 1000.0f;
    case 4:
        return 1e9f;
    default:
        return static_cast<float>(rng() % 1000) / 1000.0f * typical;
    }
}

// Sizes that may be invalid but not huge: huge areas and tiles are bounded
// by caps that the unit tests check, and at their caps each draw is slow.
float sizeFloat(std::mt19937& rng, float typical)
{
    const float f = anyFloat(rng, typical);
    // Only the top is cut off. With typical 40, infinity and 1e9 become 40, while -7 passes, and
    // so does NaN, because both tests are false for it.
    return std::isinf(f) || f > typical ? typical : f;
}

// Records that arrive from the dialog and the job filter hold any figures;
// every drawer must end promptly without touching memory it does not own.
TEST(MarkDrawersFuzz, ArbitraryRecordsDrawSafely)
{
    test_support::TempRoot root;
    // The fixed seed gives the same sequence of numbers on each run, so a failing round can be
    // reproduced.
    std::mt19937 rng(2024);
    // Four opaque RGBA pixels, 2 x 2: red, green, blue and a dark grey.
    const uint8_t tile[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    const std::string png = (root.dir() / "p.png").string();
    ASSERT_TRUE(platform::gfx::writePNGFile(png, tile, 2, 2, 8, platform::gfx::PixelLayout::RGBAPremultipliedLast));
    const char* files[] = {png.c_str(), "/no/such.png", "%", ""};
    // The mix covers a blank, an empty text, two Japanese characters in UTF-8 and the bytes FF FE,
    // which are not valid UTF-8.
    const char* texts[] = {"MARK", "Z", " ", "", "\xE6\xA9\x9F\xE5\xAF\x86", "\xFF\xFE", "1234567890AB"};

    ::testing::internal::CaptureStderr();  // failed draws report on standard error
    for (int i = 0; i < test_support::scaledRounds(1500); ++i) {
        _SecurityStringInfo nodes[3]{};
        for (auto& node : nodes) {
            std::strcpy(node.drawString, texts[rng() % 7]);
        }
        nodes[0].next = &nodes[1];
        // The list has two or three nodes, while stringCount below runs from 0 to 4 independently.
        // A count of 4 over two nodes must therefore end at the null link and not at the count.
        nodes[1].next = rng() % 2 == 0 ? &nodes[2] : nullptr;
        _TilingSecurityInfo mark{};
        mark.stringList = &nodes[0];
        mark.stringCount = static_cast<uint16_t>(rng() % 5);
        std::strcpy(mark.fontInfo.fontName, rng() % 8 == 0 ? "NoSuchFont" : "Helvetica");
        mark.fontInfo.systemEncoding = rng() % 6 == 0 ? 0 : 0x08000100;
        mark.fontInfo.fontID = static_cast<uint32_t>(rng() % 3);
        mark.fontInfo.isUnderLine = static_cast<uint8_t>(rng() % 3);
        // Four times in five this is a whole angle from -179 to 180, which checkParam accepts. The
        // cast to float comes before the subtraction, as the unsigned remainder would wrap below
        // zero.
        mark.angle = rng() % 5 == 0 ? anyFloat(rng, 400) - 200 : static_cast<float>(rng() % 360) - 179;
        mark.alpha = anyFloat(rng, 1);
        mark.colorNo = static_cast<uint16_t>(rng() % 12);
        mark.isChangeString = static_cast<uint8_t>(rng() % 3);
        mark.isBitmapTarget = static_cast<uint8_t>(rng() % 2);
        mark.settingInfo.copyResult = static_cast<int16_t>(rng() % 3);
        mark.tilingType = static_cast<uint16_t>(rng() % 4);
        mark.movePoint = {anyFloat(rng, 20), anyFloat(rng, 20)};
        mark.markImageRect = Rect::make(0, 0, sizeFloat(rng, 40), sizeFloat(rng, 40));
        mark.trustMarkTileRect = Rect::make(0, 0, sizeFloat(rng, 120), sizeFloat(rng, 120));
        std::strcpy(mark.fileName, files[rng() % 4]);

        const int kind = static_cast<int>(rng() % 3);  // stamp, printed trust mark, preview
        // Types 3 to 8 are drawn for all three kinds, so stamps and trust marks alike meet types
        // with and without text.
        mark.securityType = static_cast<uint32_t>(rng() % 6) + 3;
        mark.previewPaperRect =
            Rect::make(anyFloat(rng, 50), anyFloat(rng, 50), sizeFloat(rng, 200), sizeFloat(rng, 200));
        mark.fontInfo.fontSize = anyFloat(rng, 250);
        mark.strBlank = anyFloat(rng, 150);
        // Text over the whole area is drawn a string per step: keep those
        // areas smaller still.
        if ((kind == 0 && mark.securityType == 7) || (kind > 0 && mark.tilingType == 1)) {
            // Sides of 0.5 to 39.5 keep the number of steps small. Font size and blank can still
            // turn out negative or NaN, so the step width itself stays arbitrary.
            mark.previewPaperRect.size = {rng() % 40 + 0.5, rng() % 40 + 0.5};
            mark.fontInfo.fontSize = 4 + anyFloat(rng, 30);
            mark.strBlank = anyFloat(rng, 20) - 10;
        }
        // The pointer is null before the snapshot and is reset after the stamp drawer, which may
        // leave an allocated buffer in it. Without both steps the comparison below would report
        // the buffer as a changed record.
        mark.tileBuffer = nullptr;
        const _TilingSecurityInfo before = mark;
        auto rec = Context::createRecording();
        switch (kind) {
        case 0:
            drawTilingStampMark(rec.get(), &mark);
            std::free(mark.tileBuffer);
            mark.tileBuffer = nullptr;
            break;
        case 1:
            drawTilingTrustMark(rec.get(), &mark);
            break;
        default:
            drawTilingTrustMarkToPDE(rec.get(), &mark);
            break;
        }
        // The bytes are compared, not the values, since a NaN field would never equal itself. The
        // drawers may not alter the caller's record.
        EXPECT_EQ(std::memcmp(&before, &mark, sizeof mark), 0);
        // Every saved graphics state must be restored, also when a drawer gives up early.
        EXPECT_EQ(rec->savedStateDepth(), 0u);

        // The band's contents are not examined. The three calls only have to return for any size,
        // angle and distance, NaN and infinity included.
        TrustMarkLineBand band{};
        const float w = anyFloat(rng, 300);
        const float h = anyFloat(rng, 300);
        const float angle = anyFloat(rng, 360);
        getCenterPoint(w, h, angle, anyFloat(rng, 60), &band);
        get2LinePointA(w, h, angle, anyFloat(rng, 60), anyFloat(rng, 60), &band);
        get2LinePointB(w, h, angle, anyFloat(rng, 60), anyFloat(rng, 60), &band);
    }
    ::testing::internal::GetCapturedStderr();
}

// The camouflage list and its pixel files lie in a shared data folder; any
// entry and any file length must give 0 or -1 and nothing else.
TEST(MarkDrawersFuzz, CamouflageListsOfAnyShape)
{
    test_support::TempRoot root;
    const std::string folder =
        "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/TintBlockData.bundle/Contents/Resources/";
    std::mt19937 rng(99);
    // Any value can land on any key, so numbers appear as names and texts as sides. 70000 is above
    // the widest side of 32767, the largest 64-bit integer does not fit an int, and one name
    // climbs out of the folder.
    const std::string values[] = {"<integer>3</integer>",
                                  "<integer>-1</integer>",
                                  "<integer>0</integer>",
                                  "<integer>70000</integer>",
                                  "<string>3</string>",
                                  "<real>3.5</real>",
                                  "<integer>9223372036854775807</integer>",
                                  "<true/>",
                                  "<string>a.raw</string>",
                                  "<string>../a.raw</string>",
                                  "<string></string>"};
    const std::string keys[] = {"menuID", "fileName", "width", "height", "compress"};
    // 16 x 16 pixels of 4 bytes, hence the row length of 64. The bitmap serves all rounds without
    // being cleared, because only the return code is checked.
    std::vector<uint8_t> px(16 * 16 * 4);
    auto ctx = Context::createBitmap(px.data(), 16, 16, 64, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    for (int i = 0; i < test_support::scaledRounds(400); ++i) {
        std::string entries;
        for (int e = 0; e < 3; ++e) {
            entries += "<dict>";
            for (const auto& key : keys) {
                // Each key is left out one time in five. An entry gets the integer 3 as its menuID
                // in 4/5 x 1/11, or 4 of 55 cases, which is why each list has three entries and
                // there are many rounds.
                if (rng() % 5 != 0) {
                    entries += "<key>" + key + "</key>" + values[rng() % 11];
                }
            }
            entries += "</dict>";
        }
        root.writeFile(folder + "InfoList.xml",
                       "<plist version=\"1.0\"><dict><key>DataInfo</key><array>" + entries + "</array></dict></plist>");
        // The file has 0 to 39 bytes of one value. An entry of 3 x 3 needs 9, so files that are
        // too short, exact and too long all occur.
        root.writeFile(folder + "a.raw", std::string(rng() % 40, static_cast<char>(rng())));
        const int rc = getCamouflageImage(ctx.get(), 3, static_cast<float>(rng() % 20), anyFloat(rng, 20));
        EXPECT_TRUE(rc == 0 || rc == -1);
    }
}

}  // namespace
