#pragma once
// A p-code writer for the record and manager tests: the spool writer on a
// capture, the writer's fields for one band geometry, and registers of
// pattern tiles and image cells that the test fills.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mono_stream/mono_stream.h"
#include "render/core/memory.h"
#include "render/mono/pcode_global.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/pcode_records.h"
#include "test_support/pcode_capture.h"

namespace render::mono {

using Bytes = std::vector<uint8_t>;

// A VORAMem_Alloc copy of bytes (set buffers and owned data pass to the builders).
inline uint8_t* heapCopy(const Bytes& bytes)
{
    auto* block = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
    if (block != nullptr) {
        std::memcpy(block, bytes.data(), bytes.size());
    }
    return block;
}

// A set buffer: the 4-byte header, then the elements' bytes.
template <class Element>
uint8_t* setBuffer(const std::vector<Element>& elements, bool header = true)
{
    Bytes bytes(header ? 4 : 0, 0);
    const auto* from = reinterpret_cast<const uint8_t*>(elements.data());
    bytes.insert(bytes.end(), from, from + elements.size() * sizeof(Element));
    if (bytes.empty()) {
        bytes.push_back(0);
    }
    return heapCopy(bytes);
}

struct PcodeJob {
    PcodeJob(int32_t rowBytes, int32_t bandHeight)
    {
        EXPECT_EQ(spool.InitSpoolData(test_support::PcodeCapture::callback, capture.user()), kOK);
        global.SetPrinter(&spool);
        global.SetGeometry(rowBytes * 8 - 1, rowBytes, bandHeight);
        work.assign(size_t(rowBytes) * size_t(bandHeight) + 24, 0);
        global.SetWorkBuf(work.data());
        global.SetLimitSize(1 << 30);
        global.SetLimitCoef(1 << 30);
        const uint8_t coefficients[kCoefCount] = {1, 1, 1, 1, 1, 1, 1};
        global.SetExpandCoeff(coefficients);
        global.SetPTRegisters(&patterns, &pgiPatterns);
        printer.bandHeight = bandHeight;
        printer.rowBytes = rowBytes;
    }
    ~PcodeJob() { PcodeDeleteImageAll(cells); }
    PcodeJob(const PcodeJob&) = delete;
    PcodeJob& operator=(const PcodeJob&) = delete;

    // A pattern tile in the register (and in the printer's copy), rows random
    // from seed, all black for seed 0.
    void addPattern(uint16_t number, uint16_t width, uint16_t height, uint32_t seed, bool pgi = false)
    {
        _pt_register& reg = pgi ? pgiPatterns : patterns;
        std::vector<Bytes>& store = pgi ? pgiTiles : tiles;
        store.reserve(64);
        mono_stream::PrinterState::Pattern p;
        p.width = width;
        p.height = height;
        for (int plane = 0; plane < (pgi ? 2 : 1); ++plane) {
            Bytes rows(size_t(width / 8) * height);
            for (auto& b : rows) {
                seed = seed == 0 ? 0 : seed * 1103515245u + 12345u;
                b = seed == 0 ? 0xFF : static_cast<uint8_t>(seed >> 16);
            }
            store.push_back(rows);
            (plane == 0 ? p.rows : p.rows2) = rows;
        }
        PatternEntry& e = reg.entries[reg.count++];
        e = PatternEntry{width, height, number, store[store.size() - (pgi ? 2 : 1)].data(),
                         pgi ? store.back().data() : nullptr};
        (pgi ? printer.pgiPatterns : printer.patterns)[number] = p;
    }

    // An image cell of raw rows ((width + 7) / 8 bytes a row).
    void addCell(uint16_t number, uint8_t width, uint8_t height, const Bytes& rows)
    {
        ImageCacheCell* cell = PcodeCacheCell(&cells, &lastCell);
        ASSERT_NE(cell, nullptr);
        *cell = ImageCacheCell{width, height, number, 0, 0, heapCopy(rows)};
        global.SetCaches(cells, nullptr);
        printer.cells[number] = mono_stream::PrinterState::Cell{width, height, rows};
    }

    mono_stream::Reading read() const { return mono_stream::readStream(capture.calls); }

    test_support::PcodeCapture capture;
    CSpoolData spool;
    CMonoPcodeGlobal global;
    Bytes work;
    _pt_register patterns{};
    _pt_register pgiPatterns{};
    std::vector<Bytes> tiles;
    std::vector<Bytes> pgiTiles;
    _im_register* cells = nullptr;
    _im_register* lastCell = nullptr;
    mono_stream::PrinterState printer;
};

}  // namespace render::mono
