// Fills the image half's entries of the services table.

#include "render/image/image_services.h"

#include "render/image/continuity.h"
#include "render/image/rotate.h"
#include "render/image/run_length.h"
#include "render/image/smoothing.h"

namespace render::image {

// Points the image entries of the given services table at their implementations, so that holders
// of the table reach the white tests, run marks, smoothing, turns and run-length coder through it.
// Other entries are left as they were, and calling it again stores the same pointers.
void installImageServices(RenderServices& s)
{
    s.CheckWHITE = CheckWHITE;
    s.CheckWHITEGray = CheckWHITEGray;
    s.CountContiLen = CountContiLen;
    s.BR_Reduction2x2inBand = BR_Reduction2x2inBand;
    s.BR_Reduction4x4inBand = BR_Reduction4x4inBand;
    s.BR_Reduction2x2GrayinBand = BR_Reduction2x2GrayinBand;
    s.BR_Reduction4x4GrayinBand = BR_Reduction4x4GrayinBand;
    s.RotateImageCache = serviceRotateImageCache;
    s.Rotate1bitImage = serviceRotate1bitImage;
    s.RotateGrayImage = serviceRotateGrayImage;
    s.RotateRGBImage = serviceRotateRGBImage;
    s.RotateGrayplusImage = serviceRotateGrayplusImage;
    s.pMakeRunLength = pMakeRunLength;
}

}  // namespace render::image
