#pragma once
// Inside the stand-ins: the raster-operation tables and the log.

#include <string>

#include "render/core/services.h"

namespace render_standin {

const render::ColourRop* colourRops();
const render::GrayRop* grayRops();

// Adds a line to the live PaintLog, if any.
void logLine(std::string line);

}  // namespace render_standin
