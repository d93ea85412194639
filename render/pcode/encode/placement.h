#pragma once
// The pre-rotated road: images magnified by whole numbers under a right-angle
// or mirrored placement. The placement record rides in the device's image
// matrix slot; every device pixel falls in a run of xRep columns (yRep rows)
// showing one source pixel, and a maker repeats whole source pixels, one row
// built per run of rows and copied.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "frame.h"
#include "render/core/device.h"

namespace render::pcode::encode {

// The placement the whole-number set-up stores in the image matrix slot
// (its fourth word is not used).
struct ImagePlacement {
    int32_t xScale;
    int32_t yScale;
    int32_t orientation;
    int32_t unused;
    int32_t originX;
    int32_t originY;
};
static_assert(sizeof(ImagePlacement) == sizeof(GDMatrix));

inline ImagePlacement placementOf(const device* dev)
{
    return std::bit_cast<ImagePlacement>(dev->scaleMatrix);
}

// Where a run of device pixels lies: the run it is in and how far into it.
struct RunState {
    int32_t xRun;
    int32_t yRun;
    int32_t xPhase;
    int32_t yPhase;
};

// One of the eight walks: the source axis device x (and y) runs along and
// whether it runs toward index 0.
struct Walk {
    bool xAlongColumns;
    bool xReversed;
    bool yReversed;
};

constexpr Walk kWalk0{true, false, false};
constexpr Walk kWalk90{false, true, false};
constexpr Walk kWalk180{true, true, true};
constexpr Walk kWalk270{false, false, true};
constexpr Walk kWalkR0{true, true, false};
constexpr Walk kWalkR90{false, false, false};
constexpr Walk kWalkR180{true, false, true};
constexpr Walk kWalkR270{false, true, true};

// The eight walks by name, for the makers' names.
#define RENDER_PLACED_WALKS(X) X(0) X(90) X(180) X(270) X(R0) X(R90) X(R180) X(R270)

// The walk of an orientation and rule with the runs' lengths and the run
// state of device pixel (x, y); false for an orientation or rule with no
// walk, scales below 1, or an image whose magnified size passes 32 bits.
struct Road {
    Walk walk;
    int32_t xRep;
    int32_t yRep;
    RunState runs;
};
bool chooseRoad(const device* dev, int32_t x, int32_t y, Road& road);

// A source axis as a walk sees it: run k shows index k (or count - 1 - k
// reversed); runs past the last (held at last) and before the first repeat
// the edge.
struct Axis {
    bool reversed;
    int32_t count;  // indexes of the image along the axis
    int32_t last;   // the last run a walk may reach
    int32_t index(int64_t k) const
    {
        const auto held = static_cast<int32_t>(std::clamp<int64_t>(k, 0, last));
        return std::clamp(reversed ? count - 1 - held : held, 0, std::max(count - 1, last));
    }
};

// Fills rows x width device pixels into the cleared out (rowSize bytes a
// row) by the walk: put(row, from, n, column, row) writes n output pixels
// from pixel from of the row showing source pixel (column, row). Advances
// runs.yRun and runs.yPhase to the device row after the block.
template <typename Put>
void walkRows(uint8_t* out, size_t rowSize, int32_t width, int32_t rows, const Axis& xAxis, const Axis& yAxis,
              bool xAlongColumns, RunState& runs, int32_t xRep, int32_t yRep, Put put)
{
    const auto buildRow = [&](uint8_t* row) {
        const int32_t y = yAxis.index(runs.yRun);
        int64_t k = runs.xRun;
        int32_t n = std::min(width, xRep - runs.xPhase);
        for (int32_t i = 0; i < width; i += n, ++k, n = std::min(xRep, width - i)) {
            const int32_t x = xAxis.index(k);
            if (xAlongColumns) {
                put(row, i, n, x, y);
            } else {
                put(row, i, n, y, x);
            }
        }
    };
    const auto copyDown = [&](uint8_t* row, int32_t count) {
        for (int32_t j = 1; j < count; ++j) {
            std::memcpy(row + j * rowSize, row, rowSize);
        }
    };
    const int32_t firstY = yRep - runs.yPhase;
    if (rows < firstY) {
        buildRow(out);
        copyDown(out, rows);
        runs.yPhase += rows;
        return;
    }
    int32_t done = 0;
    int32_t runLeft = firstY;
    while (done < rows) {
        const int32_t n = std::min(runLeft, rows - done);
        uint8_t* row = out + static_cast<size_t>(done) * rowSize;
        buildRow(row);
        copyDown(row, n);
        done += n;
        if (n == runLeft) {
            runs.yRun = std::min(runs.yRun + 1, yAxis.last);
            runs.yPhase = 0;
        } else {
            runs.yPhase = n;
        }
        runLeft = yRep;
    }
}

// The axes of a walk over an image of width x height: rows held at the
// last row, columns at columnLast going right (the first column going left).
inline void walkAxes(const Walk& walk, int32_t width, int32_t height, int32_t columnLast, Axis& xAxis, Axis& yAxis)
{
    const auto columns = [&](bool reversed) { return Axis{reversed, width, reversed ? width - 1 : columnLast}; };
    const auto rows = [&](bool reversed) { return Axis{reversed, height, height - 1}; };
    xAxis = walk.xAlongColumns ? columns(walk.xReversed) : rows(walk.xReversed);
    yAxis = walk.xAlongColumns ? rows(walk.yReversed) : columns(walk.yReversed);
}

// The pre-rotated emitters' steps: the road from (x0, y0) (kBadArg before
// anything is made when there is none), then per band a cleared buffer of
// rowSize bytes a row, fill(buffer, rows, road) carrying the run state from
// band to band, control(table) and finish(chunk, buffer) making the record.
template <typename Fill, typename Control, typename Finish>
Result placedRows(device* dev, int32_t x0, int32_t y0, int32_t y1, size_t rowSize, Fill fill, Control control,
                  Finish finish)
{
    Road road{};
    if (!chooseRoad(dev, x0, y0, road)) {
        return kBadArg;
    }
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        OwnedBlock<uint8_t> buffer = scanBuffer(rowSize * static_cast<size_t>(chunk.rows));
        if (buffer == nullptr) {
            return kMemFull;
        }
        fill(buffer.get(), chunk.rows, road);
        const Result result = control(chunk.table);
        if (result != kOK) {
            return result;
        }
        return finish(chunk, std::move(buffer));
    });
}

}  // namespace render::pcode::encode
