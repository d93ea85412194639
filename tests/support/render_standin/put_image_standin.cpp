// A stand-in for the library's image entry point, depth 24 only and without
// scaling: the image is brought into device orientation for the eight
// right-angle matrices, prepared by paint preparation, and its device
// rectangle goes through the current clip into the image emitters.

#include <algorithm>

#include "render/core/fill_emitters.h"
#include "render/core/memory.h"
#include "render/core/paint_prep.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/trapezoid_clip.h"
#include "render/geometry/trapezoids.h"
#include "render_standin/render_standin.h"
#include "standin_internal.h"

namespace render_standin {

namespace {

// Looks only at the axes and ignores tx and ty: an image that is merely moved needs no turned
// copy. The exact comparison means a matrix that is nearly the identity takes the rotation road.
bool identityAxes(const render::GMatrix& m)
{
    return m.a == 1.0F && m.b == 0.0F && m.c == 0.0F && m.d == 1.0F;
}

// Each step runs only if those before it gave kOK, so the first failure is the one returned.
// dClearPCodeRect runs in either case.
render::Result flush(render::device* dev)
{
    render::Result result = render::dEncodeRemainedLset(dev);
    if (result == render::kOK) {
        result = render::dEncodeRemainedVset(dev);
    }
    if (result == render::kOK) {
        result = render::dEncodeRemainedRectset(dev);
    }
    render::dClearPCodeRect(dev);
    return result;
}

}  // namespace

render::Result putImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                        render::pageres* page)
{
    // A bad argument returns before anything is freed, so the pixels remain the caller's. From
    // here on a failing road up to the paint preparation frees them itself.
    if (page == nullptr || image == nullptr || image->width <= 0 || image->height <= 0 || image->rowBytes <= 0) {
        return render::kBadArg;
    }
    render::gstate* state = page->state;
    render::device* dev = page->dev;
    if (image->depth != 24 || width != image->width || height != image->height) {
        render::VORAMem_Free(image->baseAddr);
        return render::kUnsupported;  // the stand-in neither scales nor takes other depths
    }
    if (state->clip.activeRegion == nullptr || width <= 0 || height <= 0) {
        render::VORAMem_Free(image->baseAddr);
        return render::kOK;
    }
    // The device rectangle of the image and the image in device orientation.
    const render::GMatrix& m = state->matrix;
    // Two opposite corners are enough, because a right-angle matrix keeps the sides parallel to
    // the axes. With a 0, b 1, c -1, d 0, tx 100, ty 0 and a 30x20 image at the origin, the
    // corners are (100, 0) and (80, 30).
    const float x0 = x * m.a + y * m.c + m.tx;
    const float y0 = x * m.b + y * m.d + m.ty;
    const float x1 = (x + width) * m.a + (y + height) * m.c + m.tx;
    const float y1 = (x + width) * m.b + (y + height) * m.d + m.ty;
    // A copy of the header only: both headers point to the same pixels, so just one of them may be
    // used to free them.
    vora::VORAImage device = *image;
    if (!identityAxes(m)) {
        vora::VORAImage* rotated = rotateRGBImage(image, &m, 0, 0);
        // The source pixels are freed before the null test, so they are released whether or not
        // the rotation worked.
        render::VORAMem_Free(image->baseAddr);
        if (rotated == nullptr) {
            return render::kMemFull;
        }
        device = *rotated;
        // Frees just the header. The turned pixels live on through device.baseAddr.
        render::VORAMem_Free(rotated);
    }
    // A turn or mirror can make the second corner the smaller one, so the minimum is taken on each
    // axis. The example above gives left 80, top 0.
    const auto left = static_cast<int32_t>(std::min(x0, x1));
    const auto top = static_cast<int32_t>(std::min(y0, y1));
    render::Result result = render::GDPreparePaintImage(&device, state, dev, state->rop);
    if (result != render::kOK) {
        render::VORAMem_Free(device.baseAddr);
        return result;
    }
    dev->imageX = left;
    dev->imageY = top;
    // Uses the size of the turned image, since a quarter turn swaps width and height.
    const int32_t right = left + device.width;
    const int32_t bottom = top + device.height;
    render::edge leftEdge{};
    render::edge rightEdge{};
    // Coordinates go in multiplied by 16, so left 80 becomes 1280. Top and bottom share one x,
    // which makes the edge vertical.
    render::dSetEdgeMember4(16 * left, 16 * top, 16 * left, 16 * bottom, &leftEdge, dev->gdiRule);
    render::dSetEdgeMember4(16 * right, 16 * top, 16 * right, 16 * bottom, &rightEdge, dev->gdiRule);
    render::trapezoid t{nullptr,    16 * top,   16 * bottom, 16 * left, 16 * left,
                        16 * right, 16 * right, &leftEdge,   &rightEdge};
    // A copy, so the clipping call gets a structure of its own and not the one in the graphics
    // state.
    render::GClip clip = state->clip;
    dev->createBands = 1;
    result = render::dClipTrapezoid(&t, &clip, render::GDFillPaint, dev);
    // Runs even after a failed clip, so the device's remainders are not left for the next call.
    // The clip's error wins over the flush's.
    const render::Result flushed = flush(dev);
    return result != render::kOK ? result : flushed;
}

}  // namespace render_standin
