// The manager's decisions, states and band calls through a chain of
// pass-through units.
#include "photo/qwd/manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "photo/qwd/interface_checks.h"
#include "photo_ref/photo_ref.h"
#include "qwd_test_units.h"

namespace {

using namespace photo::qwd;
using qwd_test::makePassThrough;
using qwd_test::settings;

// Resolutions are passed with 16 fraction bits: dpi(300) is 19660800.
constexpr uint32_t dpi(uint32_t d)
{
    return d << 16;
}

_StrBitmapInfo bitmap(int32_t w, int32_t h, int32_t format = QWD_FORMAT_RGB)
{
    return _StrBitmapInfo{w, h, 24, format, 3 * w, {0, 0, 0}};
}

S_PARAM statistics(int32_t levels, int32_t valid = 1)
{
    // The fields not set here stay zero. A level count of 63 is refused and 200 is taken, while
    // valid 0 is taken by a magnifying manager but switches its correction off.
    S_PARAM s{};
    s.valid = valid;
    s.levelCount = levels;
    return s;
}

// A job and one manager whose chains are made of pass-through units.
struct Fixture {
    tagCPhotoJob* job = nullptr;
    tagCPhotoMan* manager = nullptr;
    Fixture(int32_t enhance, int32_t conversion, _QwdInfo q)
    {
        EXPECT_EQ(PhotoCreateJob(enhance, conversion, &q, nullptr, &job, QWD_TEXTURE_DIR), 0u);
        EXPECT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
        // The makers are replaced before PhotoInit runs, since it may build the chain at once;
        // real units would change the pixels that the tests expect to get back as they were.
        for (UnitMaker& m : manager->makers) {
            m.make = makePassThrough;
        }
    }
    ~Fixture()
    {
        EXPECT_EQ(PhotoDestroy(manager), 0u);
        EXPECT_EQ(PhotoDestroyJob(job), 0u);
    }
    struct Init {
        uint32_t result, factor;
        int32_t margins[4];
        uint32_t resolution;
    };
    // The source is a copy, so callers can pass a temporary, while destination is written to and
    // afterwards shows the size the manager settled on.
    Init init(uint32_t kind, _StrBitmapInfo source, _StrBitmapInfo* destination, uint32_t resolution = dpi(300),
              int32_t rop = 1, int32_t limit = 0)
    {
        Init i{};
        // PhotoInit reads the wanted resolution here and writes back the one that fits its output.
        i.resolution = resolution;
        i.result = PhotoInit(manager, kind, &source, destination, &i.resolution, rop, &i.margins[0], &i.margins[1],
                             &i.margins[2], &i.margins[3], &i.factor, 0, limit);
        return i;
    }
};

TEST(QwdManager, InitChecksAndDecisions)
{
    struct Case {
        const char* what;
        int32_t conversion;
        _QwdInfo q;
        uint32_t kind;
        _StrBitmapInfo source, destination;
        uint32_t resolution;
        int32_t rop;
        uint32_t result;
    };
    const _StrBitmapInfo small = bitmap(10, 10);
    // Kind 0 leaves the size alone, so tone -1 and effect -1 leave nothing to do even though the
    // job allows magnification, and the answer is 18. The last row is the accepted call that the
    // others depart from; its 0x10000 means that statistics are still wanted.
    const Case cases[] = {
        {"nothing to do", 1, settings(-1, -1), 0, small, small, dpi(300), 1, 18},
        {"250 dpi", 1, settings(0, -1), 0, small, small, dpi(250), 1, 15},
        {"rop 2", 1, settings(0, -1), 0, small, small, dpi(300), 2, 16},
        {"RGB to BGR", 1, settings(0, -1), 0, small, bitmap(10, 10, QWD_FORMAT_BGR), dpi(300), 1, 17},
        {"BGR source format 3", 1, settings(0, -1), 0, bitmap(10, 10, 3), small, dpi(300), 1, 4},
        {"destination height 0", 1, settings(0, -1), 1, small, bitmap(10, 0), dpi(300), 1, 11},
        {"source height 70000", 1, settings(0, -1), 1, bitmap(10, 70000), small, dpi(300), 1, 11},
        {"kind 3", 1, settings(0, -1), 3, small, small, dpi(300), 1, 11},
        {"tone only", 1, settings(0, -1), 0, small, small, dpi(300), 1, 0x10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(1, c.conversion, c.q);
        _StrBitmapInfo destination = c.destination;
        EXPECT_EQ(f.init(c.kind, c.source, &destination, c.resolution, c.rop).result, c.result);
    }
}

TEST(QwdManager, MagnificationWithoutCorrectionBuildsTheChainAtOnce)
{
    Fixture f(1, 1, settings(-1, -1));
    // 100 dpi at 300 dpi: 30 lines over 90.
    _StrBitmapInfo destination = bitmap(30, 90);
    // Factor 2 turns 30 pixels into 2 * 30 - 1 = 59 in both directions. rowBytes comes back as 0,
    // so the caller has to set the row length of its own buffer before fetching bands.
    const Fixture::Init i = f.init(1, bitmap(30, 30), &destination);
    EXPECT_EQ(i.result, 0u);
    EXPECT_EQ(i.factor, 2u);
    EXPECT_EQ(destination.width, 59);
    EXPECT_EQ(destination.height, 59);
    EXPECT_EQ(destination.rowBytes, 0);
    EXPECT_EQ(f.manager->state, 3);
    EXPECT_EQ((std::array{i.margins[0], i.margins[1], i.margins[2], i.margins[3]}), (std::array{1, 1, 2, 2}));
    // The resolution drops to 59 of the 90 lines: 19660800 / 90 is cut to 218453, and 59 times
    // that is 12888727, about 196.7 dpi. Multiplying first would give 12888746, so the order of
    // the operations matters to this exact check.
    EXPECT_EQ(i.resolution, 59u * (dpi(300) / 90));
    // Without correction there are no statistics to hand out: the call succeeds and leaves the
    // caller's struct as it was.
    S_PARAM untouched = statistics(7);
    EXPECT_EQ(PhotoGetSampNOI(f.manager, &untouched), 0u);
    EXPECT_EQ(untouched.levelCount, 7);
    EXPECT_EQ(f.init(1, bitmap(30, 30), &destination).result, 14u);
}

TEST(QwdManager, ToneOnlyImagesWaitForTheirStatistics)
{
    Fixture f(1, 0, settings(0, -1));
    _StrBitmapInfo destination = bitmap(4, 3);
    const std::vector<uint8_t> image = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                        19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
    std::vector<uint8_t> data = image;
    _StrBitmapInfo band = bitmap(4, 3);
    // The answers follow the manager's progress: 10 before PhotoInit, 19 while the statistics are
    // still to come, and 0 once they are set.
    EXPECT_EQ(PhotoSrcAdd(f.manager, 0, 0, &band, data.data()), 10u);
    EXPECT_EQ(f.init(0, bitmap(4, 3), &destination).result, 0x10000u);
    EXPECT_EQ(f.manager->samplingNeeded, 1);
    EXPECT_EQ(PhotoSrcAdd(f.manager, 0, 0, &band, data.data()), 19u);
    S_PARAM out{};
    EXPECT_EQ(PhotoGetSampNOI(f.manager, &out), 21u);
    S_PARAM stats = statistics(200);
    ASSERT_EQ(PhotoSetSampNOI(f.manager, &stats), 0u);
    EXPECT_EQ(PhotoSetSampNOI(f.manager, &stats), 14u);
    EXPECT_EQ(PhotoGetSampNOI(f.manager, &out), 0u);
    EXPECT_EQ(out.levelCount, 200);
    ASSERT_EQ(PhotoSrcAdd(f.manager, 0, 0, &band, data.data()), 0u);
    // The rectangle arguments of PhotoDestGet are not used.
    std::vector<uint8_t> first(image.size()), second(image.size());
    ASSERT_EQ(PhotoDestGet(f.manager, 0, 0, 4, 3, &band, first.data(), 0, 0), 0u);
    ASSERT_EQ(PhotoDestGet(f.manager, 9, -4, 100, 0, &band, second.data(), 0, 0), 0u);
    EXPECT_EQ(first, image);
    EXPECT_EQ(second, first);
    // The last corner is inclusive, so 0, 0 to 3, 2 covers the whole band of 4 by 3, and the
    // source store is empty afterwards.
    EXPECT_EQ(PhotoSrcRelease(f.manager, 0, 0, 3, 2), 0u);
    EXPECT_EQ(f.manager->source->bandCount(), 0);
    int32_t x0 = 0, y0 = 0, x1 = 3, y1 = 2;
    EXPECT_EQ(PhotoGetSizeInfo(f.manager, 2, &x0, &y0, &x1, &y1), 11u);
    EXPECT_EQ(PhotoGetSizeInfo(f.manager, 1, &x0, &y0, &x1, &y1), 0u);
    EXPECT_EQ((std::array{x0, y0, x1, y1}), (std::array{0, 0, 3, 2}));
}

TEST(QwdManager, UnusableStatisticsEndCorrection)
{
    {
        Fixture f(1, 1, settings(0, -1));
        _StrBitmapInfo destination = bitmap(10, 10);
        ASSERT_EQ(f.init(0, bitmap(10, 10), &destination).result, 0x10000u);
        // With no magnification to fall back on, 63 levels end the work with 20, and bands are
        // refused after that.
        S_PARAM stats = statistics(63);
        EXPECT_EQ(PhotoSetSampNOI(f.manager, &stats), 20u);
        _StrBitmapInfo band = bitmap(10, 10);
        // One byte is enough, as the call has to be refused before it reads a pixel.
        uint8_t byte = 0;
        EXPECT_EQ(PhotoSrcAdd(f.manager, 0, 0, &band, &byte), 19u);
    }
    Fixture f(1, 1, settings(0, -1));
    _StrBitmapInfo destination = bitmap(30, 90);
    // Magnification is wanted here as well, so PhotoInit returns 0 instead of 0x10000. Statistics
    // with valid 0 then switch the correction off, and the manager goes on to state 3 for the
    // magnification alone.
    ASSERT_EQ(f.init(1, bitmap(30, 30), &destination).result, 0u);
    S_PARAM stats = statistics(200, 0);
    EXPECT_EQ(PhotoSetSampNOI(f.manager, &stats), 0u);
    EXPECT_EQ(f.manager->enhance, 0);
    EXPECT_EQ(f.manager->state, 3);
}

// A ramp of many levels, rows of the given width.
std::vector<uint8_t> ramp(int32_t width, int32_t height)
{
    std::vector<uint8_t> data;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // v runs from 3 to 252, so v / 2 + 100 ends at 226 and nothing wraps. The wide range
            // supplies the 64 or more levels that the sampling test asks for.
            const auto v = static_cast<uint8_t>((x * 7 + y * 3) % 250 + 3);
            data.insert(data.end(), {v, static_cast<uint8_t>(v / 2 + 100), static_cast<uint8_t>(v / 2)});
        }
    }
    return data;
}

TEST(QwdManager, OwnSamplingGivesTheStatistics)
{
    const int32_t w = 60, h = 40;
    std::vector<uint8_t> image = ramp(w, h);
    // One band.
    Fixture one(1, 0, settings(0, -1));
    EXPECT_EQ(PhotoDoSamp(one.manager, 0, 0, nullptr, nullptr, 1), 0u);  // before PhotoInit: nothing
    _StrBitmapInfo destination = bitmap(w, h);
    ASSERT_EQ(one.init(0, bitmap(w, h), &destination).result, 0x10000u);
    EXPECT_EQ(PhotoDoSamp(nullptr, 0, 0, nullptr, nullptr, 1), 12u);
    EXPECT_EQ(PhotoDoSamp(one.manager, 0, 0, nullptr, nullptr, 2), 11u);
    _StrBitmapInfo whole = bitmap(w, h);
    // The last argument 1 ends the sampling in the same call that brings the band: the statistics
    // are computed, the sampling data is dropped and the manager moves to state 3, where further
    // sampling gets 14.
    ASSERT_EQ(PhotoDoSamp(one.manager, 0, 0, &whole, image.data(), 1), 0u);
    EXPECT_EQ(one.manager->state, 3);
    EXPECT_EQ(one.manager->sampling, nullptr);
    EXPECT_EQ(PhotoDoSamp(one.manager, 0, 0, &whole, image.data(), 0), 14u);
    S_PARAM expected{};
    ASSERT_EQ(PhotoGetSampNOI(one.manager, &expected), 0u);
    EXPECT_EQ(expected.valid, 1);
    EXPECT_GE(expected.levelCount, 64);

    // Two bands, the second bottom-up in memory, then an empty finishing call.
    Fixture two(1, 0, settings(0, -1));
    ASSERT_EQ(two.init(0, bitmap(w, h), &destination).result, 0x10000u);
    _StrBitmapInfo top = bitmap(w, h / 2);
    ASSERT_EQ(PhotoDoSamp(two.manager, 0, 0, &top, image.data(), 0), 0u);
    EXPECT_EQ(two.manager->state, 1);
    std::vector<uint8_t> lower;
    // Copies rows 39 down to 20, so that the first row in memory is the lowest of the picture.
    // With the QWD_BOTTOM_UP flag the band still describes the lower half of the same image.
    for (int32_t r = h - 1; r >= h / 2; --r) {
        const auto row = image.begin() + r * w * 3;
        lower.insert(lower.end(), row, row + w * 3);
    }
    _StrBitmapInfo bottom = bitmap(w, h / 2, QWD_FORMAT_RGB | QWD_BOTTOM_UP);
    ASSERT_EQ(PhotoDoSamp(two.manager, 0, h / 2, &bottom, lower.data(), 0), 0u);
    ASSERT_EQ(PhotoDoSamp(two.manager, 0, 0, nullptr, nullptr, 1), 0u);
    S_PARAM actual{};
    ASSERT_EQ(PhotoGetSampNOI(two.manager, &actual), 0u);
    // The statistics must not depend on how the image is cut into bands or on the row order in
    // memory. Both structs start zeroed, so fields that are not written compare equal too.
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof actual), 0);
}

TEST(QwdManager, OwnSamplingFailures)
{
    {
        // Too few levels without magnification: 20, and no chain.
        Fixture f(1, 0, settings(0, -1));
        _StrBitmapInfo destination = bitmap(8, 8);
        ASSERT_EQ(f.init(0, bitmap(8, 8), &destination).result, 0x10000u);
        std::vector<uint8_t> grey(8 * 8 * 3, 120);
        _StrBitmapInfo band = bitmap(8, 8);
        band.rowBytes = 23;  // shorter than its pixels
        // A refused band does not end the sampling: once the row length is put right, the next
        // call is taken.
        EXPECT_EQ(PhotoDoSamp(f.manager, 0, 0, &band, grey.data(), 0), 11u);
        band.rowBytes = 24;
        EXPECT_EQ(PhotoDoSamp(f.manager, 0, 0, &band, grey.data(), 1), 20u);
        EXPECT_EQ(f.manager->enhance, 0);
        // In state 2 the sampling is over but nothing can be delivered: correction is off and no
        // magnification was asked for, so bands get 19.
        EXPECT_EQ(f.manager->state, 2);
        EXPECT_EQ(PhotoSrcAdd(f.manager, 0, 0, &band, grey.data()), 19u);
    }
    {
        // Statistics given while sampling end the sampling.
        Fixture f(1, 0, settings(0, -1));
        _StrBitmapInfo destination = bitmap(8, 8);
        ASSERT_EQ(f.init(0, bitmap(8, 8), &destination).result, 0x10000u);
        std::vector<uint8_t> grey(8 * 8 * 3, 120);
        _StrBitmapInfo band = bitmap(8, 8);
        // The last argument 0 leaves the sampling open, so its data is still held when the
        // statistics arrive. PhotoSetSampNOI drops that data and goes on with the given
        // statistics, and the later finishing call gets 14.
        ASSERT_EQ(PhotoDoSamp(f.manager, 0, 0, &band, grey.data(), 0), 0u);
        S_PARAM stats = statistics(200);
        ASSERT_EQ(PhotoSetSampNOI(f.manager, &stats), 0u);
        EXPECT_EQ(f.manager->sampling, nullptr);
        EXPECT_EQ(f.manager->state, 3);
        EXPECT_EQ(PhotoDoSamp(f.manager, 0, 0, &band, grey.data(), 1), 14u);
    }
}

TEST(QwdManager, SoftFocusNeverMagnifies)
{
    Fixture f(1, 1, settings(0, 1, 5, 1));
    _StrBitmapInfo destination = bitmap(30, 90);
    // The same sizes give factor 2 without an effect. With soft focus the factor stays 1, and the
    // destination is set to the source's 30 by 30.
    const Fixture::Init i = f.init(1, bitmap(30, 30), &destination);
    EXPECT_EQ(i.result, 0u);
    EXPECT_EQ(i.factor, 1u);
    EXPECT_EQ((std::array{i.margins[0], i.margins[1], i.margins[2], i.margins[3]}), (std::array{4, 4, 4, 4}));
    EXPECT_EQ(destination.width, 30);
    EXPECT_EQ(destination.height, 30);
}

TEST(QwdManager, HandlesAndPointersAreCheckedFirst)
{
    tagCPhotoMan* none = nullptr;
    EXPECT_EQ(PhotoCreate(nullptr, nullptr, &none), 12u);
    EXPECT_EQ(PhotoDestroy(nullptr), 12u);
    S_PARAM s{};
    EXPECT_EQ(PhotoSetSampNOI(nullptr, &s), 12u);
    EXPECT_EQ(PhotoSrcRelease(nullptr, 0, 0, 1, 1), 12u);
    Fixture f(1, 1, settings(0, -1));
    // The null struct is noticed although PhotoInit has not run, so pointers are checked ahead of
    // the state. The release two lines below has no pointer to refuse and gets the state's answer,
    // 10.
    EXPECT_EQ(PhotoSetSampNOI(f.manager, nullptr), 13u);
    EXPECT_EQ(PhotoGetSampNOI(f.manager, nullptr), 13u);
    EXPECT_EQ(PhotoSrcRelease(f.manager, 0, 0, 1, 1), 10u);
    // Tone -1 means no tone correction, so -2 is the first value below the range. The refused call
    // leaves the caller's handle null.
    _QwdInfo bad = settings(-2, -1);
    EXPECT_EQ(PhotoCreate(f.job, &bad, &none), 11u);
    EXPECT_EQ(none, nullptr);
}

}  // namespace

namespace {

TEST(QwdManager, ToneOnlyManagersCorrectAWholeBitmap)
{
    struct Case {
        const char* name;
        int32_t sourceFormat, destinationFormat;
    };
    for (const Case& c : {Case{"top-down", QWD_FORMAT_RGB, QWD_FORMAT_RGB},
                          Case{"bottom-up destination", QWD_FORMAT_RGB, QWD_FORMAT_RGB | QWD_BOTTOM_UP},
                          Case{"bottom-up XRGB", QWD_FORMAT_XRGB | QWD_BOTTOM_UP, QWD_FORMAT_XRGB}}) {
        SCOPED_TRACE(c.name);
        const int32_t w = 17, h = 9;
        // The low byte of the format names the pixel layout and the bottom-up flag lies outside
        // it, so the mask is needed before comparing.
        const int32_t bytes = (c.sourceFormat & 0xFF) == QWD_FORMAT_XRGB ? 4 : 3;
        Fixture f(1, 1, settings(0, -1));
        // The row lengths differ on purpose of the check, 56 and 54 bytes at three bytes a pixel,
        // so using one bitmap's length for the other would show.
        _StrBitmapInfo source{w, h, 8 * bytes, c.sourceFormat, bytes * w + 5, {0, 0, 0}};
        _StrBitmapInfo destination{w, h, 8 * bytes, c.destinationFormat, bytes * w + 3, {0, 0, 0}};
        ASSERT_EQ(f.init(0, source, &destination).result, 0x10000u);
        std::vector<uint8_t> in(size_t(source.rowBytes * h)), out(size_t(destination.rowBytes * h), 0xEE);
        for (size_t i = 0; i < in.size(); ++i) {
            in[i] = uint8_t(i * 37 % 251);
        }
        EXPECT_EQ(PhotoDoEnhance(f.manager, &source, in.data(), &destination, out.data()), 19u);
        S_PARAM stats = statistics(200);
        stats.minLevel[0] = 30;
        stats.maxLevel[0] = 220;
        stats.deviation = 30;
        ASSERT_EQ(PhotoSetSampNOI(f.manager, &stats), 0u);
        // The fixture's units pass pixels through, yet the output differs from the input, so
        // PhotoDoEnhance does its correction without them.
        ASSERT_EQ(PhotoDoEnhance(f.manager, &source, in.data(), &destination, out.data()), 0u);
        const E_PARAM& e = f.manager->enhancement.e;
        EXPECT_EQ(e.pixelBytes, 3);  // set back to RGB lines
        const bool sourceUp = (c.sourceFormat & QWD_BOTTOM_UP) != 0;
        const bool destinationUp = (c.destinationFormat & QWD_BOTTOM_UP) != 0;
        const int32_t r = bytes == 4 ? 1 : 0;
        size_t changed = 0;
        for (int32_t row = 0; row < h; ++row) {
            // In a bottom-up bitmap the picture's row 0 is the last in memory, here at 8 *
            // rowBytes.
            const uint8_t* from = in.data() + source.rowBytes * (sourceUp ? h - 1 - row : row);
            const uint8_t* to = out.data() + destination.rowBytes * (destinationUp ? h - 1 - row : row);
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = from + x * bytes + r;
                // The reference works from the manager's own parameters. Rows count from 1 in
                // picture order, whichever way memory runs, and the column is a byte offset: pixel
                // 5 of an XRGB row is 20.
                const auto expected = photo_ref::enhanced8(e, false, p[0], p[1], p[2], row + 1, int64_t{x} * bytes);
                const uint8_t* q = to + x * bytes + r;
                ASSERT_EQ((std::array<int32_t, 3>{q[0], q[1], q[2]}), expected) << row << " " << x;
                changed += q[0] != p[0] ? 1 : 0;
                if (bytes == 4) {
                    EXPECT_EQ(to[x * bytes], 0xEE);
                }
            }
        }
        EXPECT_GT(changed, 0u);
        _StrBitmapInfo narrow = source;
        narrow.rowBytes = bytes * w - 1;
        EXPECT_EQ(PhotoDoEnhance(f.manager, &narrow, in.data(), &destination, out.data()), 11u);
        EXPECT_EQ(PhotoDoEnhance(f.manager, &source, nullptr, &destination, out.data()), 13u);
        EXPECT_EQ(PhotoDoEnhance(nullptr, &source, in.data(), &destination, out.data()), 12u);
    }
}

TEST(QwdManager, WholeBitmapsNeedAToneOnlyManager)
{
    Fixture f(1, 1, settings(0, 1));
    _StrBitmapInfo destination = bitmap(10, 10);
    // With an effect PhotoInit returns 0 instead of 0x10000. Such a manager answers PhotoDoEnhance
    // with 23, because correcting a whole bitmap in one call is for tone correction alone.
    ASSERT_EQ(f.init(0, bitmap(10, 10), &destination).result, 0u);
    _StrBitmapInfo source = bitmap(10, 10);
    std::vector<uint8_t> data(300);
    EXPECT_EQ(PhotoDoEnhance(f.manager, &source, data.data(), &destination, data.data()), 23u);
}

}  // namespace

namespace {

TEST(QwdManager, NoiseClassesWidenTheMargins)
{
    struct Case {
        int32_t side, grow;
    };
    // Camera images get noise reduction: class 1 below 500 pixels, 2 below 1000, else 3.
    for (const Case& c : {Case{300, 2}, Case{700, 3}, Case{1200, 10}}) {
        SCOPED_TRACE(c.side);
        Fixture f(1, 0, settings(0, -1, 5, 1));
        _StrBitmapInfo destination = bitmap(c.side, c.side);
        const Fixture::Init i = f.init(0, bitmap(c.side, c.side), &destination);
        // The tone is the same as in the tone-only tests, but noise reduction is added, so the
        // answer is 0 instead of 0x10000 and the margins are no longer zero.
        EXPECT_EQ(i.result, 0u);
        EXPECT_EQ((std::array{i.margins[0], i.margins[1], i.margins[2], i.margins[3]}),
                  (std::array{c.grow, c.grow, c.grow, c.grow}));
    }
}

}  // namespace
