// The painters' default context, the refused-record count, the dispatchers
// as the services table holds them, and their installation in a table.

#include <cassert>

#include "painter_kit.h"

namespace render::painters {

namespace {

std::atomic<uint64_t>& processRejected()
{
    static std::atomic<uint64_t> count{0};
    return count;
}

}  // namespace

void detail::reject(const PainterContext& context)
{
    if (context.rejected != nullptr) {
        context.rejected->fetch_add(1, std::memory_order_relaxed);
    }
    assert(!context.assertRecords && "a painter record lies outside the band or has an empty pattern or source");
}

const PainterContext& defaultContext()
{
    static const PainterContext kContext{&bestRoutines(), &processRejected(), true};
    return kContext;
}

uint64_t rejectedRecords()
{
    return processRejected().load(std::memory_order_relaxed);
}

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

void installPainters(RenderServices& services)
{
    services.logicalFuncTable = logicalFuncTable;
    services.graylogicalFuncTable = graylogicalFuncTable;
    int32_t (*rectangle)(CGBand*, CRGBXEnvironment*, IMCRectangle*) = imRectangleSpread;
    int32_t (*rectangleGray)(CGBand*, CGrayEnvironment*, IMCRectangle*) = imRectangleSpreadGray;
    int32_t (*poly)(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*) = imPolyRectangleSpread;
    int32_t (*polyGray)(CGBand*, CGrayEnvironment*, IMCPolyRectangle*) = imPolyRectangleSpreadGray;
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
}

}  // namespace render::painters
