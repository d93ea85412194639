// The installed library's services: the raster operations, the band
// painters and the image services, every row of the table.

#include "library_services.h"
#include "render/image/image_services.h"
#include "render/painters/painters.h"

namespace tessahb4 {

const render::RenderServices& libraryServices()
{
    static const render::RenderServices kServices = [] {
        render::RenderServices s{};
        render::painters::installPainters(s);
        render::image::installImageServices(s);
        return s;
    }();
    return kServices;
}

}  // namespace tessahb4
