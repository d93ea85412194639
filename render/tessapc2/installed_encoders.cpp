// The installed library's encoder table. The image encoders are not built
// yet: every pair answers "not supported" (the image entries that would
// install them answer so too). The compression trial is the image half's.

#include "library_tables.h"
#include "render/image/image_forms.h"

namespace tessapc2 {

namespace {

render::Result notBuiltBlock(int32_t, int32_t, int32_t, int32_t, render::device*)
{
    return render::kUnsupported;
}

render::Result notBuiltRaster(int32_t, int32_t, int32_t, render::device*)
{
    return render::kUnsupported;
}

constexpr render::PcodeEmitters kNotBuilt{notBuiltBlock, notBuiltRaster};

int32_t decideCompressType(const render::device* dev)
{
    return render::image::GD_DecideCompressType(reinterpret_cast<const uint32_t*>(dev->image.baseAddr),
                                                dev->image.width, dev->image.height);
}

}  // namespace

const render::PcodeEncoders& libraryEncoders()
{
    static const render::PcodeEncoders kEncoders = {
        .bitmap = kNotBuilt,
        .bitmap90 = kNotBuilt,
        .bitmap180 = kNotBuilt,
        .bitmap270 = kNotBuilt,
        .arbitraryBitmap = kNotBuilt,
        .arbitraryBitmap64 = kNotBuilt,
        .image = kNotBuilt,
        .image64 = kNotBuilt,
        .indexImage = kNotBuilt,
        .indexImage64 = kNotBuilt,
        .maskImage = kNotBuilt,
        .maskImage64 = kNotBuilt,
        .grayImage = kNotBuilt,
        .grayImage64 = kNotBuilt,
        .grayImage2 = kNotBuilt,
        .grayImage2_64 = kNotBuilt,
        .image_I = kNotBuilt,
        .indexImage_I = kNotBuilt,
        .maskImage_I = kNotBuilt,
        .grayImage_I = kNotBuilt,
        .grayImage2_I = kNotBuilt,
        .scaleImage = kNotBuilt,
        .scaleImage64 = kNotBuilt,
        .exceptiveImage = kNotBuilt,
        .decideCompressType = decideCompressType,
    };
    return kEncoders;
}

}  // namespace tessapc2
