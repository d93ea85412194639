// The information page's texts: which lines and where, the ellipsis at a
// cut tail, the monitor's label by its version, and version texts cut on a
// character boundary.

#include "dialog/preview/preview_texts.h"

#include <gtest/gtest.h>

#include "dialog/preview/preview_pictures.h"
#include "platform/gfx/image.h"

namespace dialog::preview {
namespace {

using Lines = std::vector<std::string>;
constexpr platform::gfx::Size kScene{251, 180};

// Whether any pixel of the rows (top row 0) has light ink.
bool hasLightInk(const Picture& p, int firstRow, int lastRow)
{
    for (int y = std::max(0, firstRow); y <= std::min(p->height() - 1, lastRow); ++y)
        for (int x = 0; x < p->width(); ++x)
            if (p->rgba()[(static_cast<size_t>(y) * p->width() + x) * 4] > 200)
                return true;
    return false;
}

// The rightmost column with dark ink on a white picture; -1 for none.
int rightmostInk(const Picture& p)
{
    int right = -1;
    for (int y = 0; y < p->height(); ++y)
        for (int x = 0; x < p->width(); ++x)
            if (p->rgba()[(static_cast<size_t>(y) * p->width() + x) * 4] < 128)
                right = std::max(right, x);
    return right;
}

TEST(InformationLines, ListTheSetTextsAndMoveUpPastMissingOnes)
{
    InformationTexts t;
    t.printer = "Office";
    t.paperSize = "A4";
    t.copiesTitle = "Copies";
    t.copies = "2";
    t.layoutTitle = "Orientation";
    t.layout = "Portrait";
    EXPECT_EQ(informationLines(t), (Lines{"Office", "A4", "Copies:2", "Portrait"}));
    t.copies.reset();
    EXPECT_EQ(informationLines(t), (Lines{"Office", "A4", "Portrait"}));
    t.layoutTitle.reset();
    EXPECT_EQ(informationLines(t), (Lines{"Office", "A4"}));
}

TEST(InformationText, WithoutCopiesTheLayoutLineTakesTheCopiesPlace)
{
    InformationTexts t;
    t.printer = "Office";
    t.layoutTitle = "Orientation";
    t.layout = "Portrait";
    const Picture p = makeInformationTextPicture(t, kScene, 1);
    ASSERT_NE(p, nullptr);
    // Line k's box spans from 6 + 17k - 14 to 6 + 17k points below the top.
    EXPECT_TRUE(hasLightInk(p, 9, 23));
    EXPECT_TRUE(hasLightInk(p, 26, 40));
    EXPECT_FALSE(hasLightInk(p, 43, 179));
}

TEST(TextLine, ALongLineIsCutAtItsTailWithAnEllipsis)
{
    const std::string name = "A printer whose name is far longer than the box";
    double full = 0, cut = 0;
    const Picture wide = makeScenePicture(400, 30, [&](platform::gfx::Context& ctx) {
        ctx.setFillColor({1, 1, 1, 1});
        ctx.fillRect({{0, 0}, {400, 30}});
        full = drawTextLine(ctx, name, {0, 10}, 11, {0, 0, 0, 1}, std::nullopt);
    });
    const Picture narrow = makeScenePicture(400, 30, [&](platform::gfx::Context& ctx) {
        ctx.setFillColor({1, 1, 1, 1});
        ctx.fillRect({{0, 0}, {400, 30}});
        cut = drawTextLine(ctx, name, {0, 10}, 11, {0, 0, 0, 1}, 80.0);
    });
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_GT(full, 80);
    EXPECT_LE(cut, 80);
    EXPECT_GT(cut, 60);  // as much as fits, not a stub
    EXPECT_LE(rightmostInk(narrow), 81);
    EXPECT_GT(rightmostInk(wide), 100);
}

TEST(VersionLines, TheMonitorIsStmFromVersion4)
{
    VersionTexts t;
    t.vpw = "2.10";
    t.statusMonitorVersion = 4;
    EXPECT_EQ(versionLines(t).at(3), " STM\t: 2.10");
    t.statusMonitorVersion = 3;
    EXPECT_EQ(versionLines(t).at(3), " VPW\t: 2.10");
    EXPECT_EQ(versionLines(t).at(0), " XML\t: ");  // empty texts keep their line
    EXPECT_EQ(versionLines(t).size(), 6u);
}

TEST(VersionLines, APpdVersionIsCutTo31BytesOnACharacterBoundary)
{
    EXPECT_EQ(ppdVersionText("1.0"), "1.0");
    EXPECT_EQ(ppdVersionText(std::string(40, 'v')), std::string(31, 'v'));
    // A two-byte character across byte 31 goes whole.
    EXPECT_EQ(ppdVersionText(std::string(30, 'v') + "\xC3\xA9" + "x"), std::string(30, 'v'));
    EXPECT_EQ(ppdVersionText(std::string(29, 'v') + "\xC3\xA9" + "x"), std::string(29, 'v') + "\xC3\xA9");
}

TEST(VersionPicture, SixLinesOnWhite)
{
    VersionTexts t;
    t.xml = "1.02";
    const Picture p = makeVersionPicture(t, kScene, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rgba()[0], 255);  // white where no text is
    EXPECT_GT(rightmostInk(p), 20);
}

TEST(PhotoPicture, ASampleCoversTheSceneCentred)
{
    // 100 x 50: the left half red, the right half blue.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            rgb.insert(rgb.end(), {uint8_t(x < 50 ? 255 : 0), 0, uint8_t(x < 50 ? 0 : 255)});
    const Picture p = makePhotoPicture(rgb, 100, 50, {200, 300});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->width(), 200);
    // Drawn 600 x 300 from x = -200: the middle falls at x 100.
    auto at = [&](int x, int y) { return &p->rgba()[(static_cast<size_t>(y) * 200 + x) * 4]; };
    EXPECT_EQ(at(90, 150)[0], 255);
    EXPECT_EQ(at(110, 150)[2], 255);
    EXPECT_EQ(at(0, 0)[3], 255);  // opaque to the corners
    EXPECT_EQ(at(199, 299)[3], 255);
}

TEST(PhotoPicture, AnEmptyOrShortSampleShowsNoPhoto)
{
    const std::vector<uint8_t> rgb(3 * 10 * 10, 128);
    EXPECT_NE(makePhotoPicture(rgb, 10, 10, {20, 20}), nullptr);
    EXPECT_EQ(makePhotoPicture(std::span(rgb).first(rgb.size() - 1), 10, 10, {20, 20}), nullptr);
    EXPECT_EQ(makePhotoPicture(rgb, 0, 10, {20, 20}), nullptr);
    EXPECT_EQ(makePhotoPicture(rgb, 10, 0, {20, 20}), nullptr);
    EXPECT_EQ(makePhotoPicture({}, 10, 10, {20, 20}), nullptr);
}

}  // namespace
}  // namespace dialog::preview
