// The test build's encoders: the stand-ins.

#include "library_tables.h"
#include "pcode_standin/encoders.h"

namespace tessapc2 {

const render::PcodeEncoders& libraryEncoders()
{
    return pcode_standin::encoders();
}

}  // namespace tessapc2
