#pragma once
// The part of a page's box that lands on the sheet, in the page's user
// space, from the layout's offset and size in output dots.

#include <cstdint>

#include "filter/jobrun/pdf_page.h"

// rotate is brought into 0..359 by one step of 360 (so 720 stays 360).
int32_t normalizedRotation(int64_t rotate);

// box is the page box; (x, y, w, h) the layout's part in dots at dpi;
// rotate already normalised. A negative w or h gives box itself.
PDFRectangle drawingBox(const PDFRectangle& box, int32_t rotate, bool upsideDown, int x, int y, int w, int h,
                        double dpi);
