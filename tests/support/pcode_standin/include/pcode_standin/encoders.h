#pragma once
// Stand-in band encoders of the colour p-code library, until its own land
// and afterwards as their oracle: every pair records plain (uncompressed)
// records by nearest sampling of the device's image through its image
// matrix, the pixel of device column x and row y being source pixel
// (floor((a x + c y + 4096 tx) / 65536), floor((b x + d y + 4096 ty) / 65536))
// held inside the image; the whole-number pairs read the matrix as (x
// factor, y factor, orientation, unused, left, top) and walk the image in
// runs of the factors from (left, top) in the orientation's direction (the
// mirror orientations by the pixel rule), holding the walk at the edges.
//
// Bitmaps give Bitmap records (83), images Image records (82: masks 0x00,
// gray 0x20, colour 0x40, index 0x80, gray-plus 0xD0), the pre-turned pair
// ScaledImage records (92) whose source block is the sampled area itself.
// Each record's data goes to its band's buffer list before the record is
// made, so the band frees it on every road. The compression trial answers 2.

#include "render/pcode/encoders.h"

namespace pcode_standin {

const render::PcodeEncoders& encoders();

}  // namespace pcode_standin
