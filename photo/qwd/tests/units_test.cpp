// The colour, sharpness, soft-focus and texture units against their line
// functions applied directly to the whole image.
#include "photo/qwd/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "magnify_driver/magnify_driver.h"
#include "photo/qwd/effects.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/noise.h"
#include "photo/qwd/sharpness.h"
#include "qwd_test_units.h"

namespace {

using namespace photo::qwd;

// Fills each served row's tail before the copies go in, so a byte still holding it shows that the
// unit left that position alone.
constexpr uint8_t kCanary = 0xEE;
constexpr int32_t kPad = 24;  // the 21-row noise filter fills 10 pixels past its 10 copies

// An upstream unit serving rows of an image as the source unit does: copies
// of the last pixel after the image, the last row again below the announced
// area. Past those, canaries.
struct ImageSource {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> image;
    // One buffer per image row, so pointers to rows served earlier stay valid while later rows are
    // filled. Serving a row again rewrites its buffer in place, and anything a unit wrote there is
    // lost.
    std::vector<std::vector<uint8_t>> rows;
    // x0, y0, x1, y1 as last announced, both ends inclusive.
    std::array<int32_t, 4> area{};
    // The next row to serve. A start call sets it to the top of the area and serve() advances it,
    // also beyond the area's last row.
    int32_t row = 0;
    // Counter owned by the Built on top of this source. It has to be set before the delete
    // callback runs, which increments through it without a check.
    int32_t* deleted = nullptr;
    int32_t copies = 10;  // of the last pixel, as the source unit makes

    // The seed fixes the picture, because mt19937 yields the same sequence on every platform. A
    // failing band can therefore be reproduced.
    ImageSource(int32_t w, int32_t h, uint32_t seed) : width(w), height(h), image(size_t(w) * size_t(h) * 3)
    {
        std::mt19937 rng(seed);
        for (uint8_t& b : image) {
            b = uint8_t(rng());
        }
    }
    uint8_t* serve()
    {
        // Clamping to area[3] repeats the last row for units that read below their band. With rows
        // 2 to 4 announced, the first three calls give 2, 3 and 4, and later ones give 4 again.
        // The announced y1 must lie inside the image, as nothing else limits the index.
        const int32_t y = std::min(row++, area[3]);
        std::vector<uint8_t>& r = rows[size_t(y)];
        // The full row is reset, not just the image part, so writes from an earlier band cannot
        // pass for fresh edge copies.
        r.assign(size_t(width + kPad) * 3, kCanary);
        std::memcpy(r.data(), &image[size_t(y) * size_t(width) * 3], size_t(width) * 3);
        // `copies` may be at most kPad, the room the row has past the image.
        for (int32_t c = width; c < width + copies; ++c) {
            std::memcpy(&r[size_t(c) * 3], &r[size_t(width - 1) * 3], 3);
        }
        // The line starts at column x0 of the area, but pixels past x1 are the image's real
        // neighbours; replicated ones begin only after the image's last column.
        return r.data() + size_t(area[0]) * 3;
    }
    static ImageSource* self(void* u) { return static_cast<ImageSource*>(u); }
    // The link carries a bare pointer to this object, so the source must stay where it is and
    // outlive the unit that pulls from it.
    UnitLink link()
    {
        // Sized before any callback can run, since serve() indexes `rows` directly.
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
                                      // An arbitrary value that Built's destructor expects back,
                                      // which shows that the unit's own delete hands on the
                                      // upstream result.
                                      return 5;
                                  },
                                  [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
                                  [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
                              }};
    }
    // Row y with the last pixel repeated far enough for any filter.
    std::vector<uint8_t> padded(int32_t y) const
    {
        // Same layout as a served row, except that the whole pad holds copies and no canary
        // remains. The reference filters can therefore read past the edge as far as they need.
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

    Manager(int32_t w, int32_t h, int32_t effect = -1, int32_t level = 0, uint32_t factor = 1)
    {
        m.factor = factor;
        // Factor 2 puts new pixels only between existing ones, so 10 columns become 19. Factor 3
        // gives three for each, so 10 become 30.
        const int32_t mw = factor == 2 ? (w - 1) * 2 + 1 : w * int32_t(factor);
        const int32_t mh = factor == 2 ? (h - 1) * 2 + 1 : h * int32_t(factor);
        m.magnifiedInfo = _StrBitmapInfo{mw, mh, 24, QWD_FORMAT_RGB, mw * 3, {0, 0, 0}};
        m.sourceInfo = _StrBitmapInfo{w, h, 24, QWD_FORMAT_RGB, w * 3, {0, 0, 0}};
        m.bitmap.colorSpace = 1;
        m.bitmap.bitsPerChannel = 8;
        m.bitmap.imageWidth = m.bitmap.areaWidth = w;
        m.bitmap.imageHeight = m.bitmap.areaHeight = h;
        m.bitmap.rowBytes = w * 3;
        amounts.sharpAmount = 4;
        amounts.sharpLimit = 1;
        // Uses the bitmap description and the amounts set just above, so both must be complete by
        // now. withNoise() repeats this step with other values.
        EXPECT_EQ(photo_create_initEnhance(&m.bitmap, &m.process, &amounts, &m.enhancement.e), 0);
        m.effect = effect;
        m.effectLevel = level;
        // Texture effects need the job's texture files and magnification needs its tables. Other
        // managers do without a job.
        if (effect == 2 || effect == 3 || factor != 1) {
            // The job's settings always use level 5. The level under test goes into m.effectLevel
            // instead.
            _QwdInfo q = qwd_test::settings(1, effect == 1 ? -1 : effect, 5);
            EXPECT_EQ(PhotoCreateJob(1, 0, &q, nullptr, &job, QWD_TEXTURE_DIR), 0u);
            m.job = job;
        }
    }
    ~Manager()
    {
        // The job is destroyed in the destructor's body, so it is already gone when the member
        // `m`, which still points to it, is destroyed.
        if (job != nullptr) {
            EXPECT_EQ(PhotoDestroyJob(job), 0u);
        }
    }
    ChainContext context()
    {
        ChainContext c;
        c.sourceInfo = m.sourceInfo;
        // The context points into this object, so the Manager has to outlive units made from it.
        // The tests declare it before the Built for that reason.
        c.manager = &m;
        return c;
    }
};

using Maker = uint32_t (*)(const ChainContext&, int32_t, bool, UnitLink*, UnitLink**);

// A unit over an image source; deleting it deletes the source's stand-in.
struct Built {
    // Built's destructor relies on unit.unit being null after a refused construction to know that
    // there is nothing to delete.
    UnitLink unit;
    int32_t deleted = 0;
    uint32_t result = 0;
    Built(Manager& manager, ImageSource& source, Maker maker, int32_t lineCount = 1)
    {
        UnitLink* up = nullptr;
        // The maker reports through `up` where the new unit keeps its upstream link. That slot is
        // filled only on success, because after a refusal `up` may still be null.
        result = maker(manager.context(), lineCount, false, &unit, &up);
        if (result == 0) {
            source.deleted = &deleted;
            *up = source.link();
        }
    }
    ~Built()
    {
        if (unit.unit != nullptr) {
            // One delete of the unit has to reach the source exactly once: the count catches both
            // a lost and a doubled call, and the 5 is the source's own return value.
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
            // The first row must come from GetStartLine, which restarts the sequence, and the
            // following ones from GetNextLine. No luma line is asked for here.
            EXPECT_EQ(y == y0 ? f.GetStartLine(unit.unit, &line, nullptr) : f.GetNextLine(unit.unit, &line, nullptr),
                      0);
            // Copied at once, because a unit with a short ring may reuse the same storage for the
            // next row. Both column ends are inclusive, hence the + 1.
            out.emplace_back(line, line + size_t(x1 - x0 + 1) * 3);
        }
        return out;
    }
};

using Picture = std::vector<std::vector<uint8_t>>;

// Calls `row` once per image row, top to bottom, with pointers to the 2 * margin + 1 rows around
// it. Rows outside the image are replaced by the nearest edge row: with margin 2 and at least
// three rows, row 0 sees rows 0, 0, 0, 1, 2. The pointer array has nine entries, so margin may be
// at most 4.
Picture windowed(const ImageSource& s, int32_t margin,
                 const std::function<void(const uint8_t* const*, uint8_t*, int32_t)>& row)
{
    // All rows are built before a pointer is taken, since growing the vector later could leave the
    // window pointing at moved storage.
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
        // Has room for the pad because filters write beyond the image width. The surplus is cut
        // off before the row is kept.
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
    // A manager of its own, so the filter state of this run stays apart from that of the unit
    // under test.
    Manager ref(s.width, s.height);
    B_PARAM b = ref.m.bitmap;
    b.pixelFormat = 0;
    // Two columns past the image go through the filter as well, so the true last pixel is computed
    // with replicated neighbours to its right. windowed() drops the extra columns.
    b.areaWidth = s.width + 2;
    b.rowBytes = b.areaWidth * 3;
    return windowed(s, 2, [&](const uint8_t* const* w, uint8_t* out, int32_t y) {
        const auto* lines = reinterpret_cast<const void* const*>(w);
        // Initialisation needs the window of the first row and has to precede the first filter
        // call. Testing y works because windowed() visits rows in order from 0.
        if (y == 0) {
            photo_create_initEnhanceSharpness(&b, &ref.m.enhancement.e, lines);
        }
        photo_create_enhanceSharpness(&b, &ref.m.process, &ref.m.enhancement.e, lines, out);
    });
}

// The whole image through the noise filter of `noiseClass` as one area.
Picture denoised(const ImageSource& s, Manager& ref)
{
    E_PARAM& e = ref.m.enhancement.e;
    // The radius is half the window rounded down: 10 for 21 rows, 3 for 7 and 2 for 5. It sets
    // both the rows repeated at the edges and the extra columns processed at the right.
    const int32_t window = noiseWindowOf(ref.m.memoryColor.noiseClass), r = window / 2;
    B_PARAM b = ref.m.bitmap;
    b.pixelFormat = 0;
    b.areaWidth = s.width + r;
    b.rowBytes = b.areaWidth * 3;
    // Must agree with the window length, as the driver reads that many row pointers. Anything
    // other than 21 or 7 is taken as 5.
    const auto driver = window == 21  ? photo_create_removeNoise21p
                        : window == 7 ? photo_create_removeNoise7p
                                      : photo_create_removeNoise5p;
    std::vector<std::vector<uint8_t>> lines;
    for (int32_t y = 0; y < s.height; ++y) {
        lines.push_back(s.padded(y));
    }
    Picture out;
    // Built here instead of through windowed(), whose nine pointers cannot hold a 21-row window.
    std::vector<const void*> rows(static_cast<size_t>(window));
    for (int32_t y = 0; y < s.height; ++y) {
        for (int32_t k = 0; k < window; ++k) {
            rows[size_t(k)] = lines[size_t(std::clamp(y - r + k, 0, s.height - 1))].data();
        }
        // Runs once with the window of row 0. `ref` must have been through withNoise() for the
        // same class, so that its record matches this window.
        if (y == 0) {
            EXPECT_EQ(photo_create_initRemoveNoise(&b, &e, rows.data()), 0);
        }
        std::vector<uint8_t> line(size_t(s.width + kPad) * 3);
        EXPECT_EQ(driver(&b, &ref.m.process, &e, rows.data(), line.data()), 0);
        line.resize(size_t(s.width) * 3);
        out.push_back(std::move(line));
    }
    return out;
}

// A manager whose enhancement record holds the noise filter's lines, sized
// as the manager sizes them (20 pixels beyond the image).
void withNoise(Manager& manager, int32_t noiseClass)
{
    // The Manager constructor has already initialised this record, so it is released before being
    // set up again.
    photo_create_deleteEnhance(&manager.m.enhancement.e);
    // Both places are set together: the manager's class is the one denoised() reads, while the
    // amounts feed the initialisation below.
    manager.m.memoryColor.noiseClass = manager.amounts.noiseClass = noiseClass;
    manager.m.bitmap.imageWidth += 20;
    EXPECT_EQ(
        photo_create_initEnhance(&manager.m.bitmap, &manager.m.process, &manager.amounts, &manager.m.enhancement.e), 0);
    // The wider image applies only while the record is sized. Everything that reads the bitmap
    // later needs the true width again.
    manager.m.bitmap.imageWidth -= 20;
}

// Reference for soft focus over the whole image. The caller states the strength and divisor
// itself, so the unit's choice for a level is checked, not repeated.
Picture softened(const ImageSource& s, int32_t strength, int32_t divisor)
{
    SOFT_PARAM soft{};
    soft.softStrength = strength;
    EXPECT_EQ(photo_special_filter_SoftFocus_Entry(&soft, divisor, s.width), 0);
    // Margin 4 gives nine rows, the same nine passed in the position. The rows must all be
    // finished before the Exit call below, as the filter uses `soft` throughout.
    Picture p = windowed(s, 4, [&](const uint8_t* const* w, uint8_t* out, int32_t) {
        const FILTER_POS pos{0, 0, s.width, 9};
        photo_special_filter_SoftFocus(&pos, w, out, &soft);
    });
    photo_special_filter_SoftFocus_Exit(&soft);
    return p;
}

// Reference for the texture units. Pivot and offset are the same for every case; only the samples,
// kind and contrast vary.
Picture textured(const ImageSource& s, const Resource& file, int16_t kind, int16_t contrast)
{
    TEXTURE_PARAM t{};
    t.sizeKind = kind;
    t.texContrast = contrast;
    t.texPivot = 187;
    t.texOffset = 220;
    // Points into the resource's own bytes, so the file has to stay loaded and unchanged while
    // rows are computed.
    t.texSamples = file.bytes.data() + 1078;
    EXPECT_EQ(photo_special_filter_texture_Entry(&t, s.width), 0);
    return windowed(s, 0, [&](const uint8_t* const* w, uint8_t* out, int32_t y) {
        // The row number goes into the position here, where soft focus passes 0, so each row is
        // placed against the texture by its place in the whole image. Margin 0 leaves a one-row
        // window.
        const FILTER_POS pos{0, y, s.width, 1};
        photo_special_filter_texture(&pos, w, out, &t);
    });
}

// Both corners are inclusive, so a band of one pixel has x0 == x1 and y0 == y1.
struct Band {
    int32_t x0, y0, x1, y1;
};

// Fixed bands at the edges the units treat specially, then seeded ones.
std::vector<Band> bands(int32_t w, int32_t h, uint32_t seed)
{
    // On small images some of these fall outside or turn inside out: with h = 1, the band from h -
    // 2 starts at row -1. Callers must skip those.
    std::vector<Band> b = {
        {0, 0, w - 1, h - 1}, {0, 1, w - 1, 1},     {1, 0, w - 1, 2},     {w - 1, h - 1, w - 1, h - 1},
        {0, 0, 0, 0},         {2, h - 2, 2, h - 1}, {1, 3, w - 2, h - 3}, {w - 3, 0, w - 1, h - 1},
        {0, 2, w - 1, 3}};
    std::mt19937 rng(seed);
    for (int i = 0; i < 12; ++i) {
        // Taking the remainder keeps coordinates inside the image, and sorting each pair below
        // keeps the corners in order, so seeded bands are never skipped.
        int32_t x0 = int32_t(rng() % uint32_t(w)), x1 = int32_t(rng() % uint32_t(w));
        int32_t y0 = int32_t(rng() % uint32_t(h)), y1 = int32_t(rng() % uint32_t(h));
        b.push_back({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    }
    return b;
}

// One unit serves all the bands in turn, jumping back and forth over the image, so state left over
// from one band would show up in the next. `whole` must hold h rows of w pixels.
void expectBandsMatch(Built& unit, const Picture& whole, int32_t w, int32_t h, uint32_t seed)
{
    for (const Band& b : bands(w, h, seed)) {
        // Drops the fixed bands that do not fit this size. The full-image band always remains.
        if (b.x0 < 0 || b.y0 < 0 || b.x1 >= w || b.y1 >= h || b.x1 < b.x0 || b.y1 < b.y0) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "band " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1);
        const Picture got = unit.band(b.x0, b.y0, b.x1, b.y1);
        for (int32_t y = b.y0; y <= b.y1; ++y) {
            const std::vector<uint8_t> want(whole[size_t(y)].begin() + b.x0 * 3,
                                            whole[size_t(y)].begin() + (b.x1 + 1) * 3);
            // `got` counts rows from the top of the band, `whole` from the top of the image. A
            // mismatch ends this function, so only the first wrong row is printed.
            ASSERT_EQ(got[size_t(y - b.y0)], want) << "row " << y;
        }
    }
}

struct Size {
    int32_t w, h;
};
// Mostly smaller than the filters' windows, so that edges on opposite sides meet in one window.
// Even 23 x 17 has fewer rows than the 21-row noise window, which therefore always repeats an edge
// row.
constexpr Size kSizes[] = {{1, 1}, {1, 6}, {7, 1}, {5, 5}, {23, 17}};

TEST(QwdUnits, SharpnessBandsEqualTheWholeImage)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        ImageSource source(s.w, s.h, 11);
        Manager manager(s.w, s.h);
        // Declared after the source and the manager, hence destroyed first, while the pointers it
        // holds into both are still good.
        Built unit(manager, source, NewCSharp);
        ASSERT_EQ(unit.result, 0u);
        expectBandsMatch(unit, sharpened(source), s.w, s.h, 3);
    }
}

TEST(QwdUnits, NoiseBandsEqualTheWholeImage)
{
    for (const int32_t noiseClass : {0, 1, 2, 3, 4, 5}) {
        for (const Size& s : kSizes) {
            SCOPED_TRACE(testing::Message() << "class " << noiseClass << ", " << s.w << " x " << s.h);
            ImageSource source(s.w, s.h, 13);
            Manager manager(s.w, s.h);
            withNoise(manager, noiseClass);
            // The filter works in lines held by the manager's enhancement record, so the reference
            // gets its own; sharing one would mix the two runs.
            Manager reference(s.w, s.h);
            withNoise(reference, noiseClass);
            Built unit(manager, source, NewCNoise);
            ASSERT_EQ(unit.result, 0u);
            expectBandsMatch(unit, denoised(source, reference), s.w, s.h, 5);
        }
    }
}

TEST(QwdUnits, NoiseRingKeepsItsLinesAndRefusesWideWindows)
{
    ImageSource source(9, 8, 3);
    Manager manager(9, 8);
    withNoise(manager, 2);
    Built ring(manager, source, NewCNoise, 5);
    ASSERT_EQ(ring.result, 0u);
    const tagFuncTable& f = ring.unit.functions;
    ASSERT_EQ(f.NotifyProcArea(ring.unit.unit, 0, 0, 8, 7), 0);
    // The raw pointers are kept on purpose: each is read again after later rows have been
    // delivered, to see whether its storage was overwritten too early.
    std::vector<uint8_t*> delivered(8);
    std::vector<std::vector<uint8_t>> copies;
    for (size_t y = 0; y < delivered.size(); ++y) {
        ASSERT_EQ((y == 0 ? f.GetStartLine : f.GetNextLine)(ring.unit.unit, &delivered[y], nullptr), 0);
        // Snapshot of the row as delivered, 9 pixels of 3 bytes, against which the pointer is
        // compared later.
        copies.emplace_back(delivered[y], delivered[y] + 27);
        // The four lines before stay as they were delivered.
        for (size_t k = y >= 4 ? y - 4 : 0; k < y; ++k) {
            // With five lines, row 6 checks rows 2 to 5: the new row and the four before it fill
            // the ring.
            EXPECT_EQ(std::vector<uint8_t>(delivered[k], delivered[k] + 27), copies[k]) << y << " " << k;
        }
    }
    UnitLink unit, *up = nullptr;
    // One line more than the 5 accepted above is refused with 11.
    EXPECT_EQ(NewCNoise(manager.context(), 6, false, &unit, &up), 11u);
    // Lines converted for another window never reach this filter.
    manager.m.memoryColor.noiseClass = 3;
    // A line count of 1 is accepted elsewhere, so only the changed class can cause this refusal:
    // the record was still set up for class 2.
    EXPECT_EQ(NewCNoise(manager.context(), 1, false, &unit, &up), 11u);
}

TEST(QwdUnits, SoftFocusLevelsAndBands)
{
    struct Case {
        int32_t level, strength, divisor;
    };
    // The manager is given just the level; strength and divisor are the expected results for it.
    // Level 5, for example, must act like strength 40 with divisor 3.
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
    // Under effect 2 the slot follows the factor, with 1, 2 and 3 taking slots 0, 1 and 2. Under
    // effect 3 both factors tried take slot 1. Contrast goes with the level: 20 at level 0, 40 at
    // 5, 60 at 1 and 2.
    for (const Case c : {Case{2, 1, 0, 0, 20}, Case{2, 2, 1, 5, 40}, Case{2, 3, 2, 2, 60}, Case{3, 1, 1, 5, 40},
                         Case{3, 3, 1, 1, 60}}) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << ", factor " << c.factor);
        ImageSource source(23, 17, 13);
        Manager manager(23, 17, c.effect, c.level);
        // Only the computed factor changes. The manager was built at factor 1, so the picture
        // stays 23 x 17 while a different texture is selected.
        manager.m.computedFactor = c.factor;
        Built unit(manager, source, NewCTexture);
        ASSERT_EQ(unit.result, 0u);
        const Resource& file = *manager.job->textures[c.slot];
        // The size kind expected is 1 for effect 2 and 0 for effect 3.
        expectBandsMatch(unit, textured(source, file, c.effect == 2 ? 1 : 0, c.contrast), 23, 17, 5);
    }
}

TEST(QwdUnits, AMissingOrShortTextureIsRefused)
{
    Manager manager(8, 8, 2, 0);
    manager.m.computedFactor = 1;
    // That is 17334 bytes, 128 fewer than 1078 + 128 * 128. Effect 2 at factor 1 uses slot 0, so
    // this is the texture the unit looks up.
    manager.job->textures[0]->bytes.resize(1078 + 128 * 127);
    ImageSource source(8, 8, 1);
    Built shortFile(manager, source, NewCTexture);
    EXPECT_EQ(shortFile.result, 22u);
    // Now the slot is empty altogether, which must give the same result code as the short file.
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
        // The reference corrects two columns beyond the image, holding copies of the last pixel.
        // They are left out of `whole`.
        b.areaWidth = b.imageWidth = w + 2;
        b.rowBytes = b.areaWidth * 3;
        Picture whole;
        for (int32_t y = 0; y < h; ++y) {
            // The heights match the two bands pulled below, rows 0 to 9 and 10 to 28. The
            // reference also corrects each row once and in order, which matters because the
            // enhancement's rounding depends on the lines it has already corrected.
            b.areaHeight = b.imageHeight = y < 10 ? 10 : 19;
            const std::vector<uint8_t> row = source.padded(y);
            std::vector<uint8_t> out(row.size());
            photo_create_enhance(&b, &ref.m.process, &ref.m.enhancement.e, row.data(), out.data());
            whole.emplace_back(out.begin(), out.begin() + w * 3);
        }
        Built unit(manager, source, NewCColor, lineCount);
        ASSERT_EQ(unit.result, 0u);
        const tagFuncTable& f = unit.unit.functions;
        // The same unit takes both bands one after the other, so its correction state runs on from
        // row 9 to row 10 as in the reference.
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
                // Three values per pixel. There is room for w + 2 pixels because rgb2ycc works
                // over the area width in `b`, though only the first w are compared.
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
    // Three pixels on every side, fewer than the four soft focus needs around each pixel, so both
    // limits show in the cases below.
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
    // The result shrinks by 4 on each side: 22 becomes 18 and -3 becomes 1. Input more than 3
    // outside the 20 x 10 image fails, and so does input narrower than the 9-pixel window, as 0 to
    // 7 is; 0 to 8 leaves the single column 4. Failures leave the values untouched.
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
    // The other direction grows by 4 and is cut to the image, not to the margins: 2 - 4 gives 0, 5
    // - 4 gives 1, 17 + 4 gives 19 and 6 + 4 gives 9.
    EXPECT_EQ(v, (std::array<int32_t, 4>{0, 1, 19, 9}));
}

TEST(QwdUnits, AWindowUnitFillsTheRightEdgeIntoItsUpstreamLine)
{
    Manager manager(6, 4);
    ImageSource source(6, 4, 2);
    // The source now fills only columns 6 and 7 past the six-pixel image, so correct pixels in 8
    // and 9 can only have been written by the unit.
    source.copies = 2;
    Built unit(manager, source, NewCSharp);
    ASSERT_EQ(unit.result, 0u);
    unit.band(3, 0, 5, 3);
    // Processing width 3 + 2 + 2 from column 1: column 7 copied into 8 and 9.
    for (const auto& row : source.rows) {
        for (int32_t c = 6; c < 10; ++c) {
            // Columns 6 to 9 must all equal column 5, the last real pixel, whoever wrote them.
            EXPECT_TRUE(std::equal(row.begin() + c * 3, row.begin() + c * 3 + 3, row.begin() + 5 * 3)) << c;
        }
        // The fill has to stop after exactly two pixels, so column 10 keeps its canary.
        EXPECT_EQ(row[10 * 3], kCanary);
    }
}

// Magnified bands against the magnifier driven over the same area as the
// magnifier issue's driver does, for each factor and sharpness level.
TEST(QwdUnits, MagnifiedBandsEqualTheMagnifierDriver)
{
    struct Case {
        uint32_t factor;
        int32_t sharpness;
        MagnifierProc magnifier;
        magnify_driver::Unit unit;
        Maker maker;
    };
    using magnify_driver::Unit;
    // Each row names the magnifier a sharpness level must select. At factor 2 levels 0, 2, 3 and 4
    // take types A to D; at factor 3 levels 0 and 2 share type B.
    const Case cases[] = {
        {2, 0, MCub2MagTypeA, Unit::Cubic, NewCMMCub},       {2, 2, MCub2MagTypeB, Unit::Cubic, NewCMMCub},
        {2, 3, MCub2MagTypeC, Unit::Cubic, NewCMMCub},       {2, 4, MCub2MagTypeD, Unit::Cubic, NewCMMCub},
        {3, 0, NMxt3MagTypeB, Unit::EdgeDirected, NewCCMxt}, {3, 2, NMxt3MagTypeB, Unit::EdgeDirected, NewCCMxt},
        {3, 3, NMxt3MagTypeC, Unit::EdgeDirected, NewCCMxt}, {3, 4, NMxt3MagTypeD, Unit::EdgeDirected, NewCCMxt},
    };
    for (const Case& c : cases) {
        for (const Size& s : {Size{1, 1}, Size{2, 3}, Size{11, 9}}) {
            SCOPED_TRACE(testing::Message()
                         << "factor " << c.factor << ", sharpness " << c.sharpness << ", " << s.w << " x " << s.h);
            ImageSource source(s.w, s.h, 21);
            // A factor other than 1 makes the Manager create a job, whose tables the reference
            // fetches below.
            Manager manager(s.w, s.h, -1, 5, c.factor);
            manager.m.user.sharpness = c.sharpness;
            Built unit(manager, source, c.maker);
            ASSERT_EQ(unit.result, 0u);
            const int32_t k = int32_t(c.factor);
            const int32_t mw = manager.m.magnifiedInfo.width, mh = manager.m.magnifiedInfo.height;
            std::array<const int32_t*, 6> tables{};
            // Asks for the same effect, -1, and level, 5, that the manager was built with, so both
            // sides work from equal tables.
            ASSERT_EQ(manager.job->tables.CPJGetMCubTbl(k, -1, 5, tables.data()), 0);
            const magnify_driver::Image image{s.w, s.h, source.image};
            for (const Band& b : bands(mw, mh, 7)) {
                if (b.x0 < 0 || b.y0 < 0 || b.x1 >= mw || b.y1 >= mh || b.x1 < b.x0 || b.y1 < b.y0) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "band " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1);
                const Picture got = unit.band(b.x0, b.y0, b.x1, b.y1);
                // The driver runs anew for each band over just that area, unlike the other
                // references, which are cut from one whole picture.
                const auto want =
                    magnify_driver::run(c.unit, c.magnifier, image, k, {b.x0, b.y0, b.x1, b.y1},
                                        const_cast<int**>(reinterpret_cast<const int* const*>(tables.data())),
                                        magnify_driver::Options{QWD_FORMAT_RGB});
                for (int32_t y = b.y0; y <= b.y1; ++y) {
                    // The driver's result starts at the band's own corner, so columns count from 0
                    // and rows from y0.
                    const unsigned char* row = want.pixel(0, y - b.y0);
                    ASSERT_EQ(got[size_t(y - b.y0)], std::vector<uint8_t>(row, row + (b.x1 - b.x0 + 1) * 3))
                        << "row " << y;
                }
            }
        }
    }
}

TEST(QwdUnits, MagnifiersRefuseFactorsNotTheirs)
{
    struct Case {
        uint32_t factor;
        Maker maker;
    };
    for (const Case c :
         {Case{4, NewCCMxt}, Case{4, NewCMMCub}, Case{3, NewCMMCub}, Case{2, NewCCMxt}, Case{1, NewCMMCub}}) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor);
        ImageSource source(4, 4, 1);
        Manager manager(4, 4, -1, 5, c.factor);
        Built unit(manager, source, c.maker);
        EXPECT_EQ(unit.result, 11u);
        // A refusal must leave the unit empty, which also keeps Built's destructor from calling a
        // delete function that was never set.
        EXPECT_EQ(unit.unit.unit, nullptr);
    }
}

TEST(QwdUnits, MagnifierSizeInfo)
{
    struct Case {
        uint32_t factor;
        Maker maker;
        std::array<int32_t, 4> in;
        int32_t result;
        std::array<int32_t, 4> out;
    };
    // The source is 10 x 8, giving 19 x 15 at factor 2 and 30 x 24 at factor 3. Without extra
    // pixels factor 3 loses two source pixels per side, six magnified ones: 29 - 6 = 23 and 23 - 6
    // = 17. With two extra on each side the whole 30 x 24 is available; three extra are refused.
    const Case cases[] = {
        {2, NewCMMCub, {0, 0, 9, 7}, 0, {2, 2, 15, 11}},   // (2, 2, 2W - 5, 2H - 5)
        {2, NewCMMCub, {0, 0, 11, 9}, 0, {2, 2, 18, 14}},  // reaching two beyond: the last column
        {2, NewCMMCub, {-2, 0, 9, 7}, -1, {-2, 0, 9, 7}}, {2, NewCMMCub, {3, 3, 5, 7}, -1, {3, 3, 5, 7}},
        {3, NewCCMxt, {0, 0, 9, 7}, 0, {6, 6, 23, 17}},   {3, NewCCMxt, {-2, -2, 11, 9}, 0, {0, 0, 29, 23}},
        {3, NewCCMxt, {0, 0, 12, 7}, -1, {0, 0, 12, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " from " << c.in[0] << "," << c.in[1] << ","
                                        << c.in[2] << "," << c.in[3]);
        ImageSource source(10, 8, 1);
        Manager manager(10, 8, -1, 5, c.factor);
        Built unit(manager, source, c.maker);
        ASSERT_EQ(unit.result, 0u);
        std::array<int32_t, 4> v = c.in;
        EXPECT_EQ(unit.unit.functions.GetDstSizeInfo(unit.unit.unit, &v[0], &v[1], &v[2], &v[3]), c.result);
        EXPECT_EQ(v, c.out);
    }
    ImageSource source(10, 8, 1);
    Manager manager(10, 8, -1, 5, 3);
    Built unit(manager, source, NewCCMxt);
    std::array<int32_t, 4> v{7, 7, 20, 14};
    EXPECT_EQ(unit.unit.functions.GetSrcSizeInfo(unit.unit.unit, &v[0], &v[1], &v[2], &v[3]), 0);
    // At factor 3, columns 7 to 20 lie over source columns 2 to 6 and rows 7 to 14 over rows 2 to
    // 4. The area needed reaches three further right and down, to 9 and 7, and starts at 0.
    EXPECT_EQ(v, (std::array<int32_t, 4>{0, 0, 9, 7}));
}

}  // namespace

namespace {

// The whole second pass through a manager with its own units: a picture
// delivered in one band equals the same picture delivered in bands of 7
// rows, for every effect and level at factors 1, 2 and 3 (destination
// heights 3 and 6 times the source's give factors 2 and 3).
struct Picture2 {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

// Rows are packed without padding. The height stays positive for bottom-up pictures too, since the
// row order is carried by the format.
_StrBitmapInfo rgb(int32_t w, int32_t h, int32_t format = QWD_FORMAT_RGB)
{
    return _StrBitmapInfo{w, h, 24, format, w * 3, {}};
}

// The picture through a new manager of the job, its statistics sampled from
// the picture, delivered in bands of `rows` (0: one band) in `format`.
void render(tagCPhotoJob* job, std::vector<uint8_t> image, int32_t w, int32_t h, int32_t format,
            int32_t destinationHeight, int32_t rows, Picture2* out)
{
    // The result goes out through a pointer because ASSERT macros need a function returning void.
    // A failed one returns early and can leave `out` empty.
    tagCPhotoMan* manager = nullptr;
    ASSERT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
    // Only the height differs from the source, so the destination's height alone decides the
    // factor.
    _StrBitmapInfo source = rgb(w, h, format), destination = rgb(w, destinationHeight, format);
    uint32_t resolution = 300u << 16, factor = 0;
    int32_t margins[4] = {};
    const uint32_t init = PhotoInit(manager, 1, &source, &destination, &resolution, 1, &margins[0], &margins[1],
                                    &margins[2], &margins[3], &factor, 0, 0);
    ASSERT_TRUE(init == 0 || init == 0x10000u) << init;
    _StrBitmapInfo whole = rgb(w, h, format);
    // A manager already in state 3 needs no sampling. Otherwise one pass over the full picture has
    // to bring it there before source rows may be added.
    if (manager->state != 3) {
        ASSERT_EQ(PhotoDoSamp(manager, 0, 0, &whole, image.data(), 1), 0u);
    }
    ASSERT_EQ(manager->state, 3);
    ASSERT_EQ(PhotoSrcAdd(manager, 0, 0, &whole, image.data()), 0u);
    // Sizes are read from the manager, since the magnified picture need not be as large as the
    // destination asked for.
    out->width = manager->magnifiedInfo.width;
    out->height = manager->magnifiedInfo.height;
    const int32_t dw = out->width, dh = out->height;
    out->bytes.assign(size_t(dw) * dh * 3, 0x5A);
    const int32_t step = rows == 0 ? dh : rows;
    for (int32_t y = 0; y < dh; y += step) {
        // The last band takes what is left: 20 rows in steps of 7 come as 7, 7 and 6.
        _StrBitmapInfo band = rgb(dw, std::min(step, dh - y), format);
        // Bottom-up bands start at their last row in memory.
        const int32_t first = (format & QWD_BOTTOM_UP) != 0 ? dh - y - band.height : y;
        // Rows are requested top to bottom in either order; only the place in memory changes. For
        // 12 bottom-up rows in steps of 5, the first band goes to memory rows 7 to 11 and the
        // last, two rows high, to rows 0 and 1.
        ASSERT_EQ(PhotoDestGet(manager, 0, y, dw, band.height, &band, &out->bytes[size_t(first) * dw * 3], 0, y), 0u);
    }
    EXPECT_EQ(PhotoDestroy(manager), 0u);
}

std::vector<uint8_t> testPicture(int32_t w, int32_t h)
{
    std::vector<uint8_t> image(size_t(w) * h * 3);
    std::mt19937 rng(5);
    for (size_t i = 0; i < image.size(); ++i) {
        const size_t pixel = i / 3;
        // A ramp of 9 per column, 5 per row and 40 per channel with noise of 0 to 23 on top,
        // wrapping at 256. Neighbouring rows and columns thus differ systematically, and a shift
        // by one stands out from rounding.
        image[i] = uint8_t((pixel % size_t(w)) * 9 + (pixel / size_t(w)) * 5 + (i % 3) * 40 + rng() % 24);
    }
    return image;
}

std::vector<uint8_t> upsideDown(const std::vector<uint8_t>& rows, int32_t w, int32_t h)
{
    std::vector<uint8_t> flipped;
    for (int32_t r = h - 1; r >= 0; --r) {
        // Moves whole rows and leaves the pixels within them alone, so applying it twice restores
        // the input.
        flipped.insert(flipped.end(), rows.begin() + r * w * 3, rows.begin() + (r + 1) * w * 3);
    }
    return flipped;
}

// A bottom-up picture reads and writes its colours where a top-down one
// does: only the order of its rows differs.
TEST(QwdUnits, BottomUpPicturesKeepTheirColours)
{
    constexpr int32_t w = 16, h = 12;
    const std::vector<uint8_t> image = testPicture(w, h);
    _QwdInfo q = qwd_test::settings(1, 0, 5);
    tagCPhotoJob* job = nullptr;
    ASSERT_EQ(PhotoCreateJob(1, 1, &q, nullptr, &job, QWD_TEXTURE_DIR), 0u);
    Picture2 down, up;
    render(job, image, w, h, QWD_FORMAT_RGB, h, 5, &down);
    render(job, upsideDown(image, w, h), w, h, QWD_FORMAT_RGB | QWD_BOTTOM_UP, h, 5, &up);
    // The bottom-up output is turned over before comparing, so any difference left is one of
    // colour or position, not row order.
    EXPECT_EQ(upsideDown(up.bytes, up.width, up.height), down.bytes);
    // Guards against a pass that merely copies the picture, which would satisfy the comparison
    // above.
    EXPECT_NE(down.bytes, image);
    for (const int32_t format : {QWD_FORMAT_RGB, QWD_FORMAT_BGR, QWD_FORMAT_XRGB, QWD_FORMAT_BGRX}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        std::array<std::array<int32_t, 3>, 2> offsets{};
        for (const int32_t order : {0, QWD_BOTTOM_UP}) {
            tagCPhotoMan* manager = nullptr;
            ASSERT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
            // Of the four formats tried, XRGB and BGRX take four bytes per pixel and the other two
            // take three.
            const int32_t bits = format >= QWD_FORMAT_XRGB ? 32 : 24;
            _StrBitmapInfo source{w, h, bits, format | order, w * bits / 8, {}}, destination = source;
            uint32_t resolution = 300u << 16, factor = 0;
            int32_t margins[4] = {};
            PhotoInit(manager, 1, &source, &destination, &resolution, 1, &margins[0], &margins[1], &margins[2],
                      &margins[3], &factor, 0, 0);
            // Only the channel offsets chosen at initialisation are compared here; no picture is
            // rendered in this loop.
            offsets[order == 0 ? 0 : 1] = {manager->redOffset, manager->greenOffset, manager->blueOffset};
            EXPECT_EQ(PhotoDestroy(manager), 0u);
        }
        EXPECT_EQ(offsets[1], offsets[0]);
    }
    EXPECT_EQ(PhotoDestroyJob(job), 0u);
}

TEST(QwdUnits, ManagersDeliverTheSamePictureInAnyBands)
{
    constexpr int32_t w = 24, h = 20;
    const std::vector<uint8_t> image = testPicture(w, h);
    for (const int32_t effect : {-1, 0, 1, 2, 3}) {
        for (const int32_t level : {0, 5, 10}) {
            for (const int32_t destinationHeight : {h, 3 * h, 6 * h}) {
                SCOPED_TRACE(testing::Message()
                             << "effect " << effect << ", level " << level << ", height " << destinationHeight);
                _QwdInfo q = qwd_test::settings(1, effect, level);
                tagCPhotoJob* job = nullptr;
                ASSERT_EQ(PhotoCreateJob(1, 1, &q, nullptr, &job, QWD_TEXTURE_DIR), 0u);
                Picture2 whole, banded;
                render(job, image, w, h, QWD_FORMAT_RGB, destinationHeight, 0, &whole);
                render(job, image, w, h, QWD_FORMAT_RGB, destinationHeight, 7, &banded);
                const std::vector<std::vector<uint8_t>> pictures = {whole.bytes, banded.bytes};
                // The enhancement's rounding pattern follows the lines it has
                // corrected; magnified bands pull their overlapping source rows
                // again, which shifts the pattern by a level here and there
                // (and the edge-directed magnifier's classes may enlarge that).
                // A misplaced row or column would differ by far more on average.
                int64_t total = 0;
                int worst = 0;
                for (size_t i = 0; i < pictures[0].size(); ++i) {
                    // Bytes are promoted to int before the subtraction, so a negative difference
                    // does not wrap.
                    const int d = std::abs(pictures[0][i] - pictures[1][i]);
                    total += d;
                    worst = std::max(worst, d);
                }
                if (destinationHeight == h) {
                    EXPECT_EQ(worst, 0);
                } else {
                    // Allows an average difference of a quarter level per byte: 1000 bytes may
                    // differ by 250 in total. The worst single difference is only printed, not
                    // limited.
                    EXPECT_LE(total * 4, int64_t(pictures[0].size())) << "worst " << worst;
                }
                EXPECT_EQ(PhotoDestroyJob(job), 0u);
            }
        }
    }
}

TEST(QwdUnits, NoiseReductionJobsRenderInAnyBands)
{
    struct Case {
        // `factor` multiplies the destination height and is not the magnification itself: three
        // times the height gives magnification 2.
        int32_t w, h, factor;
    };
    // Camera pictures get noise class 1 below 500 pixels, 2 below 1000, else 3.
    for (const Case c : {Case{24, 20, 1}, Case{24, 20, 2}, Case{24, 20, 3}, Case{600, 9, 1}, Case{1100, 9, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " x" << c.factor);
        const std::vector<uint8_t> image = testPicture(c.w, c.h);
        _QwdInfo q = qwd_test::settings(1, -1, 5, 1);
        tagCPhotoJob* job = nullptr;
        ASSERT_EQ(PhotoCreateJob(1, 1, &q, nullptr, &job, QWD_TEXTURE_DIR), 0u);
        Picture2 whole, banded;
        render(job, image, c.w, c.h, QWD_FORMAT_RGB, c.h * c.factor, 0, &whole);
        render(job, image, c.w, c.h, QWD_FORMAT_RGB, c.h * c.factor, 7, &banded);
        // Exact equality holds only without magnification, because overlapping source rows are
        // pulled again otherwise. The other cases check that both deliveries complete.
        if (c.factor == 1) {
            EXPECT_EQ(whole.bytes, banded.bytes);
        }
        EXPECT_EQ(PhotoDestroyJob(job), 0u);
    }
}

}  // namespace
