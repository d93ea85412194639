// The colour p-code library's services: its turns in the table's shapes
// and the run-length form of the glyph cells it downloads.

#include "render/pcode/turn_services.h"

#include "render/image/pcode_turns.h"
#include "render/image/run_length.h"

namespace render::pcode {

const RenderServices& turnServices()
{
    static const RenderServices kServices = [] {
        RenderServices s{};
        s.RotateImageCache = image::pc2::RotateImageCache;
        s.RotateGrayImage = image::pc2::RotateGrayImage;
        s.RotateGrayplusImage = image::pc2::RotateGrayplusImage;
        // The second flag has no meaning in this library.
        s.RotateRGBImage = [](const vora::VORAImage* image, const GMatrix* matrix, uint8_t flag, uint8_t) {
            return image::pc2::RotateRGBImage(image, matrix, flag);
        };
        s.pMakeRunLength = image::pMakeRunLength;
        return s;
    }();
    return kServices;
}

}  // namespace render::pcode
