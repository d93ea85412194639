// Replay of the drawing records: sets, rectangles, bitmaps and image pieces.

#include "render/core/band.h"
#include "replay_forms.h"

namespace render::replay {

namespace {

// Inline: most fills fail it on their first loads.
template <int form>
inline bool isWhitePattern(CGBand* band)
{
    const RenderServices* s = band->GetServices();
    // A pattern with data is not one flat colour, so it cannot be judged by the foreground alone.
    if (band->GetEnv()->GetPattern()->data != nullptr) {
        return false;
    }
    if (form == kColour) {
        const CRGBXEnvironment* env = band->GetColourEnv();
        const IMRgbColor* c = env->GetPatFGColor();
        // Entry 0xF0 is the raster operation that copies the pattern. Under another operation a
        // white pattern need not leave white, so the function pointer is compared as well as the
        // colour.
        return c->red == 255 && c->green == 255 && c->blue == 255 && env->GetLogicalFunc() == s->logicalFuncTable[0xF0];
    }
    const CGrayEnvironment* env = band->GetGrayEnv();
    return env->GetPatFGColor() == 255 && env->GetLogicalFunc() == s->graylogicalFuncTable[0xF0];
}

// Whether a white pattern-copy fill may be skipped: no alpha, and no page
// mode that paints white.
template <int form>
bool whiteMaySkip(CGBand* band)
{
    // Alpha blending has to go through its painter. Pseudo does not look at the flag, as its
    // painting does not either.
    if (form != kPseudo && band->GetEnv()->GetExecuteAlphaBlend() != 0) {
        return false;
    }
    return form != kColour || (band->GetPMode() != 4 && band->GetPMode() != 5);
}

// White pattern-copy fills that would change nothing on a still-white band.
template <int form>
bool whiteShortcut(CGBand* band)
{
    return isWhitePattern<form>(band) && whiteMaySkip<form>(band);
}

// Wraps the record's entries in the primitive for its kind and calls the painter for the form and
// the alpha state. Pseudo uses the plain gray painters. For Lset, Vset and Rectset the buffer
// begins with a PcodeSetHeader and the entries follow it, hence head + 1.
template <int form>
void paintSet(CPcodeSet* set, CGBand* band)
{
    const RenderServices* s = band->GetServices();
    const bool alpha = form != kPseudo && band->GetEnv()->GetExecuteAlphaBlend() != 0;
    auto* head = static_cast<PcodeSetHeader*>(set->data);
    switch (set->kind) {
    case PcodeKind::Lset:
    case PcodeKind::Lset_L: {
        IMCPolyRaster prim{0, set->count, reinterpret_cast<const PcodeLsetData*>(head + 1)};
        if (form == kColour) {
            (alpha ? s->imPolyRasterSpread_A : s->imPolyRasterSpread)(band, band->GetColourEnv(), &prim);
        } else {
            (alpha ? s->imPolyRasterSpreadGray_A : s->imPolyRasterSpreadGray)(band, band->GetGrayEnv(), &prim);
        }
        break;
    }
    case PcodeKind::Vset:
    case PcodeKind::Vset_L: {
        IMCVerticalLine prim{0, static_cast<uint8_t>(set->count), reinterpret_cast<const PcodeVsetData*>(head + 1)};
        if (form == kColour) {
            (alpha ? s->imVerticalSpread_A : s->imVerticalSpread)(band, band->GetColourEnv(), &prim);
        } else {
            (alpha ? s->imVerticalSpreadGray_A : s->imVerticalSpreadGray)(band, band->GetGrayEnv(), &prim);
        }
        break;
    }
    case PcodeKind::Rectset:
    case PcodeKind::Rectset_L: {
        IMCPolyRectangle prim{0, set->count, reinterpret_cast<const PcodeRectsetData*>(head + 1)};
        if (form == kColour) {
            (alpha ? s->imPolyRectangleSpread_A : s->imPolyRectangleSpread)(band, band->GetColourEnv(), &prim);
        } else {
            (alpha ? s->imPolyRectangleSpreadGray_A : s->imPolyRectangleSpreadGray)(band, band->GetGrayEnv(), &prim);
        }
        break;
    }
    // The CMPLset records come here. Their buffer has no header, so the entries start at data
    // itself, and the band row comes from the record.
    default: {
        IMCCMPPolyRaster prim{0, set->bandRow, set->count, static_cast<PcodeCMPLsetData*>(set->data)};
        if (form == kColour) {
            (alpha ? s->imCmpPolyRasterSpread_A : s->imCmpPolyRasterSpread)(band, band->GetColourEnv(), &prim);
        } else {
            (alpha ? s->imCmpPolyRasterSpreadGray_A : s->imCmpPolyRasterSpreadGray)(band, band->GetGrayEnv(), &prim);
        }
        break;
    }
    }
}

// Paints a set unless it is a white fill on a band where nothing has been painted yet. Once
// something is there the fill may have to erase it, so it is painted. A skipped fill leaves the
// in-band flag at 0, and if nothing else is painted the band ends without output.
template <int form>
Result replaySet(CPcode* r, CGBand* band)
{
    auto* set = static_cast<CPcodeSet*>(r);
    if (!(band->GetInBand() == 0 && whiteShortcut<form>(band))) {
        paintSet<form>(set, band);
        band->SetInBand(1);
        if (form == kColour) {
            band->AddBandStatus(static_cast<int32_t>(set->bandStatus));
        } else if (form == kGray) {
            band->AddBandStatus(kStatusGrayFill);
        }
    }
    // The buffer stays with the record until its list goes: a band that a
    // failing callback makes the page send again is replayed a second time.
    return kOK;
}

// Edges are inclusive on both sides: a rectangle with right at 19 meets a box whose left is 19,
// but not one whose left is 20.
bool meets(const IMCRectangle& rect, const CBoundingBox* box)
{
    return rect.right >= box->GetLx() && rect.left <= box->GetRx() && rect.bottom >= box->GetTy() &&
           rect.top <= box->GetDy();
}

// Unlike replaySet, this can skip a white fill on a band that already has drawing, because it
// compares the rectangle with the drawn box and the image box. The fill may go only if it meets
// neither, as it would then paint white on white.
template <int form>
inline Result replayRectangle(CPcode* r, CGBand* band)
{
    const auto* rec = static_cast<CPcodeRectangle*>(r);
    IMCRectangle rect{};
    rect.left = rec->x;
    // The right edge is inclusive: x 100 and width 50 give 149.
    rect.right = static_cast<uint16_t>(rec->x + rec->width - 1);
    // Matches opcodes 0x85 and 0xC5, which differ only in bit 0x40. For these the row and height
    // come from the record, so row 10 and height 5 give rows 10 to 14; other opcodes cover the
    // full height of the band.
    if ((rec->opcode | 0x40) == 0xC5) {
        rect.top = rec->bandRow;
        rect.bottom = static_cast<uint8_t>(rec->bandRow + rec->height - 1);
    } else {
        rect.top = 0;
        rect.bottom = static_cast<uint8_t>(band->GetHeight() - 1);
    }
    CEnvironment* env = band->GetEnv();
    if (isWhitePattern<form>(band) && !meets(rect, env->GetBBox()) && !meets(rect, env->GetImageBBox()) &&
        whiteMaySkip<form>(band)) {
        return kOK;
    }
    const RenderServices* s = band->GetServices();
    const bool alpha = form != kPseudo && env->GetExecuteAlphaBlend() != 0;
    if (form == kColour) {
        (alpha ? s->imRectangleSpread_A : s->imRectangleSpread)(band, band->GetColourEnv(), &rect);
        band->AddBandStatus(static_cast<int32_t>(rec->bandStatus));
    } else {
        (alpha ? s->imRectangleSpreadGray_A : s->imRectangleSpreadGray)(band, band->GetGrayEnv(), &rect);
        if (form == kGray) {
            band->AddBandStatus(kStatusGrayFill);
        }
    }
    band->SetInBand(1);
    return kOK;
}

// The line attribute is written while a line record paints.
template <Result (*Plain)(CPcode*, CGBand*)>
Result withLineAttribute(CPcode* r, CGBand* band)
{
    // Selected only around the call and set back to graphics whatever result Plain returns, so the
    // records that follow are not painted with the line attribute.
    band->GetColourEnv()->SelectAttribute(kAttrLine);
    const Result result = Plain(r, band);
    band->GetColourEnv()->SelectAttribute(kAttrGraphics);
    return result;
}

// srcX, srcY, carried and depth stay zero from the initializer; image sets the depth later, and
// for colour only.
SPImage pieceOf(const CPcodeImage* rec)
{
    SPImage piece{};
    piece.row = rec->bandRow;
    piece.x = rec->x;
    piece.data = rec->data;
    piece.height = rec->height;
    piece.width = rec->width;
    piece.srcHeight = rec->srcHeight;
    piece.srcWidth = rec->srcWidth;
    piece.srcPitch = rec->srcPitch;
    return piece;
}

SPImage pieceOf(const CPcodeScaledImage* rec)
{
    SPImage piece{};
    piece.row = rec->bandRow;
    piece.x = rec->x;
    piece.srcX = rec->srcX;
    piece.srcY = rec->srcY;
    piece.data = rec->data;
    piece.height = rec->height;
    piece.width = rec->width;
    piece.srcHeight = rec->srcHeight;
    piece.srcWidth = rec->srcWidth;
    piece.srcPitch = rec->srcPitch;
    for (int i = 0; i < 4; ++i) {
        piece.carried[i] = static_cast<int32_t>(rec->carried[i]);
    }
    return piece;
}

// There is no white shortcut here: a bitmap is painted in each form and marks the band as painted,
// pseudo included, though pseudo adds no status.
template <int form>
Result bitmap(CPcode* r, CGBand* band)
{
    SPImage piece = pieceOf(static_cast<CPcodeImage*>(r));
    const RenderServices* s = band->GetServices();
    const bool alpha = form != kPseudo && band->GetEnv()->GetExecuteAlphaBlend() != 0;
    if (form == kColour) {
        (alpha ? s->imFontSpread_A : s->imFontSpread)(band, band->GetColourEnv(), &piece);
        band->AddBandStatus(kStatusBitmapRecord);
    } else {
        (alpha ? s->imFontSpreadGray_A : s->imFontSpreadGray)(band, band->GetGrayEnv(), &piece);
        if (form == kGray) {
            band->AddBandStatus(kStatusGrayFill);
        }
    }
    band->SetInBand(1);
    return kOK;
}

// Entries 0xCC, 0xEE and 0x88 are source copy, source OR destination and source AND destination,
// none of which uses the pattern. The table is indexed by that code, so the function pointer can
// be compared directly.
bool isSourceRop(ColourRop rop, const RenderServices* s)
{
    return rop == s->logicalFuncTable[0xCC] || rop == s->logicalFuncTable[0xEE] || rop == s->logicalFuncTable[0x88];
}

bool isSourceRop(GrayRop rop, const RenderServices* s)
{
    return rop == s->graylogicalFuncTable[0xCC] || rop == s->graylogicalFuncTable[0xEE] ||
           rop == s->graylogicalFuncTable[0x88];
}

// Holds the few record fields that the shared painting code needs, so spreadColour and spreadGray
// serve plain and scaled records without knowing the record type.
struct ImageShape {
    bool scaled;
    uint8_t dataType;
    int32_t bandRow;
    int32_t x;
    int32_t width;
    int32_t height;
};

// The high-quality painter's work buffer is the band's, made at its first
// such record.
Result paintHighQuality(CGBand* band, SPImage* piece, uint32_t flags, bool gray)
{
    // Asked for before any painting, so a lack of memory does not leave a partial image in the
    // raster.
    void* work = band->HighQualityWork();
    if (work == nullptr) {
        return kMemFull;
    }
    const RenderServices* s = band->GetServices();
    if (gray) {
        s->imHIImageSpreadGray(band, band->GetGrayEnv(), piece, work, flags);
    } else {
        s->imHIImageSpread(band, band->GetColourEnv(), piece, work, flags);
    }
    return kOK;
}

// The quant type must be 0 here, while the reduction step after painting needs it to be non-zero,
// so a piece gets at most one of the two.
bool highQuality(CGBand* band, const ImageShape& shape)
{
    return shape.scaled && (band->GetVORACapabilities() & kFlagScaledVariant) != 0 &&
           band->GetEnv()->GetQuantType() == 0 && band->GetEnv()->GetPattern()->depth == 0;
}

// Paints one piece, choosing the painter by the high half of its data type; the low four bits are
// ignored here. A type without a case returns kBadArg, and image and scaledImage then leave the
// in-band flag alone.
Result spreadColour(CGBand* band, SPImage piece, const ImageShape& shape)
{
    const RenderServices* s = band->GetServices();
    CRGBXEnvironment* env = band->GetColourEnv();
    const uint32_t flags = band->GetVORACapabilities();
    const bool alpha = env->GetExecuteAlphaBlend() != 0;
    // Sources with their own alpha are painted only when the flag is exactly 1.
    const bool ownAlpha = env->GetExecuteAlphaBlend() == 1;
    switch (shape.dataType & 0xF0) {
    case kDataRGB:
    case kDataRGBPlain: {
        // Blended pieces take neither the high-quality painter nor the reduction below.
        if (alpha) {
            s->imImageSpread_A2(band, env, &piece, flags);
        } else {
            if (highQuality(band, shape)) {
                const Result result = paintHighQuality(band, &piece, flags, false);
                if (result != kOK) {
                    return result;
                }
            } else {
                s->imImageSpread(band, env, &piece, flags);
            }
            // A scaled piece qualifies when both magnifications are under 0x20000, which is 2.0
            // where 0x10000 is 1.0: 0x18000 passes, 0x20000 does not. A plain piece must be
            // kDataRGB, not kDataRGBPlain, and at least 2 by 2.
            const bool shapeOk = shape.scaled
                                     ? env->GetXMagnify() < 0x20000 && env->GetYMagnify() < 0x20000
                                     : (shape.dataType & 0xF0) == kDataRGB && shape.width >= 2 && shape.height >= 2;
            if (env->GetQuantType() != 0 && isSourceRop(env->GetLogicalFunc(), s) && shapeOk) {
                // The band holds one word per pixel, so row 3 at 2560 words a row and x 40 gives
                // word 7720. The reduction works on band pixels, which is why it comes after the
                // painter.
                uint32_t* area =
                    reinterpret_cast<uint32_t*>(band->GetBuf()) + shape.bandRow * band->GetRowWords() + shape.x;
                (env->GetQuantType() == 600 ? s->BR_Reduction4x4inBand : s->BR_Reduction2x2inBand)(
                    shape.width, shape.height, band->GetRowWords(), area, env->GetQuantThreshold());
            }
        }
        band->AddBandStatus(kStatusImage);
        break;
    }
    case kDataRGBAlpha:
        if (ownAlpha) {
            s->imImageSpread_A(band, env, &piece, flags);
        }
        band->AddBandStatus(kStatusImage);
        break;
    case kDataIndex:
        (alpha ? s->imIndexImageSpread_A2 : s->imIndexImageSpread)(band, env, &piece, flags);
        band->AddBandStatus(kStatusImage);
        break;
    case kDataIndexAlpha:
        if (ownAlpha) {
            s->imIndexImageSpread_A(band, env, &piece, flags);
        }
        band->AddBandStatus(kStatusImage);
        break;
    case kDataBitmap:
        (alpha ? s->imBitmapSpread_A : s->imBitmapSpread)(band, env, &piece);
        // Bitmap data counts as a fill, so a band of nothing else is not reported as images only.
        band->AddBandStatus(kStatusFill);
        break;
    default:
        return kBadArg;
    }
    return kOK;
}

// The gray counterpart of spreadColour, with a different test for the reduction: scaled and plain
// pieces alike must be kDataGray and at least 2 by 2, and the magnification is not looked at.
Result spreadGray(CGBand* band, SPImage piece, const ImageShape& shape)
{
    const RenderServices* s = band->GetServices();
    CGrayEnvironment* env = band->GetGrayEnv();
    const uint32_t flags = band->GetVORACapabilities();
    const bool alpha = env->GetExecuteAlphaBlend() != 0;
    // Sources with their own alpha are painted only when the flag is exactly 1.
    const bool ownAlpha = env->GetExecuteAlphaBlend() == 1;
    switch (shape.dataType & 0xF0) {
    case kDataGray:
    case kDataGrayPlain:
        if (alpha) {
            s->imImageSpreadGray_A2(band, env, &piece, flags);
        } else {
            if (highQuality(band, shape)) {
                const Result result = paintHighQuality(band, &piece, flags, true);
                if (result != kOK) {
                    return result;
                }
            } else {
                s->imImageSpreadGray(band, env, &piece, flags);
            }
            if ((shape.dataType & 0xF0) == kDataGray && env->GetQuantType() != 0 && shape.width >= 2 &&
                shape.height >= 2 && isSourceRop(env->GetLogicalFunc(), s)) {
                // One byte per pixel here, so row 3 at 640 bytes a row and x 40 gives byte 1960.
                uint8_t* area = band->GetBuf() + shape.bandRow * band->GetRowBytes() + shape.x;
                (env->GetQuantType() == 600 ? s->BR_Reduction4x4GrayinBand : s->BR_Reduction2x2GrayinBand)(
                    shape.width, shape.height, band->GetRowBytes(), area, env->GetQuantThreshold());
            }
        }
        band->AddBandStatus(kStatusImage);
        break;
    case kDataGrayAlpha:
        if (ownAlpha) {
            s->imImageSpreadGray_A(band, env, &piece, flags);
        }
        band->AddBandStatus(kStatusImage);
        break;
    case kDataIndex:
        (alpha ? s->imIndexImageSpreadGray_A2 : s->imIndexImageSpreadGray)(band, env, &piece, flags);
        band->AddBandStatus(kStatusImage);
        break;
    case kDataIndexAlpha:
        if (ownAlpha) {
            s->imIndexImageSpreadGray_A(band, env, &piece, flags);
        }
        band->AddBandStatus(kStatusImage);
        break;
    case kDataBitmap:
        (alpha ? s->imBitmapSpreadGray_A : s->imBitmapSpreadGray)(band, env, &piece);
        band->AddBandStatus(kStatusFill);
        break;
    default:
        return kBadArg;
    }
    return kOK;
}

template <class Record>
ImageShape shapeOf(const Record* rec, bool scaled)
{
    return ImageShape{scaled, rec->dataType, rec->bandRow, rec->x, rec->width, rec->height};
}

// Paints an unscaled image record. The form is an ordinary argument, not a template one, and
// anything but colour takes the gray path. The in-band flag is set only on success, so a failed
// piece does not by itself make the band count as painted.
Result image(CPcode* r, CGBand* band, int form)
{
    const auto* rec = static_cast<CPcodeImage*>(r);
    SPImage piece = pieceOf(rec);
    Result result = kOK;
    if (form == kColour) {
        piece.depth = 32;
        result = spreadColour(band, piece, shapeOf(rec, false));
    } else {
        result = spreadGray(band, piece, shapeOf(rec, false));
    }
    if (result == kOK) {
        band->SetInBand(1);
    }
    return result;
}

Result scaledImage(CPcode* r, CGBand* band, int form)
{
    const auto* rec = static_cast<CPcodeScaledImage*>(r);
    SPImage piece = pieceOf(rec);
    CEnvironment* env = band->GetEnv();
    // Set before painting, because spreadColour reads the magnifications back when it decides on
    // the reduction.
    env->SetXMagnify(rec->xMagnify);
    env->SetYMagnify(rec->yMagnify);
    Result result = kOK;
    if (form == kColour) {
        piece.depth = 32;
        result = spreadColour(band, piece, shapeOf(rec, true));
    } else {
        result = spreadGray(band, piece, shapeOf(rec, true));
    }
    if (result != kOK) {
        return result;
    }
    // 0x10000 is 1.0 in 16.16 fixed point; going back to it keeps this record's scale from
    // reaching the records after it.
    env->SetXMagnify(0x10000);
    env->SetYMagnify(0x10000);
    band->SetInBand(1);
    return kOK;
}

}  // namespace

// This and the functions below fix the form, and for lines the attribute, so that each has the
// plain signature that replay calls through its tables.
Result setColour(CPcode* r, CGBand* band)
{
    return replaySet<kColour>(r, band);
}
Result setGray(CPcode* r, CGBand* band)
{
    return replaySet<kGray>(r, band);
}
Result setPseudo(CPcode* r, CGBand* band)
{
    return replaySet<kPseudo>(r, band);
}
// Only colour has a line variant, because withLineAttribute works on the colour environment.
Result setLineColour(CPcode* r, CGBand* band)
{
    return withLineAttribute<replaySet<kColour>>(r, band);
}
Result rectangleColour(CPcode* r, CGBand* band)
{
    return replayRectangle<kColour>(r, band);
}
Result rectangleGray(CPcode* r, CGBand* band)
{
    return replayRectangle<kGray>(r, band);
}
Result rectanglePseudo(CPcode* r, CGBand* band)
{
    return replayRectangle<kPseudo>(r, band);
}
Result rectangleLineColour(CPcode* r, CGBand* band)
{
    return withLineAttribute<replayRectangle<kColour>>(r, band);
}
Result bitmapColour(CPcode* r, CGBand* band)
{
    return bitmap<kColour>(r, band);
}
Result bitmapGray(CPcode* r, CGBand* band)
{
    return bitmap<kGray>(r, band);
}
Result bitmapPseudo(CPcode* r, CGBand* band)
{
    return bitmap<kPseudo>(r, band);
}
Result imageColour(CPcode* r, CGBand* band)
{
    return image(r, band, kColour);
}
Result imageGray(CPcode* r, CGBand* band)
{
    return image(r, band, kGray);
}
Result scaledImageColour(CPcode* r, CGBand* band)
{
    return scaledImage(r, band, kColour);
}
Result scaledImageGray(CPcode* r, CGBand* band)
{
    return scaledImage(r, band, kGray);
}

}  // namespace render::replay
