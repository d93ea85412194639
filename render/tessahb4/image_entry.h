#pragma once
// The image and bitmap entry points of TessaHB4 on an open page: argument
// checks, pre-reduction, pre-rotation into device orientation, the white-image
// shortcut, the image origin and the painting of the image's parallelogram.
//
// Ownership: VORAPutImage takes the pixel data once its argument checks pass
// (kBadArg leaves it with the caller) and releases it exactly once on every
// later road, directly, through the turns or through the page's image cache.
// VORAPutImageMask takes it only for storage mode 1.

#include <cstdint>

#include "render/core/caches.h"
#include "render/core/device.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace tessahb4::image {

using render::Result;

Result VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, render::pageres* page);
Result VORAPutImageMask(vora::VORAImage* mask, int32_t x, int32_t y, uint16_t storageMode, render::pageres* page);
// Draws nothing; releases both blocks. Always kOK.
Result VORAPutImageWithMask(vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw,
                            int32_t dh, render::pageres* page);
// num 2 sets the two 1-bit colours; 16 and 256 make a palette of the job's
// registry current, registering it first when it is new (kBadArg without a
// registry); anything else kBadArg.
Result VORASetImageTable(int16_t num, const vora::VORAColor* ctable, const uint32_t* tablekey, render::pageres* page,
                         render::CIndexTableControl* palettes);
// Not exported: always kUnsupported.
Result VORAPutFontEdge(vora::VORAImage* image, int32_t x, int32_t y, uint16_t mode, render::pageres* page);

Result _VORAPutImageMaskMain(vora::VORAImage* mask, int32_t x, int32_t y, uint16_t storageMode, render::pageres* page);
Result BitmapProcess(vora::VORAImage* mask, int32_t x, int32_t y, render::gstate* state, render::device* dev);
Result PaintBitmap(vora::VORAImage* image, const render::DRPoint corners[4], const render::GBox& box,
                   render::gstate* state, render::device* dev);
// The data of image is the library's: released on every road but a
// successful preparation, which hands it to the image cache.
Result ImageProcess(vora::VORAImage* image, render::DRMatrix* imageMatrix, float dw, float dh, render::gstate* state,
                    render::device* dev);
Result PaintImage(vora::VORAImage* image, const render::DRPoint corners[4], const render::GBox& box,
                  render::DRMatrix* m, int32_t visibility, render::gstate* state, render::device* dev);
// Rewrites m into the positive axis scale of the image turned for g; a
// right-angle form times g's scale factor counts as that form.
void FixedMatrix(render::DRMatrix* m, int32_t width, int32_t height, const render::GMatrix* g);
// forward gets a, b, c, d x 65536 and tx, ty x 16, truncated; kMemFull when
// an entry is not finite or does not fit 32 bits (saturated then). inverse
// likewise, unless the determinant is 0: kBadArg, inverse untouched.
Result DtoImat(const render::DRMatrix* m, render::GDMatrix* inverse, render::GDMatrix* forward);

}  // namespace tessahb4::image
