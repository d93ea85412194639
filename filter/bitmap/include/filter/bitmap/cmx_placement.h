#pragma once
// Placement of an N-up cell on the bitmap path's sheet: the transformation
// from a cell's drawing space to sheet dots, by model class, orientation,
// sideways transport, rotate 180 and the job's rotation.

#include "platform/gfx/geometry.h"

namespace filter::bitmap {

struct CmxPlacement {
    int pageWidth = 0;   // W
    int pageHeight = 0;  // H
    int margins = 0;     // M, top plus bottom margin
    double scale = 1;    // s, the cell's scale
    float sliceX = 0;    // the cell offset divided by s
    float sliceY = 0;
    int rotation = 0;  // the job's rotation: 0, 90 or 270
    bool halfResolution = false;
    bool mirror = false;
    bool hostBased = false;
    bool colour = false;  // host-based colour (with hostBased)
    bool sideTransport = false;
    bool landscape = false;
    bool rotate180 = false;
};

// The matrix a cell's drawing is placed with, from the identity.
platform::gfx::AffineTransform cmxCellTransform(const CmxPlacement& p);

}  // namespace filter::bitmap
