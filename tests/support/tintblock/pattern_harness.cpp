/*
 * Supplies gray test images and a set of callbacks that feed them to a pattern generator and
 * record what comes back. callbacks() hands out plain functions along with the run's own address
 * as user pointer; each function turns that pointer back into the run, then reads its images or
 * adds to its records. Afterwards written() joins the recorded writes, and dotAt() reads single
 * bits of packed rows.
 */
#include "test_support/pattern_harness.h"

#include <random>

namespace tindrel_test {

GrayImage solidImage(uint32_t width, uint32_t height, uint8_t value)
{
    return {width, height, std::vector<Bytes>(height, Bytes(width, value))};
}

GrayImage shadedImage(uint32_t width, uint32_t height)
{
    GrayImage image{width, height, {}};
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    // On a square of side 100 this is 20000 / 16 = 1250, a disc radius of about 35 pixels.
    const double r2 = (width * width + height * height) / 16.0;
    for (uint32_t y = 0; y < height; ++y) {
        Bytes row(width);
        for (uint32_t x = 0; x < width; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const int base = static_cast<int>(255.0 * x / width);
            row[x] = static_cast<uint8_t>(dx * dx + dy * dy < r2 ? base / 3 : base);
        }
        image.rows.push_back(std::move(row));
    }
    return image;
}

GrayImage noiseImage(uint32_t width, uint32_t height, uint32_t seed)
{
    std::mt19937 rng(seed);
    GrayImage image{width, height, {}};
    for (uint32_t y = 0; y < height; ++y) {
        Bytes row(width);
        for (uint8_t& v : row) {
            v = static_cast<uint8_t>(rng());
        }
        image.rows.push_back(std::move(row));
    }
    return image;
}

namespace {

PatternRun& runOf(void* user)
{
    return *static_cast<PatternRun*>(user);
}

unsigned char* maskLine(unsigned long row, void* user)
{
    PatternRun& run = runOf(user);
    // Counted before the range check, so a request past the last row, answered with null, counts
    // too.
    ++run.maskRowsRead;
    return row < run.mask.rows.size() ? run.mask.rows[row].data() : nullptr;
}

unsigned char* camouflageLine(unsigned long row, void* user)
{
    PatternRun& run = runOf(user);
    return row < run.camouflage.rows.size() ? run.camouflage.rows[row].data() : nullptr;
}

int openOutput(unsigned long width, unsigned long height, void* reserved, void* user)
{
    runOf(user).opens.push_back({width, height, reserved});
    return 0;
}

int rawWrite(void* data, unsigned long size, unsigned long width, unsigned long rows, void* user)
{
    PatternRun& run = runOf(user);
    const auto* bytes = static_cast<const uint8_t*>(data);
    run.writes.push_back({Bytes(bytes, bytes + size), width, rows});
    // The write is recorded first, so even the failing one is kept; index 0 is the first write and
    // -1 matches none.
    return static_cast<int>(run.writes.size()) - 1 == run.failWrite ? run.failValue : 0;
}

int closeOutput(void* user)
{
    ++runOf(user).closes;
    return 0;
}

}  // namespace

_t_TBcallbackFunctions PatternRun::callbacks()
{
    // The run's address goes out here, so the run must stay alive and in place while the callbacks
    // are in use.
    return {maskLine, camouflageLine, openOutput, rawWrite, closeOutput, this};
}

_t_TBConfig PatternRun::config(uint8_t outputFlags, uint8_t fixedSize, uint8_t reverse) const
{
    _t_TBConfig c{};
    c.maskWidth = mask.width;
    c.maskHeight = mask.height;
    c.camouflageWidth = camouflage.width;
    c.camouflageHeight = camouflage.height;
    c.reverse = reverse;
    c.plane = 3;
    c.dataLevel = 100;
    c.screenType = 0;
    c.outputFlags = outputFlags;
    c.fixedSize = fixedSize;
    return c;
}

Bytes PatternRun::written() const
{
    Bytes all;
    for (const Write& w : writes) {
        all.insert(all.end(), w.data.begin(), w.data.end());
    }
    return all;
}

bool dotAt(const Bytes& packed, uint32_t bytesPerRow, uint32_t x, uint32_t y)
{
    // The leftmost pixel is the top bit: x = 10 reads byte 1 of the row, shifted right by 5.
    return (packed[size_t{y} * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace tindrel_test
