// Halftones with the job's dither records.

#include "filter/bitmap/halftone.h"

#include <cstring>

namespace filter::bitmap {
namespace {

// A view into a record, thresholds row by row; it owns nothing, so the record must outlive it.
struct Dither {
    const uint8_t* thresholds;
    size_t w;
    size_t h;
};

uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Reads the header unchecked: the record must hold at least kDitherHeaderBytes.
Dither dither(std::span<const uint8_t> record)
{
    return {record.data() + kDitherHeaderBytes, be16(record.data()), be16(record.data() + 2)};
}

// Phases may be any int; the threshold grid repeats both ways.
size_t phase(int64_t v, size_t period)
{
    const auto p = static_cast<int64_t>(period);
    // The % operator keeps the sign of v, hence the second step: -3 with period 8 gives -3, then
    // 5. A zero period would divide by zero; isValidDitherRecord rules it out.
    return static_cast<size_t>(((v % p) + p) % p);
}

// Brings both kinds of input to one scale where 255 is paper. The inversion comes before the
// lookup, so gamma is indexed by gray, not by ink.
uint8_t sourceValue(uint8_t v, bool rgbDrawing, const uint8_t* gamma)
{
    if (rgbDrawing) {
        v = static_cast<uint8_t>(~v);
    }
    return gamma != nullptr ? gamma[v] : v;
}

}  // namespace

bool isValidDitherRecord(std::span<const uint8_t> record, bool multiLevel)
{
    // Must come first: it guards the header reads and keeps the subtraction in the last line from
    // wrapping around.
    if (record.size() < kDitherHeaderBytes) {
        return false;
    }
    const Dither d = dither(record);
    if (d.w == 0 || d.h == 0 || (multiLevel && d.w % 3 != 0)) {
        return false;
    }
    return record.size() - kDitherHeaderBytes >= d.w * d.h;
}

// Stores the sizes big-endian, as be16 reads them: width 300 becomes 1, 44. Sizes above 65535 lose
// their high bits, and the threshold count is not compared with width * height here.
std::vector<uint8_t> ditherRecord(int width, int height, std::span<const uint8_t> thresholds)
{
    std::vector<uint8_t> r(kDitherHeaderBytes, 0);
    r[0] = static_cast<uint8_t>(width >> 8);
    r[1] = static_cast<uint8_t>(width);
    r[2] = static_cast<uint8_t>(height >> 8);
    r[3] = static_cast<uint8_t>(height);
    r.insert(r.end(), thresholds.begin(), thresholds.end());
    return r;
}

// Writes one bit per pixel, leftmost in the high bit, set where the value is at or below its
// threshold. Source rows follow each other without padding; output rows start on a byte. False
// means an invalid record, with dst untouched; an empty area succeeds.
bool MakeBareImage(std::span<const uint8_t> record, bool rgbDrawing, int width, int lines, const uint8_t* src,
                   uint8_t* dst, int x0, int y0, const uint8_t* gamma)
{
    if (!isValidDitherRecord(record, false)) {
        return false;
    }
    if (width <= 0 || lines <= 0) {
        return true;
    }
    const Dither d = dither(record);
    const size_t pitch = (static_cast<size_t>(width) + 7) / 8;
    size_t row = phase(y0, d.h);
    const size_t start = phase(x0, d.w);
    // Paper (no ink in an ink-gray row, white in a gray one) that the gamma
    // keeps at 255 gets no dot whatever the threshold: eight such samples
    // make a zero byte at once.
    const uint8_t paper = rgbDrawing ? 0x00 : 0xFF;
    const bool paperBlank = sourceValue(paper, rgbDrawing, gamma) == 255;
    uint64_t paperRun = 0;
    std::memset(&paperRun, paper, sizeof paperRun);
    // Reduced once here so that a single subtraction wraps t: with w = 5 the step is 3, and t = 4
    // goes to 7, then 2, the same as (4 + 8) % 5.
    const size_t skipStep = 8 % d.w;
    for (int y = 0; y < lines; ++y) {
        const uint8_t* r = d.thresholds + row * d.w;
        uint8_t* out = dst + static_cast<size_t>(y) * pitch;
        size_t t = start;
        // Bits gather in a register without branches (the dots of a photo
        // are not predictable) and each byte is stored once.
        unsigned byte = 0;
        for (int x = 0; x < width; ++x) {
            // Only whole output bytes are skipped, so byte is still 0 here and the eight-sample
            // read stays inside the row.
            if (paperBlank && (x & 7) == 0 && x + 8 <= width) {
                uint64_t eight = 0;
                std::memcpy(&eight, src, sizeof eight);
                if (eight == paperRun) {
                    out[x >> 3] = 0;
                    src += 8;
                    x += 7;
                    t += skipStep;
                    if (t >= d.w) {
                        t -= d.w;
                    }
                    continue;
                }
            }
            const uint8_t v = sourceValue(*src++, rgbDrawing, gamma);
            byte = (byte << 1) | (static_cast<unsigned>(v != 255) & static_cast<unsigned>(v <= r[t]));
            if ((x & 7) == 7) {
                out[x >> 3] = static_cast<uint8_t>(byte);
                byte = 0;
            }
            if (++t == d.w) {
                t = 0;
            }
        }
        if ((width & 7) != 0) {
            // Left-aligns the last bits: width 10 leaves two, shifted up by 6.
            out[pitch - 1] = static_cast<uint8_t>(byte << (8 - (width & 7)));
        }
        if (++row == d.h) {
            row = 0;
        }
    }
    return true;
}

// Writes two bits per pixel, the level being how many of the pixel's three thresholds the value
// does not exceed. Levels are ORed into dst, so the caller must clear it first.
bool MakePGIImage(std::span<const uint8_t> record, bool rgbDrawing, int width, int lines, const uint8_t* src,
                  uint8_t* dst, int x0, int y0, const uint8_t* gamma)
{
    if (!isValidDitherRecord(record, true)) {
        return false;
    }
    if (width <= 0 || lines <= 0) {
        return true;
    }
    const Dither d = dither(record);
    const size_t pitch = (2 * static_cast<size_t>(width) + 7) / 8;
    size_t row = phase(y0, d.h);
    // The width is a multiple of 3, so start is too; t therefore hits d.w exactly and t + 2 stays
    // inside the row. The 64-bit product keeps a large x0 from overflowing.
    const size_t start = phase(int64_t{3} * x0, d.w);
    for (int y = 0; y < lines; ++y) {
        const uint8_t* r = d.thresholds + row * d.w;
        uint8_t* out = dst + static_cast<size_t>(y) * pitch;
        size_t t = start;
        for (int x = 0; x < width; ++x) {
            const uint8_t v = sourceValue(*src++, rgbDrawing, gamma);
            unsigned level = 0;
            if (v != 255) {
                // Thresholds 50, 100 and 200 with v = 80 give level 2.
                level = (v <= r[t] ? 1u : 0u) + (v <= r[t + 1] ? 1u : 0u) + (v <= r[t + 2] ? 1u : 0u);
            }
            out[x >> 2] |= static_cast<uint8_t>(level << (6 - 2 * (x & 3)));
            t += 3;
            if (t == d.w) {
                t = 0;
            }
        }
        if (++row == d.h) {
            row = 0;
        }
    }
    return true;
}

}  // namespace filter::bitmap
