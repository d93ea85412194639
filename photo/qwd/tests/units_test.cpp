// The colour, sharpness, soft-focus and texture units against their line
// functions applied directly to the whole image.
#include "photo/qwd/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "photo/qwd/effects.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/sharpness.h"
#include "qwd_test_units.h"

namespace {

using namespace photo::qwd;

constexpr uint8_t kCanary = 0xEE;
constexpr int32_t kPad = 16;

// An upstream unit serving rows of an image as the source unit does: the
// last pixel at the two columns after the image, the last row again below
// the announced area. Past those, canaries.
struct ImageSource {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> image;
    std::vector<std::vector<uint8_t>> rows;
    std::array<int32_t, 4> area{};
    int32_t row = 0;
    int32_t* deleted = nullptr;

    ImageSource(int32_t w, int32_t h, uint32_t seed) : width(w), height(h), image(size_t(w) * size_t(h) * 3)
    {
        std::mt19937 rng(seed);
        for (uint8_t& b : image) {
            b = uint8_t(rng());
        }
    }
    uint8_t* serve()
    {
        const int32_t y = std::min(row++, area[3]);
        std::vector<uint8_t>& r = rows[size_t(y)];
        r.assign(size_t(width + kPad) * 3, kCanary);
        std::memcpy(r.data(), &image[size_t(y) * size_t(width) * 3], size_t(width) * 3);
        for (int32_t c = width; c < width + 2; ++c) {
            std::memcpy(&r[size_t(c) * 3], &r[size_t(width - 1) * 3], 3);
        }
        return r.data() + size_t(area[0]) * 3;
    }
    static ImageSource* self(void* u) { return static_cast<ImageSource*>(u); }
    UnitLink link()
    {
        rows.resize(size_t(height));
        return UnitLink{this, tagFuncTable{
                                  [](void* u, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
                                      self(u)->area = {x0, y0, x1, y1};
                                      return 0;
                                  },
                                  [](void* u, uint8_t** line, int32_t**) {
                                      self(u)->row = self(u)->area[1];
                                      *line = self(u)->serve();
                                      return 0;
                                  },
                                  [](void* u, uint8_t** line, int32_t**) {
                                      *line = self(u)->serve();
                                      return 0;
                                  },
                                  [](void* u) {
                                      ++*self(u)->deleted;
                                      return 5;
                                  },
                                  [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
                                  [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
                              }};
    }
    // Row y with the last pixel repeated far enough for any filter.
    std::vector<uint8_t> padded(int32_t y) const
    {
        std::vector<uint8_t> r(size_t(width + kPad) * 3);
        std::memcpy(r.data(), &image[size_t(y) * size_t(width) * 3], size_t(width) * 3);
        for (int32_t c = width; c < width + kPad; ++c) {
            std::memcpy(&r[size_t(c) * 3], &r[size_t(width - 1) * 3], 3);
        }
        return r;
    }
};

// A manager holding what the units read: the image, tables with a
// sharpness block, effect settings and, for textures, a job.
struct Manager {
    tagCPhotoMan m;
    M_PARAM amounts{};
    tagCPhotoJob* job = nullptr;

    Manager(int32_t w, int32_t h, int32_t effect = -1, int32_t level = 0)
    {
        m.sourceInfo = _StrBitmapInfo{w, h, 24, QWD_FORMAT_RGB, w * 3, {0, 0, 0}};
        m.bitmap.colorSpace = 1;
        m.bitmap.bitsPerChannel = 8;
        m.bitmap.imageWidth = m.bitmap.areaWidth = w;
        m.bitmap.imageHeight = m.bitmap.areaHeight = h;
        m.bitmap.rowBytes = w * 3;
        amounts.sharpAmount = 4;
        amounts.sharpLimit = 1;
        EXPECT_EQ(photo_create_initEnhance(&m.bitmap, &m.process, &amounts, &m.enhancement.e), 0);
        m.effect = effect;
        m.effectLevel = level;
        if (effect == 2 || effect == 3) {
            _QwdInfo q = qwd_test::settings(1, effect, 5);
            EXPECT_EQ(PhotoCreateJob(1, 0, &q, nullptr, &job, QWD_TEXTURE_DIR), 0u);
            m.job = job;
        }
    }
    ~Manager()
    {
        if (job != nullptr) {
            EXPECT_EQ(PhotoDestroyJob(job), 0u);
        }
    }
    ChainContext context()
    {
        ChainContext c;
        c.sourceInfo = m.sourceInfo;
        c.manager = &m;
        return c;
    }
};

using Maker = uint32_t (*)(const ChainContext&, int32_t, bool, UnitLink*, UnitLink**);

// A unit over an image source; deleting it deletes the source's stand-in.
struct Built {
    UnitLink unit;
    int32_t deleted = 0;
    uint32_t result = 0;
    Built(Manager& manager, ImageSource& source, Maker maker, int32_t lineCount = 1)
    {
        UnitLink* up = nullptr;
        result = maker(manager.context(), lineCount, false, &unit, &up);
        if (result == 0) {
            source.deleted = &deleted;
            *up = source.link();
        }
    }
    ~Built()
    {
        if (unit.unit != nullptr) {
            EXPECT_EQ(unit.functions.Del(unit.unit), 5);
            EXPECT_EQ(deleted, 1);
        }
    }
    // Rows y0..y1, columns x0..x1 of one band.
    std::vector<std::vector<uint8_t>> band(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        const tagFuncTable& f = unit.functions;
        EXPECT_EQ(f.NotifyProcArea(unit.unit, x0, y0, x1, y1), 0);
        std::vector<std::vector<uint8_t>> out;
        for (int32_t y = y0; y <= y1; ++y) {
            uint8_t* line = nullptr;
            EXPECT_EQ(y == y0 ? f.GetStartLine(unit.unit, &line, nullptr) : f.GetNextLine(unit.unit, &line, nullptr),
                      0);
            out.emplace_back(line, line + size_t(x1 - x0 + 1) * 3);
        }
        return out;
    }
};

using Picture = std::vector<std::vector<uint8_t>>;

Picture windowed(const ImageSource& s, int32_t margin,
                 const std::function<void(const uint8_t* const*, uint8_t*, int32_t)>& row)
{
    std::vector<std::vector<uint8_t>> lines;
    for (int32_t y = 0; y < s.height; ++y) {
        lines.push_back(s.padded(y));
    }
    Picture out;
    for (int32_t y = 0; y < s.height; ++y) {
        std::array<const uint8_t*, 9> w{};
        for (int32_t k = 0; k <= 2 * margin; ++k) {
            w[size_t(k)] = lines[size_t(std::clamp(y - margin + k, 0, s.height - 1))].data();
        }
        std::vector<uint8_t> line(size_t(s.width + kPad) * 3);
        row(w.data(), line.data(), y);
        line.resize(size_t(s.width) * 3);
        out.push_back(std::move(line));
    }
    return out;
}

// The whole image through the sharpness filter as one area.
Picture sharpened(const ImageSource& s)
{
    Manager ref(s.width, s.height);
    B_PARAM b = ref.m.bitmap;
    b.pixelFormat = 0;
    b.areaWidth = s.width + 2;
    b.rowBytes = b.areaWidth * 3;
    return windowed(s, 2, [&](const uint8_t* const* w, uint8_t* out, int32_t y) {
        const auto* lines = reinterpret_cast<const void* const*>(w);
        if (y == 0) {
            photo_create_initEnhanceSharpness(&b, &ref.m.enhancement.e, lines);
        }
        photo_create_enhanceSharpness(&b, &ref.m.process, &ref.m.enhancement.e, lines, out);
    });
}

Picture softened(const ImageSource& s, int32_t strength, int32_t divisor)
{
    SOFT_PARAM soft{};
    soft.softStrength = strength;
    EXPECT_EQ(photo_special_filter_SoftFocus_Entry(&soft, divisor, s.width), 0);
    Picture p = windowed(s, 4, [&](const uint8_t* const* w, uint8_t* out, int32_t) {
        const FILTER_POS pos{0, 0, s.width, 9};
        photo_special_filter_SoftFocus(&pos, w, out, &soft);
    });
    photo_special_filter_SoftFocus_Exit(&soft);
    return p;
}

Picture textured(const ImageSource& s, const Resource& file, int16_t kind, int16_t contrast)
{
    TEXTURE_PARAM t{};
    t.sizeKind = kind;
    t.texContrast = contrast;
    t.texPivot = 187;
    t.texOffset = 220;
    t.texSamples = file.bytes.data() + 1078;
    EXPECT_EQ(photo_special_filter_texture_Entry(&t, s.width), 0);
    return windowed(s, 0, [&](const uint8_t* const* w, uint8_t* out, int32_t y) {
        const FILTER_POS pos{0, y, s.width, 1};
        photo_special_filter_texture(&pos, w, out, &t);
    });
}

struct Band {
    int32_t x0, y0, x1, y1;
};

// Fixed bands at the edges the units treat specially, then seeded ones.
std::vector<Band> bands(int32_t w, int32_t h, uint32_t seed)
{
    std::vector<Band> b = {
        {0, 0, w - 1, h - 1}, {0, 1, w - 1, 1},     {1, 0, w - 1, 2},     {w - 1, h - 1, w - 1, h - 1},
        {0, 0, 0, 0},         {2, h - 2, 2, h - 1}, {1, 3, w - 2, h - 3}, {w - 3, 0, w - 1, h - 1}};
    std::mt19937 rng(seed);
    for (int i = 0; i < 12; ++i) {
        int32_t x0 = int32_t(rng() % uint32_t(w)), x1 = int32_t(rng() % uint32_t(w));
        int32_t y0 = int32_t(rng() % uint32_t(h)), y1 = int32_t(rng() % uint32_t(h));
        b.push_back({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    }
    return b;
}

void expectBandsMatch(Built& unit, const Picture& whole, int32_t w, int32_t h, uint32_t seed)
{
    for (const Band& b : bands(w, h, seed)) {
        if (b.x0 < 0 || b.y0 < 0 || b.x1 >= w || b.y1 >= h || b.x1 < b.x0 || b.y1 < b.y0) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "band " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1);
        const Picture got = unit.band(b.x0, b.y0, b.x1, b.y1);
        for (int32_t y = b.y0; y <= b.y1; ++y) {
            const std::vector<uint8_t> want(whole[size_t(y)].begin() + b.x0 * 3,
                                            whole[size_t(y)].begin() + (b.x1 + 1) * 3);
            ASSERT_EQ(got[size_t(y - b.y0)], want) << "row " << y;
        }
    }
}

struct Size {
    int32_t w, h;
};
constexpr Size kSizes[] = {{1, 1}, {1, 6}, {7, 1}, {5, 5}, {23, 17}};

TEST(QwdUnits, SharpnessBandsEqualTheWholeImage)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        ImageSource source(s.w, s.h, 11);
        Manager manager(s.w, s.h);
        Built unit(manager, source, NewCSharp);
        ASSERT_EQ(unit.result, 0u);
        expectBandsMatch(unit, sharpened(source), s.w, s.h, 3);
    }
}

TEST(QwdUnits, SoftFocusLevelsAndBands)
{
    struct Case {
        int32_t level, strength, divisor;
    };
    for (const Case c : {Case{0, 60, 1}, Case{5, 40, 3}, Case{3, 20, 10}}) {
        for (const Size& s : kSizes) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << s.w << " x " << s.h);
            ImageSource source(s.w, s.h, 12);
            Manager manager(s.w, s.h, 1, c.level);
            Built unit(manager, source, NewCSoft);
            ASSERT_EQ(unit.result, 0u);
            expectBandsMatch(unit, softened(source, c.strength, c.divisor), s.w, s.h, 4);
        }
    }
}

TEST(QwdUnits, TextureSlotsByEffectAndFactor)
{
    struct Case {
        int32_t effect;
        uint32_t factor;
        size_t slot;
        int32_t level;
        int16_t contrast;
    };
    for (const Case c : {Case{2, 1, 0, 0, 20}, Case{2, 2, 1, 5, 40}, Case{2, 3, 2, 2, 60}, Case{3, 1, 1, 5, 40},
                         Case{3, 3, 1, 1, 60}}) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << ", factor " << c.factor);
        ImageSource source(23, 17, 13);
        Manager manager(23, 17, c.effect, c.level);
        manager.m.computedFactor = c.factor;
        Built unit(manager, source, NewCTexture);
        ASSERT_EQ(unit.result, 0u);
        const Resource& file = *manager.job->textures[c.slot];
        expectBandsMatch(unit, textured(source, file, c.effect == 2 ? 1 : 0, c.contrast), 23, 17, 5);
    }
}

TEST(QwdUnits, AMissingOrShortTextureIsRefused)
{
    Manager manager(8, 8, 2, 0);
    manager.m.computedFactor = 1;
    manager.job->textures[0]->bytes.resize(1078 + 128 * 127);
    ImageSource source(8, 8, 1);
    Built shortFile(manager, source, NewCTexture);
    EXPECT_EQ(shortFile.result, 22u);
    manager.job->textures[0].reset();
    Built missing(manager, source, NewCTexture);
    EXPECT_EQ(missing.result, 22u);
}

// Full-width bands top to bottom, as the destination pulls them, against the
// enhancement applied to each row with the two copies of the last pixel.
TEST(QwdUnits, ColourRingKeepsItsLinesAndEqualsTheEnhancement)
{
    for (const int32_t lineCount : {1, 5, 9}) {
        SCOPED_TRACE(testing::Message() << "lineCount " << lineCount);
        constexpr int32_t w = 13, h = 29;
        ImageSource source(w, h, 14);
        Manager manager(w, h), ref(w, h);
        B_PARAM b = ref.m.bitmap;
        b.pixelFormat = 0;
        b.areaWidth = b.imageWidth = w + 2;
        b.rowBytes = b.areaWidth * 3;
        Picture whole;
        for (int32_t y = 0; y < h; ++y) {
            b.areaHeight = b.imageHeight = y < 10 ? 10 : 19;
            const std::vector<uint8_t> row = source.padded(y);
            std::vector<uint8_t> out(row.size());
            photo_create_enhance(&b, &ref.m.process, &ref.m.enhancement.e, row.data(), out.data());
            whole.emplace_back(out.begin(), out.begin() + w * 3);
        }
        Built unit(manager, source, NewCColor, lineCount);
        ASSERT_EQ(unit.result, 0u);
        const tagFuncTable& f = unit.unit.functions;
        for (const auto& [y0, y1] : {std::pair{0, 9}, std::pair{10, h - 1}}) {
            ASSERT_EQ(f.NotifyProcArea(unit.unit.unit, 0, y0, w - 1, y1), 0);
            std::vector<uint8_t*> delivered;
            std::vector<int32_t*> lumas;
            for (int32_t y = y0; y <= y1; ++y) {
                uint8_t* line = nullptr;
                int32_t* luma = nullptr;
                (y == y0 ? f.GetStartLine : f.GetNextLine)(unit.unit.unit, &line, &luma);
                delivered.push_back(line);
                lumas.push_back(luma);
                // The latest lineCount lines all stay valid.
                for (int32_t k = std::max(y0, y - lineCount + 1); k <= y; ++k) {
                    ASSERT_EQ(std::vector<uint8_t>(delivered[size_t(k - y0)], delivered[size_t(k - y0)] + w * 3),
                              whole[size_t(k)])
                        << "row " << k << " after " << y;
                }
                std::vector<int32_t> wantLuma(size_t(w + 2) * 3);
                rgb2ycc(&b, &ref.m.enhancement.e, delivered.back(), wantLuma.data());
                ASSERT_EQ(std::vector<int32_t>(luma, luma + w * 3),
                          std::vector<int32_t>(wantLuma.begin(), wantLuma.begin() + w * 3));
            }
            if (lineCount < y1 - y0 + 1) {
                EXPECT_EQ(delivered[size_t(lineCount)], delivered[0]) << "the ring turns";
            }
        }
    }
}

TEST(QwdUnits, SizeInfo)
{
    Manager manager(20, 10);
    manager.m.margins[0] = manager.m.margins[1] = manager.m.margins[2] = manager.m.margins[3] = 3;
    ImageSource source(20, 10, 1);
    Built unit(manager, source, NewCSoft);
    ASSERT_EQ(unit.result, 0u);
    const tagFuncTable& f = unit.unit.functions;
    struct Case {
        std::array<int32_t, 4> in;
        int32_t result;
        std::array<int32_t, 4> out;
    };
    const Case dst[] = {
        {{0, 0, 19, 9}, 0, {4, 4, 15, 5}},    {{-3, -3, 22, 12}, 0, {1, 1, 18, 8}},
        {{-4, 0, 19, 9}, -1, {-4, 0, 19, 9}}, {{0, 0, 19, 13}, -1, {0, 0, 19, 13}},
        {{0, 0, 7, 9}, -1, {0, 0, 7, 9}},     {{0, 0, 8, 8}, 0, {4, 4, 4, 4}},
    };
    for (const Case& c : dst) {
        SCOPED_TRACE(testing::Message() << "dst " << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3]);
        std::array<int32_t, 4> v = c.in;
        EXPECT_EQ(f.GetDstSizeInfo(unit.unit.unit, &v[0], &v[1], &v[2], &v[3]), c.result);
        EXPECT_EQ(v, c.out);
    }
    std::array<int32_t, 4> v{2, 5, 17, 6};
    EXPECT_EQ(f.GetSrcSizeInfo(unit.unit.unit, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v, (std::array<int32_t, 4>{0, 1, 19, 9}));
}

TEST(QwdUnits, AWindowUnitFillsTheRightEdgeIntoItsUpstreamLine)
{
    Manager manager(6, 4);
    ImageSource source(6, 4, 2);
    Built unit(manager, source, NewCSharp);
    ASSERT_EQ(unit.result, 0u);
    unit.band(3, 0, 5, 3);
    // Processing width 3 + 2 + 2 from column 1: column 7 copied into 8 and 9.
    for (const auto& row : source.rows) {
        for (int32_t c = 6; c < 10; ++c) {
            EXPECT_TRUE(std::equal(row.begin() + c * 3, row.begin() + c * 3 + 3, row.begin() + 5 * 3)) << c;
        }
        EXPECT_EQ(row[10 * 3], kCanary);
    }
}

}  // namespace
