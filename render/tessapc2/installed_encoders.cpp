// The installed library's encoder table. The compression trial is the image
// half's.

#include "library_tables.h"
#include "render/image/image_forms.h"
#include "render/pcode/encode/image_encoders.h"

namespace tessapc2 {

namespace {

namespace encode = render::pcode::encode;

// Gathers the encode functions into one constant table that callers reach through
// libraryEncoders(). An entry pairs the block form of an encoder with its raster form, and the
// last entry is a plain function that picks an image's compression type. That function adapts the
// table's device-based call to the image code, which takes a pixel pointer and a size. The table
// holds only function addresses and is never written after it is built.
int32_t decideCompressType(const render::device* dev)
{
    // Only the address, width and height go across. The device image's row length is not passed,
    // so the trial has to work without it.
    return render::image::GD_DecideCompressType(reinterpret_cast<const uint32_t*>(dev->image.baseAddr),
                                                dev->image.width, dev->image.height);
}

}  // namespace

const render::PcodeEncoders& libraryEncoders()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initialisers must follow the order of the struct's fields, and inside each
    // pair the block encoder comes before the raster one.
    static const render::PcodeEncoders kEncoders = {
        .bitmap = {encode::SetPCodeBitmapBlock, encode::SetPCodeBitmapRaster},
        .bitmap90 = {encode::SetPCode90BitmapBlock, encode::SetPCode90BitmapRaster},
        .bitmap180 = {encode::SetPCode180BitmapBlock, encode::SetPCode180BitmapRaster},
        .bitmap270 = {encode::SetPCode270BitmapBlock, encode::SetPCode270BitmapRaster},
        .arbitraryBitmap = {encode::SetPCodeArbitraryBitmapBlock, encode::SetPCodeArbitraryBitmapRaster},
        .arbitraryBitmap64 = {encode::SetPCodeArbitraryBitmapBlock64, encode::SetPCodeArbitraryBitmapRaster64},
        .image = {encode::SetPCodeImageBlock, encode::SetPCodeImageRaster},
        .image64 = {encode::SetPCodeImageBlock64, encode::SetPCodeImageRaster64},
        .indexImage = {encode::SetPCodeIndexImageBlock, encode::SetPCodeIndexImageRaster},
        .indexImage64 = {encode::SetPCodeIndexImageBlock64, encode::SetPCodeIndexImageRaster64},
        .maskImage = {encode::SetPCodeMaskImageBlock, encode::SetPCodeMaskImageRaster},
        .maskImage64 = {encode::SetPCodeMaskImageBlock64, encode::SetPCodeMaskImageRaster64},
        .grayImage = {encode::SetPCodeGrayImageBlock, encode::SetPCodeGrayImageRaster},
        .grayImage64 = {encode::SetPCodeGrayImageBlock64, encode::SetPCodeGrayImageRaster64},
        .grayImage2 = {encode::SetPCodeGrayImage2Block, encode::SetPCodeGrayImage2Raster},
        .grayImage2_64 = {encode::SetPCodeGrayImage2Block64, encode::SetPCodeGrayImage2Raster64},
        .image_I = {encode::SetPCodeImageBlock_I, encode::SetPCodeImageRaster_I},
        .indexImage_I = {encode::SetPCodeIndexImageBlock_I, encode::SetPCodeIndexImageRaster_I},
        .maskImage_I = {encode::SetPCodeMaskImageBlock_I, encode::SetPCodeMaskImageRaster_I},
        .grayImage_I = {encode::SetPCodeGrayImageBlock_I, encode::SetPCodeGrayImageRaster_I},
        .grayImage2_I = {encode::SetPCodeGrayImage2Block_I, encode::SetPCodeGrayImage2Raster_I},
        .scaleImage = {encode::SetPCodeScaleImageBlock, encode::SetPCodeScaleImageRaster},
        .scaleImage64 = {encode::SetPCodeScaleImageBlock64, encode::SetPCodeScaleImageRaster64},
        .exceptiveImage = {encode::SetPCodeExceptiveImageBlock, encode::SetPCodeExceptiveImageRaster},
        .decideCompressType = decideCompressType,
    };
    return kEncoders;
}

}  // namespace tessapc2
