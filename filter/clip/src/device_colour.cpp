// DeviceGState: process and separation colours, pattern colours, blend
// raster operations and screened pattern images.
#include "filter/clip/device_gstate.h"
#include "filter/core/gstring.h"
#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/c_status.h"

// Keeps the device's list of separation colours, hands pattern colours and blend raster operations
// on to the state cache, and turns pattern pixels into screened bits in place. The colour list is
// singly linked with the newest record first, and each record owns its name and its successor.
// Pattern colours, raster operations and screening all go through stateCache_ and do nothing while
// it is null. Both screening entry points share one loop and differ just in the bytes they allow
// per colour pixel.
PSOutCustomColor::PSOutCustomColor(double c0, double m0, double y0, double k0, GString* name0)
    : c(c0), m(m0), y(y0), k(k0), name(name0)
{}

// Moving next->next out first means the node being released has already lost its successor, so its
// own destructor finds nothing left to unlink.
PSOutCustomColor::~PSOutCustomColor()
{
    delete name;
    // Long lists unlink iteratively rather than by recursion.
    while (next)
        next = std::move(next->next);
}

namespace filter::clip {

// Records are matched by name, and a known name returns before anything is allocated. A null name
// matches no record, so a space without a name gets a new one on each call.
void DeviceGState::addCustomColor(GfxSeparationColorSpace* space)
{
    GString* name = space->getName();
    for (const PSOutCustomColor* cc = customColors.get(); cc; cc = cc->next.get())
        if (cc->name && name && cc->name->cmp(name) == 0)
            return;
    // The record holds the colour at full strength: 1.0, not one step of
    // the fixed-point scale, which would be all but white.
    GfxColor colour{};
    colour.c[0] = gfxColorComp1;
    GfxCMYK cmyk{};
    space->getCMYK(&colour, &cmyk);
    // This is 1/65536, so a component of 65536 becomes 1.0 and 32768 becomes 0.5.
    constexpr double kFixed = 1.52587890625e-5;
    auto entry = std::make_unique<PSOutCustomColor>(cmyk.c * kFixed, cmyk.m * kFixed, cmyk.y * kFixed, cmyk.k * kFixed,
                                                    name ? name->copy() : nullptr);
    // The old head has to move into the new entry before customColors is overwritten, or the
    // assignment would destroy the existing list.
    entry->next = std::move(customColors);
    customColors = std::move(entry);
}

void DeviceGState::updateFillColor(GfxState* state)
{
    if (state->getGSPatternState() != 1 || !stateCache_)
        return;
    GfxRGB rgb{};
    state->getFillRGB(&rgb);
    stateCache_->SetStrokeColor(&rgb);
}

void DeviceGState::updateStrokeColor(GfxState* state)
{
    if (state->getGSPatternState() != 1 || !stateCache_)
        return;
    GfxRGB rgb{};
    state->getStrokeRGB(&rgb);
    stateCache_->SetStrokeColor(&rgb);
}

void DeviceGState::blendWriteFunction(GfxState* state, int32_t a, int32_t b, int32_t rop)
{
    // Just these three modes replace rop; with any other mode the caller's value goes through
    // unchanged.
    switch (state->getBlendMode()) {
    case gfxBlendMultiply:
        rop = 0xA0;
        break;
    case gfxBlendDarken:
        rop = 0x88;
        break;
    case gfxBlendLighten:
        rop = 0xEE;
        break;
    default:
        break;
    }
    if (stateCache_)
        stateCache_->WriteFunction(state, a, b, rop);
}

bool DeviceGState::IsSupportMonoGrayMode() const
{
    if (!params_)
        return false;
    // Three conditions must hold together. The first looks at the lowest bit alone: a value of 5
    // passes it and 4 does not.
    return (params_->getDependFilterFunction() & 1) != 0 && alphaBlend == 0 && !params_->iscurPageColor();
}

// Works in place on rows packed without padding, so pixels must hold width * height * step bytes.
// In colour mode the first byte of a pixel sets the level and the result goes to its first three
// bytes.
void DeviceGState::screen(int32_t kind, uint32_t width, uint32_t height, double factor, uint8_t* pixels, int32_t x0,
                          int32_t y0, size_t colourBytes)
{
    if (kind != 1 || !stateCache_ || !pixels)
        return;
    bool colour = params_ && params_->isPDEcolor();
    size_t step = colour ? colourBytes : 1;
    uint8_t* p = pixels;
    for (uint32_t j = 0; j < height; ++j) {
        for (uint32_t i = 0; i < width; ++i, p += step) {
            // A byte of 200 with factor 0.5 gives level 100.
            auto level = static_cast<uint8_t>(saturateToInt(static_cast<double>(p[0]) * factor) & 0xFF);
            uint8_t bit = stateCache_->GetBit(level, static_cast<long>(x0) + i, static_cast<long>(y0) + j);
            p[0] = bit;
            if (colour) {
                p[1] = bit;
                p[2] = bit;
            }
        }
    }
}

void DeviceGState::putScreenPattern(int32_t kind, uint32_t width, uint32_t height, double factor, uint8_t* pixels,
                                    int32_t x0, int32_t y0)
{
    screen(kind, width, height, factor, pixels, x0, y0, 3);
}

void DeviceGState::putScreenPatternOpacity(int32_t kind, uint32_t width, uint32_t height, double factor,
                                           uint8_t* pixels, int32_t x0, int32_t y0)
{
    // With four bytes per colour pixel the fourth is stepped over and keeps its value.
    screen(kind, width, height, factor, pixels, x0, y0, 4);
}

}  // namespace filter::clip
