// The painters' default context, the refusal of a bad record, the
// dispatchers as the services table holds them, and their installation in a
// table.

#include <cassert>

#include "bitmap_alpha.h"
#include "image_alpha.h"
#include "painter_kit.h"

namespace render::painters {

// Called when a dispatcher refuses a record, before anything is painted. It returns nothing and
// does not stop the caller, so the refusal shows in the band's counter and, where enabled, in an
// assertion. The context is marked maybe_unused because defining NDEBUG removes the assert, its
// sole use here.
void detail::reject([[maybe_unused]] const PainterContext& context, CGBand* band)
{
    // Counted before the assert, so the count does not depend on whether assertions are compiled
    // in; under NDEBUG it is the one trace this function leaves.
    band->CountRejectedRecord();
    // The string literal is a non-null pointer, so the && leaves the truth of the condition alone
    // and just puts the text into the failure message. A context with assertRecords false passes
    // here and carries on with the count alone.
    assert(!context.assertRecords && "a painter record lies outside the band or has an empty pattern or source");
}

// Hands out a reference to one shared constant object, so callers may keep it beyond the call but
// cannot adjust it. A caller that wants other routines or no assertion builds its own context and
// uses the overloads that take one.
const PainterContext& defaultContext()
{
    // A function-local static is initialised once, on the first call, and that is thread-safe in
    // C++. The choice made by bestRoutines therefore holds for the rest of the process, and the
    // object whose address is taken must live as long.
    static const PainterContext kContext{&bestRoutines(), true};
    return kContext;
}

// The overloads without a context exist because the slots of the services table are called with
// the band, environment and record alone. Passing a PainterContext first selects the longer
// overload, so this forwards and does not call itself. The wrappers below follow the same pattern.
int32_t imRectangleSpread(CGBand* band, CRGBXEnvironment* env, IMCRectangle* r)
{
    return imRectangleSpread(defaultContext(), band, env, r);
}

int32_t imRectangleSpreadGray(CGBand* band, CGrayEnvironment* env, IMCRectangle* r)
{
    return imRectangleSpreadGray(defaultContext(), band, env, r);
}

int32_t imPolyRectangleSpread(CGBand* band, CRGBXEnvironment* env, IMCPolyRectangle* p)
{
    return imPolyRectangleSpread(defaultContext(), band, env, p);
}

int32_t imPolyRectangleSpreadGray(CGBand* band, CGrayEnvironment* env, IMCPolyRectangle* p)
{
    return imPolyRectangleSpreadGray(defaultContext(), band, env, p);
}

int32_t imBitmapSpread(CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    return imBitmapSpread(defaultContext(), band, env, p);
}

int32_t imFontSpread(CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    return imFontSpread(defaultContext(), band, env, p);
}

int32_t imCmpPolyRasterSpread(CGBand* band, CRGBXEnvironment* env, IMCCMPPolyRaster* p)
{
    return imCmpPolyRasterSpread(defaultContext(), band, env, p);
}

int32_t imPolyRasterSpread(CGBand* band, CRGBXEnvironment* env, IMCPolyRaster* p)
{
    return imPolyRasterSpread(defaultContext(), band, env, p);
}

int32_t imPolyRasterSpreadGray(CGBand* band, CGrayEnvironment* env, IMCPolyRaster* p)
{
    return imPolyRasterSpreadGray(defaultContext(), band, env, p);
}

int32_t imVerticalSpread(CGBand* band, CRGBXEnvironment* env, IMCVerticalLine* p)
{
    return imVerticalSpread(defaultContext(), band, env, p);
}

int32_t imVerticalSpreadGray(CGBand* band, CGrayEnvironment* env, IMCVerticalLine* p)
{
    return imVerticalSpreadGray(defaultContext(), band, env, p);
}

int32_t imCmpPolyRasterSpreadGray(CGBand* band, CGrayEnvironment* env, IMCCMPPolyRaster* p)
{
    return imCmpPolyRasterSpreadGray(defaultContext(), band, env, p);
}

int32_t imFontSpreadGray(CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    return imFontSpreadGray(defaultContext(), band, env, p);
}

// Overwrites the slots named below and reads none of them, so a second run leaves the same table.
// The order of the assignments does not matter.
void installPainters(RenderServices& services)
{
    services.logicalFuncTable = logicalFuncTable;
    services.graylogicalFuncTable = graylogicalFuncTable;
    // Each dispatcher name used here covers an overload with a context and one without.
    // Initialising a pointer of an exact type picks the one without, and a changed signature fails
    // to compile at this spot.
    int32_t (*rectangle)(CGBand*, CRGBXEnvironment*, IMCRectangle*) = imRectangleSpread;
    int32_t (*rectangleGray)(CGBand*, CGrayEnvironment*, IMCRectangle*) = imRectangleSpreadGray;
    int32_t (*poly)(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*) = imPolyRectangleSpread;
    int32_t (*polyGray)(CGBand*, CGrayEnvironment*, IMCPolyRectangle*) = imPolyRectangleSpreadGray;
    // The bitmap and font locals have the same type, so exchanging the two names would compile
    // without complaint; the pairing of name and slot has to be checked by eye.
    int32_t (*bitmap)(CGBand*, CRGBXEnvironment*, SPImage*) = imBitmapSpread;
    int32_t (*font)(CGBand*, CRGBXEnvironment*, SPImage*) = imFontSpread;
    int32_t (*spans)(CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*) = imCmpPolyRasterSpread;
    services.imRectangleSpread = rectangle;
    services.imRectangleSpreadGray = rectangleGray;
    services.imPolyRectangleSpread = poly;
    services.imPolyRectangleSpreadGray = polyGray;
    services.imBitmapSpread = bitmap;
    services.imFontSpread = font;
    services.imCmpPolyRasterSpread = spans;
    int32_t (*runs)(CGBand*, CRGBXEnvironment*, IMCPolyRaster*) = imPolyRasterSpread;
    int32_t (*runsGray)(CGBand*, CGrayEnvironment*, IMCPolyRaster*) = imPolyRasterSpreadGray;
    int32_t (*lines)(CGBand*, CRGBXEnvironment*, IMCVerticalLine*) = imVerticalSpread;
    int32_t (*linesGray)(CGBand*, CGrayEnvironment*, IMCVerticalLine*) = imVerticalSpreadGray;
    int32_t (*spansGray)(CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*) = imCmpPolyRasterSpreadGray;
    int32_t (*fontGray)(CGBand*, CGrayEnvironment*, SPImage*) = imFontSpreadGray;
    services.imPolyRasterSpread = runs;
    services.imPolyRasterSpreadGray = runsGray;
    services.imVerticalSpread = lines;
    services.imVerticalSpreadGray = linesGray;
    services.imCmpPolyRasterSpreadGray = spansGray;
    services.imFontSpreadGray = fontGray;
    // The image dispatchers take a further uint32_t, so a bitmap dispatcher's pointer cannot be
    // stored in these locals. Images and index images do share a type, and the compiler cannot
    // tell them apart.
    int32_t (*images)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t) = imImageSpread;
    int32_t (*imagesGray)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t) = imImageSpreadGray;
    int32_t (*indexImages)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t) = imIndexImageSpread;
    int32_t (*indexImagesGray)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t) = imIndexImageSpreadGray;
    services.imImageSpread = images;
    services.imImageSpreadGray = imagesGray;
    services.imIndexImageSpread = indexImages;
    services.imIndexImageSpreadGray = indexImagesGray;
    // Picks the three-parameter overload, which gray_bitmap_painters.cpp defines beside the one
    // with a context.
    int32_t (*bitmapGray)(CGBand*, CGrayEnvironment*, SPImage*) = imBitmapSpreadGray;
    services.imBitmapSpreadGray = bitmapGray;
    int32_t (*highQuality)(CGBand*, CRGBXEnvironment*, SPImage*, void*, uint32_t) = imHIImageSpread;
    int32_t (*highQualityGray)(CGBand*, CGrayEnvironment*, SPImage*, void*, uint32_t) = imHIImageSpreadGray;
    services.imHIImageSpread = highQuality;
    services.imHIImageSpreadGray = highQualityGray;
    // The _A dispatchers have the same types as their plain counterparts, so the suffix alone
    // keeps the two sets in their own slots.
    int32_t (*bitmapAlpha)(CGBand*, CRGBXEnvironment*, SPImage*) = imBitmapSpread_A;
    int32_t (*bitmapGrayAlpha)(CGBand*, CGrayEnvironment*, SPImage*) = imBitmapSpreadGray_A;
    int32_t (*fontAlpha)(CGBand*, CRGBXEnvironment*, SPImage*) = imFontSpread_A;
    int32_t (*fontGrayAlpha)(CGBand*, CGrayEnvironment*, SPImage*) = imFontSpreadGray_A;
    services.imBitmapSpread_A = bitmapAlpha;
    services.imBitmapSpreadGray_A = bitmapGrayAlpha;
    services.imFontSpread_A = fontAlpha;
    services.imFontSpreadGray_A = fontGrayAlpha;
    // Image and index-image alpha dispatchers.
    int32_t (*imagesA)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t) = imImageSpread_A;
    int32_t (*imagesA2)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t) = imImageSpread_A2;
    int32_t (*imagesGrayA)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t) = imImageSpreadGray_A;
    int32_t (*imagesGrayA2)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t) = imImageSpreadGray_A2;
    // Together with the image locals above, four colour pointers now share one type and four gray
    // pointers another. Keep A and A2 matched to their slots when editing.
    int32_t (*indexA)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t) = imIndexImageSpread_A;
    int32_t (*indexA2)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t) = imIndexImageSpread_A2;
    int32_t (*indexGrayA)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t) = imIndexImageSpreadGray_A;
    int32_t (*indexGrayA2)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t) = imIndexImageSpreadGray_A2;
    services.imImageSpread_A = imagesA;
    services.imImageSpread_A2 = imagesA2;
    services.imImageSpreadGray_A = imagesGrayA;
    services.imImageSpreadGray_A2 = imagesGrayA2;
    services.imIndexImageSpread_A = indexA;
    services.imIndexImageSpread_A2 = indexA2;
    services.imIndexImageSpreadGray_A = indexGrayA;
    services.imIndexImageSpreadGray_A2 = indexGrayA2;
}

}  // namespace render::painters
