#pragma once
// The tables a TessaPC2 build runs on: its image encoders (the installed
// library's own, or in the builds for tests the stand-ins) and the form of
// its jobs over them.

#include "render/core/device.h"
#include "render/pcode/encoders.h"

namespace tessapc2 {

const render::PcodeEncoders& libraryEncoders();
const render::JobForm& libraryForm();

}  // namespace tessapc2
