#pragma once
// The services table and behaviour table a TessaHB4 build runs on: the
// installed library's own painters and image services, or, in the builds
// for tests, the stand-ins.

#include "render/core/pcode_manager.h"
#include "render/core/services.h"

namespace tessahb4 {

const render::RenderServices& libraryServices();
const render::PcodeBehaviour& libraryBehaviour();

}  // namespace tessahb4
