// The sharpness filter against its rules and its per-pixel reference.
#include "photo/qwd/sharpness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "enhance_fixture.h"
#include "photo_ref/photo_ref.h"

namespace {

using namespace photo::qwd;
using qwd_test::Enhancement;
using Picture = photo_ref::Picture<int32_t>;

// Positions of red, green and blue inside a pixel, and the samples per pixel. In a four-sample
// layout the positions 0 to 3 add up to 6, so the unused one is 6 - r - g - b.
struct Layout {
    int32_t r, g, b, samples;
};
// Indexed by the record's pixelFormat: formats 0 and 1 have three samples, 2 to 4 have four. The
// unused sample comes first in formats 2 and 4 and last in format 3.
constexpr std::array<Layout, 5> kLayouts = {{{0, 1, 2, 3}, {2, 1, 0, 3}, {1, 2, 3, 4}, {2, 1, 0, 4}, {3, 2, 1, 4}}};

// A picture's rows laid out in a pixel format, 8- or 16-bit samples; the
// unused samples hold a marker.
template <typename Sample>
std::vector<std::vector<Sample>> linesOf(const Picture& picture, const Layout& l)
{
    std::vector<std::vector<Sample>> lines;
    for (int32_t y = 0; y < picture.height; ++y) {
        // The marker 77 differs from the 99 that filterPicture fills its output with, so an unused
        // sample copied from the source would show up there.
        std::vector<Sample> line(size_t(picture.width * l.samples), Sample(77));
        for (int32_t x = 0; x < picture.width; ++x) {
            const int32_t* p = picture.at(x, y);
            line[size_t(x * l.samples + l.r)] = Sample(p[0]);
            line[size_t(x * l.samples + l.g)] = Sample(p[1]);
            line[size_t(x * l.samples + l.b)] = Sample(p[2]);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

using Filter = int32_t (*)(const B_PARAM*, const P_PARAM*, E_PARAM*, const void* const*, void*);

// Every output row of the picture through a built record, R, G, B per pixel.
template <typename Sample>
std::vector<std::vector<int32_t>> filterPicture(Enhancement& x, const Picture& picture, Filter filter)
{
    const Layout& l = kLayouts[size_t(x.b.pixelFormat)];
    const auto lines = linesOf<Sample>(picture, l);
    // Taken from the picture and not from the record's width, which may be smaller: 40 pixels of
    // three 8-bit samples give 120 bytes.
    x.b.rowBytes = picture.width * l.samples * int32_t{sizeof(Sample)};
    // The five source rows centred on y, with the picture's edge rows repeated: y = 0 gives rows
    // 0, 0, 0, 1, 2. The pointers lead into lines, which must outlive every filter call.
    const auto window = [&](int32_t y) {
        std::array<const void*, 5> w{};
        for (int32_t k = 0; k < 5; ++k) {
            w[size_t(k)] = lines[size_t(std::clamp(y - 2 + k, 0, picture.height - 1))].data();
        }
        return w;
    };
    // Runs once for each picture, before its first row and with that row's window, so one record
    // can filter several pictures in turn.
    EXPECT_EQ(photo_create_initEnhanceSharpness(&x.b, &x.e, window(0).data()), 0);
    std::vector<std::vector<int32_t>> rows;
    for (int32_t y = 0; y < picture.height; ++y) {
        // The fill of 99 makes samples the filter never wrote recognisable.
        std::vector<Sample> out(lines[0].size(), Sample(99));
        EXPECT_EQ(filter(&x.b, &x.p, &x.e, window(y).data(), out.data()), 0);
        std::vector<int32_t> row;
        for (int32_t i = 0; i < picture.width; ++i) {
            row.push_back(out[size_t(i * l.samples + l.r)]);
            row.push_back(out[size_t(i * l.samples + l.g)]);
            row.push_back(out[size_t(i * l.samples + l.b)]);
            if (l.samples == 4) {
                // The filter must leave the unused sample alone. In format 2 its position is 6 - 1
                // - 2 - 3 = 0.
                EXPECT_EQ(out[size_t(i * 4 + 6 - l.r - l.g - l.b)], Sample(99));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Picture flat(int32_t w, int32_t h, std::array<int32_t, 3> rgb)
{
    Picture p{w, h, {}};
    for (int32_t i = 0; i < w * h; ++i) {
        p.samples.insert(p.samples.end(), rgb.begin(), rgb.end());
    }
    return p;
}

// A grey picture whose left w / 2 columns hold one level and the rest the other. With w = 12 the
// edge lies between columns 5 and 6, which the tests look at.
Picture verticalStep(int32_t w, int32_t h, int32_t left, int32_t right)
{
    Picture p{w, h, {}};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t v = x < w / 2 ? left : right;
            p.samples.insert(p.samples.end(), {v, v, v});
        }
    }
    return p;
}

// A record for a sharpness level and threshold.
struct Sharpening : Enhancement {
    Sharpening(int32_t width, int32_t amount, int32_t limit, int32_t format = 0, int32_t bits = 8)
        : Enhancement(width, format, bits)
    {
        // Both values must be in place before build(), which makes the record from them.
        m.sharpAmount = amount;
        m.sharpLimit = limit;
        EXPECT_EQ(build(), 0);
    }
};

TEST(QwdSharpness, EdgeCases)
{
    {
        SCOPED_TRACE("a flat colour keeps red and blue, green within 3");
        Sharpening x(9, 4, 1);
        for (auto rgb : {std::array<int32_t, 3>{200, 40, 90}, std::array<int32_t, 3>{10, 250, 3}}) {
            for (const auto& row : filterPicture<uint8_t>(x, flat(9, 6, rgb), photo_create_enhanceSharpness)) {
                for (size_t i = 0; i < row.size(); i += 3) {
                    EXPECT_EQ(row[i], rgb[0]);
                    EXPECT_NEAR(row[i + 1], rgb[1], 3);
                    EXPECT_EQ(row[i + 2], rgb[2]);
                }
            }
        }
        const auto grey = filterPicture<uint8_t>(x, flat(9, 6, {120, 120, 120}), photo_create_enhanceSharpness);
        // Nine pixels of three samples make the 27 values. Unlike the colours above, grey gets no
        // tolerance in green.
        EXPECT_EQ(grey[3], std::vector<int32_t>(27, 120));
    }
    {
        SCOPED_TRACE("a step overshoots on both sides");
        Sharpening x(12, 4, 1);
        const auto rows = filterPicture<uint8_t>(x, verticalStep(12, 6, 50, 200), photo_create_enhanceSharpness);
        // The index is 3 * column, the red sample: column 5 is the last dark pixel and column 6
        // the first light one.
        EXPECT_LT(rows[3][3 * 5], 50);
        EXPECT_GT(rows[3][3 * 6], 200);
        EXPECT_EQ(rows[3][0], 50);  // far from the step
    }
    {
        SCOPED_TRACE("a full-range step stays");
        Sharpening x(12, 4, 1);
        const auto rows = filterPicture<uint8_t>(x, verticalStep(12, 6, 0, 255), photo_create_enhanceSharpness);
        // 0 and 255 are the ends of the 8-bit range, so the overshoot has no room; a result that
        // wrapped around would fail here.
        EXPECT_EQ(rows[2][3 * 5], 0);
        EXPECT_EQ(rows[2][3 * 6], 255);
    }
    {
        SCOPED_TRACE("a negative level softens");
        Sharpening x(12, -4, 1);
        const auto rows = filterPicture<uint8_t>(x, verticalStep(12, 6, 50, 200), photo_create_enhanceSharpness);
        EXPECT_GT(rows[3][3 * 5], 50);
        EXPECT_LT(rows[3][3 * 6], 200);
    }
    {
        SCOPED_TRACE("no sharpness block copies the centre line");
        // Level 0 builds no sharpness block, yet initialising and filtering must still return 0.
        // Format 2 also shows that the copy leaves the unused sample alone.
        Sharpening x(12, 0, 1, 2);
        EXPECT_EQ(x.e.sharpLineHandle, nullptr);
        const Picture step = verticalStep(12, 5, 50, 200);
        const auto rows = filterPicture<uint8_t>(x, step, photo_create_enhanceSharpness);
        EXPECT_EQ(rows[2], std::vector<int32_t>(step.at(0, 2), step.at(0, 2) + 36));
    }
}

TEST(QwdSharpness, NegativeLevelsBuildASteppedGaussian)
{
    Sharpening x(4, -10, 0);
    const Picture p = flat(4, 1, {1, 2, 3});
    filterPicture<uint8_t>(x, p, photo_create_enhanceSharpness);
    // If the kernel is symmetric, the weights below account for 256 + 4 * 256 + 4 * 94 + 8 * 34 +
    // 4 * 4 = 1944; the remaining 136 is 34 for each of the four cells like [0][2].
    EXPECT_EQ(x.e.gaussSum, 2080);
    EXPECT_EQ(x.e.gaussKernel[2][2], 256);
    EXPECT_EQ(x.e.gaussKernel[1][2], 256);
    EXPECT_EQ(x.e.gaussKernel[1][1], 94);
    EXPECT_EQ(x.e.gaussKernel[0][1], 34);
    EXPECT_EQ(x.e.gaussKernel[0][0], 4);
}

TEST(QwdSharpness, ANullDestinationIsRefused)
{
    Sharpening x(4, 2, 0);
    const std::vector<uint8_t> line(12);
    const void* lines[5] = {line.data(), line.data(), line.data(), line.data(), line.data()};
    // Set by hand because filterPicture is not used here: 4 pixels of 3 bytes. The source lines
    // are valid, so the destination is the only thing to refuse.
    x.b.rowBytes = 12;
    EXPECT_EQ(photo_create_enhanceSharpness(&x.b, &x.p, &x.e, lines, nullptr), kSharpnessNoDestination);
}

TEST(QwdSharpness, LinesWiderThanTheWindowStayInside)
{
    // The record is built for 3 pixels while the rows have 40. The source holds 90 in the last
    // column, so a 99 there can only be the untouched fill.
    Sharpening x(3, 4, 0);
    const Picture p = verticalStep(40, 5, 10, 90);
    const auto rows = filterPicture<uint8_t>(x, p, photo_create_enhanceSharpness);
    // Only what the window holds (3 + 20 would be the chain's slack) is filtered.
    EXPECT_EQ(rows[2][3 * 39], 99);
}

// Random pictures with edges and flat parts.
Picture randomPicture(std::mt19937& rng, int32_t w, int32_t h, int32_t top)
{
    Picture p{w, h, {}};
    std::uniform_int_distribution<int32_t> level(0, top);
    // Columns from flatFrom on share one grey level, the others are random in each sample. 0 makes
    // the whole picture flat and w leaves no flat part.
    const int32_t flatFrom = std::uniform_int_distribution<int32_t>(0, w)(rng);
    const int32_t base = level(rng);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int k = 0; k < 3; ++k) {
                p.samples.push_back(x >= flatFrom ? base : level(rng));
            }
        }
    }
    return p;
}

TEST(QwdSharpness, EveryFormEqualsTheReference)
{
    // wide selects 16-bit samples, for the record as well as the rows; smooth restricts the form
    // to negative levels.
    struct Form {
        const char* name;
        Filter filter;
        bool wide, smooth;
        int32_t images;  // fewer for the forms nothing calls
    };
    const Form forms[] = {
        {"sharpness", photo_create_enhanceSharpness, false, false, 100},
        {"sharpness 16", photo_create_enhanceSharpness16, true, false, 30},
        {"smoothing", photo_create_enhanceSharpnessSmt, false, true, 30},
        {"smoothing 16", photo_create_enhanceSharpnessSmt16, true, true, 30},
    };
    // One generator serves all forms in turn, so changing a form's image count or the order of the
    // draws changes the pictures of everything after it.
    std::mt19937 rng(122);
    for (const Form& form : forms) {
        for (int32_t image = 0; image < form.images; ++image) {
            // Every size up to 4 x 4 first, then random ones, one in ten up to 257 x 67.
            const bool large = image % 10 == 9;
            // The first 16 images count through the small sizes: image 6 is 6 % 4 + 1 = 3 wide and
            // 6 / 4 + 1 = 2 high. The first large one is therefore image 19, not 9.
            const int32_t w =
                image < 16 ? image % 4 + 1 : std::uniform_int_distribution<int32_t>(1, large ? 257 : 40)(rng);
            const int32_t h =
                image < 16 ? image / 4 + 1 : std::uniform_int_distribution<int32_t>(1, large ? 67 : 20)(rng);
            const int32_t format = image % 5;
            int32_t amount = std::uniform_int_distribution<int32_t>(-10, 10)(rng);
            // Level 0 would only test the copy, so it becomes 3, or -3 for smoothing. Smoothing
            // turns 7 into -7; the sharpness forms keep both signs.
            amount = amount == 0 ? (form.smooth ? -3 : 3) : form.smooth ? -std::abs(amount) : amount;
            const int32_t limit = std::uniform_int_distribution<int32_t>(0, 30)(rng);
            SCOPED_TRACE(testing::Message() << form.name << " image " << image << " " << w << "x" << h << " format "
                                            << format << " level " << amount << " limit " << limit);
            Sharpening x(w, amount, limit, format, form.wide ? 16 : 8);
            const Picture p = randomPicture(rng, w, h, form.wide ? 65535 : 255);
            const auto rows =
                form.wide ? filterPicture<uint16_t>(x, p, form.filter) : filterPicture<uint8_t>(x, p, form.filter);
            for (int32_t y = 0; y < h; ++y) {
                // The reference works from the same built record, so this compares the filtering
                // and not the building of the kernel. The assertion ends the test at the first
                // differing row.
                ASSERT_EQ(rows[size_t(y)], photo_ref::sharpenedRow(x.e, p, form.wide, form.smooth, y)) << "row " << y;
            }
        }
    }
}

}  // namespace
