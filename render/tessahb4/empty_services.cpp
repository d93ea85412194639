// The installed library's services: none built yet, so no job starts and
// no page prints blank.

#include "library_services.h"

namespace tessahb4 {

const render::RenderServices& libraryServices()
{
    static const render::RenderServices kNone{};
    return kNone;
}

}  // namespace tessahb4
