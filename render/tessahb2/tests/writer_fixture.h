#pragma once
// A writer context over a capturing callback: every band the band end sends,
// in order.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

}  // namespace tessahb2_test
