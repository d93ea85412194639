// Replay of the band-end record: layers, the white test, the output kind and
// the band's one callback.

#include <algorithm>

#include "render/core/band.h"
#include "replay_forms.h"

namespace render::replay {

namespace {

// Finishes a band's replay and decides whether it is output. The colour and gray handlers first
// lay any layers on the band, then stop with success if nothing was painted or the raster is still
// white, and otherwise call one output method. The drawn box is widened by the image box on the
// way, before the white test in colour, where a flag asks for it, and after the test in gray. The
// pseudo handler only asks whether the band was painted.
int16_t cut16(int32_t v)
{
    return static_cast<int16_t>(v);
}

BandRect rectOf(const CBoundingBox* box)
{
    return BandRect{cut16(box->GetTy()), cut16(box->GetLx()), cut16(box->GetDy()), cut16(box->GetRx())};
}

void layBand(CGBand* band, bool gray)
{
    if (band->isLayering() == 0) {
        return;
    }
    CBoundingBox* drawn = band->GetEnv()->GetBBox();
    CBoundingBox box;
    // The layer call gets a copy, so the drawn box grows only when something was painted.
    box.SetBBox(drawn);
    const uint8_t painted = gray ? band->LayImageOnTheBandGray(&box) : band->LayImageOnTheBand(&box);
    if (painted != 0) {
        drawn->SetBBox(std::min(drawn->GetLx(), box.GetLx()), std::max(drawn->GetRx(), box.GetRx()),
                       std::min(drawn->GetTy(), box.GetTy()), std::max(drawn->GetDy(), box.GetDy()));
        // Lets a band that holds only layers pass the in-band test that follows in the band-end
        // handlers.
        band->SetInBand(1);
        band->AddBandStatus(kStatusFill);
    }
}

// The image box, widened by the drawn box along each axis where that is not empty.
void mergeImageBox(CEnvironment* env, bool sideBySide)
{
    const CBoundingBox* image = env->GetImageBBox();
    CBoundingBox* drawn = env->GetBBox();
    int32_t ty = image->GetTy();
    int32_t dy = image->GetDy();
    int32_t lx = image->GetLx();
    int32_t rx = image->GetRx();
    // The bounds are inclusive: top 5 and bottom 5 is one row, while top 10 and bottom 9 is empty
    // and must not widen the box.
    if (drawn->GetDy() >= drawn->GetTy()) {
        ty = std::min(ty, drawn->GetTy());
        dy = std::max(dy, drawn->GetDy());
    }
    if (drawn->GetRx() >= drawn->GetLx()) {
        lx = std::min(lx, drawn->GetLx());
        rx = std::max(rx, drawn->GetRx());
    }
    if (sideBySide) {
        drawn->SetLx(lx);
        drawn->SetRx(rx);
        drawn->SetTy(ty);
        drawn->SetDy(dy);
    } else {
        drawn->SetBBox(lx, rx, ty, dy);
    }
}

// Only an exact match with one status gives a kind of its own; a combined value falls through to
// kKindBand.
uint16_t kindOf(int32_t status)
{
    switch (status) {
    case kStatusLine:
        return kKindLinesOnly;
    case kStatusImage:
        return kKindImagesOnly;
    case kStatusFill:
        return kKindFillsOnly;
    case kStatusBitmapRecord:
        return kKindBitmapOnly;
    default:
        return kKindBand;
    }
}

}  // namespace

Result bandEndColour(CPcode*, CGBand* band)
{
    layBand(band, false);
    if (band->GetInBand() == 0) {
        return kOK;
    }
    const RenderServices* s = band->GetServices();
    CRGBXEnvironment* env = band->GetColourEnv();
    const uint32_t flags = band->GetVORACapabilities();
    auto* words = reinterpret_cast<uint32_t*>(band->GetBuf());
    bool white = false;
    if ((flags & kFlagImageBoxes) != 0) {
        // Done before the white test and the output rectangle, since both can depend on the merged
        // box.
        mergeImageBox(env, false);
    }
    if ((flags & kFlagImageBoxes) != 0 && (flags & kFlagWhiteTestWholeBand) == 0) {
        const CBoundingBox* box = env->GetBBox();
        white = s->CountContiLen(band->GetContinuity(), band->GetRowWords(), band->GetHeight(), words,
                                 env->GetAttribute(kAttrWhite), box->GetTy(), box->GetDy(), box->GetLx(),
                                 box->GetRx()) == 0;
    } else {
        white = s->CheckWHITE(band->GetRowWords() * band->GetHeight(), words, env->GetAttribute(kAttrWhite)) == 0;
    }
    if (white) {
        return kOK;
    }
    const uint16_t kind = (flags & kFlagBandStatus) != 0 ? kindOf(band->GetBandStatus()) : kKindBand;
    BandRect rect = rectOf(env->GetBBox());
    const int32_t mode = band->GetPageMode();
    if (mode == 0 || mode == 1 || mode == 8 || mode == 9) {
        return (flags & kFlagNoContinuity) != 0 ? band->OutputImage(kind, &rect) : band->OutputImage(kind);
    }
    return band->OutputImageDirectly(kKindDirect, &rect);
}

Result bandEndGray(CPcode*, CGBand* band)
{
    layBand(band, true);
    if (band->GetInBand() == 0) {
        return kOK;
    }
    const RenderServices* s = band->GetServices();
    if (s->CheckWHITEGray(band->GetRowWords() * band->GetHeight(), reinterpret_cast<uint32_t*>(band->GetBuf())) == 0) {
        return kOK;
    }
    // The gray white test scans the whole raster and needs no box, so the merge can wait until the
    // band is known to be output.
    mergeImageBox(band->GetEnv(), true);
    return band->OutputGrayImage();
}

Result bandEndPseudo(CPcode*, CGBand* band)
{
    return band->GetInBand() != 0 ? band->OutputPseudoGrayImage() : kOK;
}

}  // namespace render::replay
