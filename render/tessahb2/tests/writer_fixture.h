#pragma once
// A writer context over a capturing callback: every band the band end sends,
// in order.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/tessahb2/band_table.h"
#include "render/tessahb2/page_device.h"
#include "render/tessahb2/pcode_writer.h"

namespace tessahb2_test {

using Bytes = std::vector<uint8_t>;

struct SentBand {
    uint16_t kind;
    uint16_t band;
    Bytes data;
};

struct Capture {
    std::vector<SentBand> bands;
    uint32_t answer = 0;  // what the callback answers
};

inline uint32_t capture(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t userValue,
                        vora::Rect* bandRect, vora::Rect* drawnRect)
{
    auto* into = reinterpret_cast<Capture*>(userValue);
    EXPECT_EQ(bandRect, nullptr);
    EXPECT_EQ(drawnRect, nullptr);
    into->bands.push_back({kind, band, Bytes(data, data + length)});
    return into->answer;
}

// A context whose bands go to capture; freed with the writer.
struct Writer {
    Capture sent;
    render::tessahb2::PcodeGlobal* global;

    explicit Writer(uint32_t typeFlags = 0, uint32_t scaleMode = 0)
        : global(render::tessahb2::VORAPcodeInit(600, 0, 0, capture, reinterpret_cast<uint64_t>(&sent), typeFlags, 0,
                                                 scaleMode))
    {}
    ~Writer() { render::tessahb2::VORAPcodeEnd(global); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
};

// A page's writer, device and band tables, painting marks (code 0xFF)
// unless a test sets another code.
struct Page {
    Writer writer;
    std::vector<render::tessahb2::DBandTbl> tables;
    render::tessahb2::device dev{};
    int32_t R;
    Bytes ones = Bytes(4, 0xFF);

    Page(int32_t rowBytes, int32_t bandHeight, int32_t bandCount, int32_t printType = 0) : R(rowBytes)
    {
        using namespace render::tessahb2;
        EXPECT_EQ(VORAPcodeStartPage(rowBytes * 8, rowBytes, bandHeight, bandCount, writer.global), 0);
        tables.assign(static_cast<size_t>(bandCount), initialBandTbl());
        dev.pcodeGlobal = writer.global;
        dev.bandHeight = bandHeight;
        dev.bandCount = bandCount;
        dev.printType = printType;
        dev.patternOpaque = 1;
        dev.opaque = 1;
        dev.logicalFunc = dev.requestedFunc = dev.logicalFunc2 = 0xFF;
        dev.bands = tables.data();
        dev.lsetFirstBand = dev.vsetFirstBand = INT16_MAX;
        dev.lsetLastBand = dev.vsetLastBand = -1;
    }
    ~Page()
    {
        render::tessahb2::dFreeBandTables(&dev);
        render::tessahb2::VORAPcodeEndPage(writer.global);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The XOR codes' pattern: all marks, so that 0x5A inverts.
    void xorStroke()
    {
        dev.logicalFunc = dev.requestedFunc = 0x5A;
        dev.patternTile = {ones.data(), 32, 1, 4, 1};
    }
    // Bitmaps and glyphs: the source's set bits black (0xCC, an all-marks source colour).
    void glyphs()
    {
        dev.logicalFunc = dev.requestedFunc = dev.logicalFunc2 = 0xCC;
        dev.sourceTile = {ones.data(), 32, 1, 4, 1};
    }

    // Band b's raster (white without a block).
    Bytes band(int32_t b) const
    {
        const render::tessahb2::_IMCode* block = tables[static_cast<size_t>(b)].block;
        const auto size = static_cast<size_t>(R * dev.bandHeight);
        return block == nullptr ? Bytes(size, 0) : Bytes(block->mode.raster, block->mode.raster + size);
    }
    bool dot(int32_t x, int32_t y) const
    {
        const render::tessahb2::_IMCode* block = tables[static_cast<size_t>(y / dev.bandHeight)].block;
        return block != nullptr && (block->mode.raster[(y % dev.bandHeight) * R + x / 8] >> (7 - x % 8) & 1) != 0;
    }
};

}  // namespace tessahb2_test
