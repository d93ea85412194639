// The test build's services: the stand-ins.

#include "library_services.h"
#include "render_standin/render_standin.h"

namespace tessahb4 {

const render::RenderServices& libraryServices()
{
    return render_standin::services();
}

}  // namespace tessahb4
