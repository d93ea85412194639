#pragma once
// Stand-ins for the rendering library's image, raster-operation and painter
// services, for tests of the core: raster operations from the minterm
// formula, white tests, a continuity counter that only reports, reference
// painters (solid and 1-bit pattern fills, 1-bit sources) and the library's
// own image, index-image and high-quality painters, each writing one log
// line per call, image rotations for the eight
// right-angle orientations, a depth-24 image paste, and an allocator that
// fails a chosen allocation.

#include <cstdint>
#include <string>
#include <vector>

#include "render/core/results.h"
#include "render/core/services.h"
#include "render/vora_records.h"

namespace render {
struct pageres;
}

namespace render_standin {

// The services table of the stand-ins; every entry set (the run-length
// form is never made).
const render::RenderServices& services();

// The colour and gray raster operation of a ROP3 code, computed bit by bit.
uint32_t ropReference(uint8_t code, uint32_t source, uint32_t pattern, uint32_t destination, uint32_t attribute);
uint8_t grayRopReference(uint8_t code, uint8_t source, uint8_t pattern, uint8_t destination);

// Collects the painters' log lines while it lives (one at a time).
class PaintLog {
public:
    PaintLog();
    ~PaintLog();
    PaintLog(const PaintLog&) = delete;
    PaintLog& operator=(const PaintLog&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;
    void clear() { lines_.clear(); }
    void add(std::string line) { lines_.push_back(std::move(line)); }

private:
    std::vector<std::string> lines_;
};

// The library's image paste for depth 24 without scaling: the image goes
// into device orientation (right-angle matrices only), then through paint
// preparation and the current clip into the image emitters. Takes the
// image's data over; kUnsupported for other depths or a scaled paste.
// Needs the state and geometry objects linked in.
render::Result putImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                        render::pageres* page);

// Makes allocation number n (counted from 1 after the call) fail; 0 fails none.
void failAllocation(uint64_t n);
// Allocations made since the last failAllocation.
uint64_t allocationCount();
// True when the planted failure has happened.
bool allocationFailed();

}  // namespace render_standin
