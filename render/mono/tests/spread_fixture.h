#pragma once
// A band for the mono spread tests: a raster between guard bytes, the state
// that paints it, the tiles its slots point to, and beside it the expected
// raster that the dot-by-dot reference painter (tests/support/mono_ref)
// paints from the same settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "mono_ref/mono_ref.h"
#include "render/mono/spread_mode.h"
#include "render/mono/spread_rops.h"

namespace render::mono::spread_test {

// A tile the test owns.
struct TestTile {
    std::vector<uint8_t> bytes;
    uint16_t height = 0;
    uint16_t rowBytes = 0;

    static TestTile of(std::vector<uint8_t> bytes, uint16_t height, uint16_t rowBytes)
    {
        return TestTile{std::move(bytes), height, rowBytes};
    }
    static TestTile random(std::mt19937& rng, int maxRowBytes, int maxHeight)
    {
        TestTile t;
        t.rowBytes = static_cast<uint16_t>(1 + rng() % static_cast<uint32_t>(maxRowBytes));
        t.height = static_cast<uint16_t>(1 + rng() % static_cast<uint32_t>(maxHeight));
        t.bytes.resize(static_cast<size_t>(t.rowBytes) * t.height);
        for (auto& b : t.bytes) {
            b = static_cast<uint8_t>(rng());
        }
        return t;
    }
    // The slot of a band whose first row is page row `top`.
    IMSrcColor slot(int top) const
    {
        if (bytes.empty()) {
            return IMSrcColor{nullptr, 0, 0, 0};
        }
        const auto phase = static_cast<uint16_t>(height == 0 ? 0 : top % height);
        return IMSrcColor{const_cast<uint8_t*>(bytes.data()), phase, height, rowBytes};
    }
    mono_ref::Tile ref() const { return mono_ref::Tile{bytes.data(), height, rowBytes}; }
};

constexpr size_t kGuardBytes = 32;
constexpr uint8_t kGuardValue = 0xA5;

class SpreadBand {
public:
    // A band of random dots.
    SpreadBand(int height, int rowBytes, int top, uint32_t seed)
        : height_(height), rowBytes_(rowBytes), top_(top),
          store_(2 * kGuardBytes + static_cast<size_t>(height) * static_cast<size_t>(rowBytes), kGuardValue)
    {
        std::mt19937 rng(seed);
        for (size_t i = 0; i < rasterBytes(); ++i) {
            raster()[i] = static_cast<uint8_t>(rng());
        }
        expected_ = store_;
    }

    uint8_t code = 0xCC;
    uint8_t code2 = 0xCC;
    bool patternOpaque = true;
    bool srcOpaque = true;
    TestTile pattern;
    TestTile mask;
    TestTile srcColor;
    int srcColumnOffset = 0;
    int srcRowOffset = 0;

    // The state from the settings above (rejected records kept).
    SpreadMode& mode()
    {
        mode_.raster = raster();
        mode_.width = rowBytes_ * 8;
        mode_.height = height_;
        mode_.rowBytes = rowBytes_;
        mode_.depth = 1;
        mode_.logicalFunc = logicalFuncTable[code];
        mode_.logicalFunc2 = logicalFuncTable[code2];
        mode_.srcColor = srcColor.slot(top_);
        mode_.srcOpaque = srcOpaque ? 1 : 0;
        mode_.mask = mask.slot(top_);
        mode_.pattern = pattern.slot(top_);
        mode_.patternOpaque = patternOpaque ? 1 : 0;
        mode_.srcColumnOffset = srcColumnOffset;
        mode_.srcRowOffset = srcRowOffset;
        return mode_;
    }
    uint64_t rejected() const { return mode_.rejectedRecords; }

    mono_ref::Paint paint() const
    {
        return mono_ref::Paint{code,       code2,          patternOpaque,   srcOpaque,   pattern.ref(),
                               mask.ref(), srcColor.ref(), srcColumnOffset, srcRowOffset};
    }
    // The reference's raster: the expected bytes.
    mono_ref::Raster expected() { return mono_ref::Raster{expected_.data() + kGuardBytes, height_, rowBytes_, top_}; }

    uint8_t* raster() { return store_.data() + kGuardBytes; }
    size_t rasterBytes() const { return static_cast<size_t>(height_) * static_cast<size_t>(rowBytes_); }
    int height() const { return height_; }
    int rowBytes() const { return rowBytes_; }
    int top() const { return top_; }
    uint8_t rasterByte(int y, int b) const { return store_[kGuardBytes + static_cast<size_t>(y * rowBytes_ + b)]; }
    void setRasterByte(int y, int b, uint8_t v)
    {
        store_[kGuardBytes + static_cast<size_t>(y * rowBytes_ + b)] = v;
        expected_[kGuardBytes + static_cast<size_t>(y * rowBytes_ + b)] = v;
    }
    void clear(uint8_t v)
    {
        std::memset(raster(), v, rasterBytes());
        expected_ = store_;
    }

    // The painted raster equals the expected one, guard bytes included;
    // names the first byte that differs.
    ::testing::AssertionResult matches() const
    {
        for (size_t i = 0; i < store_.size(); ++i) {
            if (store_[i] != expected_[i]) {
                if (i < kGuardBytes || i >= kGuardBytes + rasterBytes()) {
                    return ::testing::AssertionFailure() << "guard byte " << i << " changed";
                }
                const size_t at = i - kGuardBytes;
                std::ostringstream text;
                text << "row " << at / static_cast<size_t>(rowBytes_) << " byte " << at % static_cast<size_t>(rowBytes_)
                     << std::hex << ": painted 0x" << int(store_[i]) << ", expected 0x" << int(expected_[i]);
                return ::testing::AssertionFailure() << text.str();
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The first rows.size() rows begin with the bytes of `rows`.
    ::testing::AssertionResult rowsAre(const std::vector<std::vector<uint8_t>>& rows) const
    {
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t b = 0; b < rows[y].size(); ++b) {
                const uint8_t v = rasterByte(static_cast<int>(y), static_cast<int>(b));
                if (v != rows[y][b]) {
                    std::ostringstream text;
                    text << "row " << y << " byte " << b << std::hex << ": 0x" << int(v) << ", expected 0x"
                         << int(rows[y][b]);
                    return ::testing::AssertionFailure() << text.str();
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Nothing changed since the last match (or construction).
    bool unchanged() const { return store_ == expected_; }
    // Starts the next comparison from the painted raster.
    void settle() { expected_ = store_; }

private:
    int height_;
    int rowBytes_;
    int top_;
    std::vector<uint8_t> store_;
    std::vector<uint8_t> expected_;
    SpreadMode mode_{};
};

// Calls sweep(band) on a band of random dots at a random page row for every
// band height 1, 7, 64 and 255, each narrow, middling and wide enough for
// the block routines.
template <class Sweep>
void forSweepBands(std::mt19937& rng, Sweep&& sweep)
{
    for (const int height : {1, 7, 64, 255}) {
        for (const int rowBytes : {1 + static_cast<int>(rng() % 8u), 9 + static_cast<int>(rng() % 24u),
                                   60 + static_cast<int>(rng() % 40u)}) {
            SCOPED_TRACE(::testing::Message() << "band height " << height << ", row bytes " << rowBytes);
            SpreadBand band(height, rowBytes, static_cast<int>(rng() % 1000u), rng());
            sweep(band);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

// A source of `rows` rows of rowBytes random bytes in an allocation of
// exactly that size, so a read past its last row is caught by ASan.
struct TestSource {
    std::unique_ptr<uint8_t[]> bytes;
    int rowBytes = 0;
    int rows = 0;

    static TestSource random(std::mt19937& rng, int rowBytes, int rows)
    {
        TestSource s{std::make_unique<uint8_t[]>(static_cast<size_t>(rowBytes) * static_cast<size_t>(rows)), rowBytes,
                     rows};
        for (size_t i = 0; i < static_cast<size_t>(rowBytes) * static_cast<size_t>(rows); ++i) {
            s.bytes[i] = static_cast<uint8_t>(rng());
        }
        return s;
    }
    static TestSource of(const std::vector<uint8_t>& bytes, int rowBytes)
    {
        TestSource s{std::make_unique<uint8_t[]>(bytes.size()), rowBytes, static_cast<int>(bytes.size()) / rowBytes};
        std::memcpy(s.bytes.get(), bytes.data(), bytes.size());
        return s;
    }
    const uint8_t* data() const { return bytes.get(); }
};

// A random bitmap record for a band, case i of a sweep: across the cases
// x0 and x1 fall on every bit of their bytes and the source column offset
// on every bit of its byte, so every shift -7..7 meets every edge; the
// source is as short as the span allows in half of them. Sets the band's
// source offsets.
struct RandomBitmap {
    TestSource source;
    TestSource maskPlane;  // the same shape, for four-operand records
    int first;
    int last;
    int x0;
    int x1;
};

inline RandomBitmap randomBitmap(std::mt19937& rng, SpreadBand& band, int i)
{
    const int columns = band.rowBytes() * 8;
    int x0 = (static_cast<int>(rng() % static_cast<uint32_t>(band.rowBytes())) * 8) + i % 8;
    int x1 = (static_cast<int>(rng() % static_cast<uint32_t>(band.rowBytes())) * 8) + (i / 8) % 8;
    x0 = std::min(x0, columns - 1);
    x1 = std::min(x1, columns - 1);
    if (x0 > x1) {
        std::swap(x0, x1);
    }
    const int rows = rng() % 16 == 0 ? band.height() : 1 + static_cast<int>(rng() % 6u);
    const int count = std::min(rows, band.height());
    const int first = static_cast<int>(rng() % static_cast<uint32_t>(band.height() - count + 1));
    band.srcColumnOffset = 8 * static_cast<int>(rng() % 3u) + (i / 64) % 8;
    band.srcRowOffset = static_cast<int>(rng() % 3u);
    const int needed = (band.srcColumnOffset + x1 - x0) / 8 + 1;
    const int rowBytes = needed + (rng() % 2 == 0 ? 0 : 1 + static_cast<int>(rng() % 3u));
    const int sourceRows = band.srcRowOffset + count;
    return RandomBitmap{TestSource::random(rng, rowBytes, sourceRows),
                        TestSource::random(rng, rowBytes, sourceRows),
                        first,
                        first + count - 1,
                        x0,
                        x1};
}

// Case n of a sweep of spans longer than the workers' operand chunks over
// a 3-row band: new tiles, column offset and codes on the band, x0 and x1
// near the row's ends on every bit, a source as short as the span allows.
inline RandomBitmap longBitmap(std::mt19937& rng, SpreadBand& band, int n)
{
    band.code = static_cast<uint8_t>(rng());
    band.code2 = static_cast<uint8_t>(rng());
    band.patternOpaque = n % 2 == 0;
    band.srcOpaque = (n / 2) % 2 == 0;
    band.pattern = TestTile::random(rng, 9, 4);
    band.mask = TestTile::random(rng, 9, 4);
    band.srcColor = TestTile::random(rng, 9, 4);
    band.srcColumnOffset = static_cast<int>(rng() % 24u);
    band.srcRowOffset = 0;
    const int x0 = n % 8 + 8 * static_cast<int>(rng() % 4u);
    const int x1 = band.rowBytes() * 8 - 1 - (n / 8) % 8 - 8 * static_cast<int>(rng() % 4u);
    const int rowBytes = (band.srcColumnOffset + x1 - x0) / 8 + 1;
    return RandomBitmap{TestSource::random(rng, rowBytes, 3), TestSource::random(rng, rowBytes, 3), 0, 2, x0, x1};
}

}  // namespace render::mono::spread_test
