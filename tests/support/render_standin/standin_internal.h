#pragma once
// Inside the stand-ins: the raster-operation tables, the rotations and the log.

#include <string>

#include "render/core/services.h"

namespace render_standin {

const render::ColourRop* colourRops();
const render::GrayRop* grayRops();

vora::VORAImage* rotateGrayImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t flag);
vora::VORAImage* rotateRGBImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t flag,
                                uint8_t flag2);
vora::VORAImage* rotateGrayplusImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t flag);
// Exact right-angle rotations of 1-bit images; null for other matrices.
render::CImageCell* rotateImageCache(int16_t width, int16_t height, const uint8_t* data, const render::GMatrix* matrix,
                                     uint8_t flag);
vora::VORAImage* rotate1bitImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t share,
                                 uint8_t flag);

// Adds a line to the live PaintLog, if any.
void logLine(std::string line);

}  // namespace render_standin
