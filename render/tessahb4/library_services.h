#pragma once
// The services table and behaviour table a TessaHB4 build runs on. The
// installed library's services table is still empty (its image, painter and
// raster-operation subsystems come later), so it refuses every job; builds
// for tests link the stand-ins instead.

#include "render/core/pcode_manager.h"
#include "render/core/services.h"

namespace tessahb4 {

const render::RenderServices& libraryServices();
const render::PcodeBehaviour& libraryBehaviour();

}  // namespace tessahb4
