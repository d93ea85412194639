#pragma once
// The colour p-code library's glyph cache on an open page: storing a glyph
// turned to the page as a cell of the job's cache (downloaded once into the
// printer's image cache with the page's download block), placing it by its
// number with PutImage records, and the ClearImage records that let the
// printer release a replaced or cleared cell.
//
// A cell the printer cannot hold (a side past 255 pixels, possible only
// through a scale factor), a cell stored after the page's download was sent
// and not yet downloaded, and every cell under a clip that is not a
// rectangle are placed as bitmap records instead (ImageCache_to_Data).

#include <cstdint>

#include "render/core/device.h"
#include "render/core/font_cache.h"
#include "render/geometry/matrix.h"

namespace render::pcode {

// Stores data (rows of (w + 7) / 8 bytes, only read) turned by the current
// matrix in the slot. With job flag 0x2 a ClearImage record for the cell it
// replaces goes first, once the new cell is made. kBadArg for sides outside
// 1..248, a slot past the count or no slot table yet; kMemFull when the
// matrix is none of the turns' forms or memory runs out; or the ClearImage
// record's failure. Every failure leaves the slot as it was.
Result VORASetImageCache(int16_t w, int16_t h, const uint8_t* data, uint16_t slot, pageres* page);
// Places the slot's cell with its origin at (x, y) of the current matrix.
// kBadArg for an empty slot (or no slot table); otherwise 0 or the first
// failure of the records (rows placed in earlier bands stay). A blank cell
// (1 x 1, its byte 0) is marked as never to be downloaded and records
// nothing.
Result VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, pageres* page);
// With job flag 0x2, a ClearImage record for the slot's cell (which stays
// in its slot); its answer, else 0.
Result VORAClearImageCache(uint16_t slot, pageres* page);

// Places the cell's rows as a 1-bit bitmap with its top-left pixel at the
// page point (its 1/16-pixel position taken as the PutImage road takes it),
// under the unit matrix and pixel rule 0, which are put back afterwards.
Result ImageCache_to_Data(DRPoint point, const CImageCell* cell, pageres* page);
// A ClearImage record for the cell number in the highest pending band
// (within the window in the window page modes), or in band 0 when none is
// pending; 0 or kMemFull.
Result ClearImageBand(uint16_t number, device* dev);

}  // namespace render::pcode
