#pragma once
// A stream job with an image on its device, the encoders' calls on it, and
// its bands written, replayed and held to the per-pixel rule.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "render/core/device.h"
#include "render/core/image_walk.h"
#include "render/pcode/encoders.h"
#include "stream_fixture.h"
#include "test_support/image_oracle.h"
#include "test_support/pcode_replay.h"

namespace render::pcode::encode::testing {

using render::pcode::testing::Page;
using render::pcode::testing::StreamJob;

// Writes every band of the job; its records by the checker's listing.
inline std::vector<test_support::PcodeRecord> writtenRecords(StreamJob& job)
{
    for (int32_t band = 0; band < job.dev.bandCount; ++band) {
        EXPECT_EQ(job.endBand(static_cast<uint16_t>(band)), kOK);
    }
    return test_support::replayRecords(job.capture, job.dev.pageMode, job.dev.pageSpace == kPageSpaceGray);
}

// The job's Image records (82) after writing every band.
inline std::vector<test_support::PcodeRecord> imageRecords(StreamJob& job)
{
    std::vector<test_support::PcodeRecord> out;
    for (test_support::PcodeRecord& r : writtenRecords(job)) {
        if (r.opcode == 0x82) {
            out.push_back(std::move(r));
        }
    }
    return out;
}

// A seeded image of depth's packed rows.
struct TestImage {
    std::vector<uint8_t> bytes;
    vora::VORAImage image{};

    TestImage(int32_t w, int32_t h, int32_t rowBytes, uint8_t depth, uint32_t seed)
        : bytes(static_cast<size_t>(rowBytes) * static_cast<size_t>(h))
    {
        std::mt19937 rng(seed);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(rng());
        }
        image = vora::VORAImage{bytes.data(), w, h, rowBytes, depth};
    }
};

// The matrices of the replay tables: device to image.
struct NamedMatrix {
    const char* name;
    GDMatrix m;
};

inline GDMatrix turned(double degrees, double scale, int32_t tx, int32_t ty)
{
    const double r = degrees * 3.14159265358979 / 180;
    const auto fixed = [](double v) { return static_cast<int32_t>(std::trunc(v * 65536)); };
    return {fixed(std::cos(r) / scale),
            fixed(-std::sin(r) / scale),
            fixed(std::sin(r) / scale),
            fixed(std::cos(r) / scale),
            tx,
            ty};
}

inline std::vector<NamedMatrix> replayMatrices()
{
    return {
        {"unit", {65536, 0, 0, 65536, -5 * 16, -3 * 16}},      {"enlarged", {65536 / 3, 0, 0, 65536 / 5, -7, 9}},
        {"shrunk", {150000, 0, 0, 140000, 40, -40}},           {"30 degrees", turned(30, 1.3, 6 * 16, -20 * 16)},
        {"flipped", {-65536, 0, 0, -70000, 30 * 16, 20 * 16}}, {"quarter", {0, 65536, -65536, 0, 20 * 16, -2 * 16}},
    };
}

// A record's pixel as the replay holds it: its bytes, the first the highest.
using PixelValue = std::function<int64_t(const vora::VORAImage&, int64_t column, int64_t row)>;

// The record pixel of a source word in the page space: the whole word, byte
// 0 and byte 3 (gray, depth 124) or byte 0 (gray).
inline PixelValue colourValue(bool gray)
{
    return [gray](const vora::VORAImage& image, int64_t column, int64_t row) -> int64_t {
        const uint8_t* p = image.baseAddr + (row * image.width + column) * 4;
        if (!gray) {
            return int64_t{p[0]} << 24 | int64_t{p[1]} << 16 | int64_t{p[2]} << 8 | p[3];
        }
        return image.depth == 124 ? (int64_t{p[0]} << 8 | p[3]) : p[0];
    };
}

struct Call {
    int32_t x0, x1, y0, y1;
    bool block;
};

// An image, its matrix and the calls that paint it; the walks start from
// origin, else from the matrix's own translation.
struct Scene {
    vora::VORAImage image;
    GDMatrix m;
    std::vector<Call> calls;
    vora::VORAColor* grayPalette = nullptr;
    std::optional<GDImageOrigin> origin{};
};

// Runs each scene's calls through the pair on one fresh job, writes every
// band and holds each pixel a call covers to the rule: the record of a band
// starts at the call's first row or the band's top, and with rowRepeat its
// rows copy the row above when they start on the same image pixel. Scenes
// paint apart.
inline void replayAndCheck(const Page& page, int32_t compressType, const PcodeEmitters& pair,
                           test_support::OracleForm form, const std::vector<Scene>& scenes, const PixelValue& value,
                           bool rowRepeat = false)
{
    StreamJob job(page);
    job.dev.compressType = compressType;
    for (const Scene& scene : scenes) {
        job.dev.image = scene.image;
        job.dev.scaleMatrix = scene.m;
        job.dev.scaleOrigin = scene.origin.value_or(GDImageOriginOf(scene.m));
        job.dev.grayPalette = scene.grayPalette;
        for (const Call& c : scene.calls) {
            const Result r =
                c.block ? pair.block(c.x0, c.x1, c.y0, c.y1, &job.dev) : pair.raster(c.x0, c.x1, c.y0, &job.dev);
            ASSERT_EQ(r, kOK);
        }
    }
    job.dev.grayPalette = nullptr;
    const auto records = writtenRecords(job);
    const int32_t height = page.bands * page.bandHeight;
    const test_support::ReplayedImage painted =
        test_support::replayImages(records, page.width, height, page.bandHeight);
    for (const Scene& scene : scenes) {
        const GDMatrix& m = scene.m;
        const GDImageOrigin o = scene.origin.value_or(GDImageOriginOf(m));
        const test_support::OracleMatrix om{m.a, m.b, m.c, m.d, o.u, o.v};
        for (const Call& c : scene.calls) {
            for (int32_t y = c.y0; y <= c.y1; ++y) {
                const int32_t top = std::max(c.y0, y / page.bandHeight * page.bandHeight);
                const int64_t r = rowRepeat ? test_support::oracleRepeatedRow(om, form, scene.image.width,
                                                                              scene.image.height, c.x0, top, y - top)
                                            : y - top;
                for (int32_t x = c.x0; x <= c.x1; ++x) {
                    const test_support::OraclePixel p = test_support::oracleSource(
                        om, form, scene.image.width, scene.image.height, c.x0, top, x - c.x0, r);
                    ASSERT_EQ(painted.at(x, y), value(scene.image, p.column, p.row)) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

// A fake fill of a seeded parallelogram over rows top .. top + rows - 1:
// its sides lean by a seeded slope, its spans are clipped to columns
// clipLeft .. clipRight, and rows of one span go as Block calls of seeded
// lengths or as Raster calls, as a fill engine cuts them.
inline std::vector<Call> parallelogramFill(int32_t clipLeft, int32_t clipRight, int32_t top, int32_t rows,
                                           std::mt19937& rng)
{
    const int32_t reach = clipRight - clipLeft + 1;
    const int32_t width = 2 + static_cast<int32_t>(rng() % static_cast<uint32_t>(reach));
    const int32_t slope16 = static_cast<int32_t>(rng() % 49) - 24;  // sixteenths of a column a row
    const int32_t start = clipLeft - reach / 4 + static_cast<int32_t>(rng() % static_cast<uint32_t>(reach / 2 + 1));
    const auto span = [&](int32_t j) {
        const int32_t left = start + ((j * slope16) >> 4);
        return std::pair{std::max(left, clipLeft), std::min(left + width - 1, clipRight)};
    };
    std::vector<Call> calls;
    for (int32_t j = 0; j < rows;) {
        const auto [x0, x1] = span(j);
        if (x0 > x1) {
            ++j;
            continue;
        }
        int32_t same = 1;
        const int32_t most = 1 + static_cast<int32_t>(rng() % 6);
        while (same < most && j + same < rows && span(j + same) == std::pair{x0, x1}) {
            ++same;
        }
        calls.push_back({x0, x1, top + j, top + j + same - 1, same > 1 || rng() % 2 == 0});
        j += same;
    }
    return calls;
}

// One scene per matrix of the replay table and image, each in its own
// slot of columns (its matrix moved there, its start seeded finer than 1/16
// pixel), painted by a Block call of seeded rows and a Raster call on the
// row below it, and a parallelogram fill, clipped inside the slot, in the
// larger band of rows left above or below them.
inline std::vector<Scene> slotScenes(const std::vector<vora::VORAImage>& images, int32_t slot, int32_t rows,
                                     std::mt19937& rng)
{
    std::vector<Scene> scenes;
    for (const NamedMatrix& nm : replayMatrices()) {
        for (const vora::VORAImage& image : images) {
            const int32_t left = slot * static_cast<int32_t>(scenes.size());
            GDMatrix m = nm.m;
            m.tx -= static_cast<int32_t>((int64_t{m.a} * left) >> 12);
            m.ty -= static_cast<int32_t>((int64_t{m.b} * left) >> 12);
            const int32_t y0 = static_cast<int32_t>(rng() % static_cast<uint32_t>(rows / 2));
            const int32_t y1 = std::min(rows - 2, y0 + 1 + static_cast<int32_t>(rng() % 70));
            std::vector<Call> calls{{left + 3, left + slot - 5, y0, y1, true},
                                    {left, left + slot - 1, y1 + 1, y1 + 1, false}};
            const int32_t below = rows - (y1 + 2);
            const std::vector<Call> fill = below >= y0
                                               ? parallelogramFill(left + 4, left + slot - 7, y1 + 2, below, rng)
                                               : parallelogramFill(left + 4, left + slot - 7, 0, y0, rng);
            calls.insert(calls.end(), fill.begin(), fill.end());
            const GDImageOrigin start = GDImageOriginOf(m);
            const GDImageOrigin fine{start.u + static_cast<int64_t>(rng() % 4096),
                                     start.v + static_cast<int64_t>(rng() % 4096)};
            scenes.push_back({image, m, calls, nullptr, fine});
        }
    }
    return scenes;
}

}  // namespace render::pcode::encode::testing
