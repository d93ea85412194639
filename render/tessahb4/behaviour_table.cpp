// TessaHB4's behaviour table: each record kind's colour, gray and pseudo-gray replay.

#include "library_services.h"
#include "render/core/replay.h"

namespace tessahb4 {

const render::PcodeBehaviour& libraryBehaviour()
{
    static const render::PcodeBehaviour kBehaviour = render::hostBehaviour();
    return kBehaviour;
}

}  // namespace tessahb4
