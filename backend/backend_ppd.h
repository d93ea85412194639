#pragma once
// The queue's PPD as our backend reads it: the model number that names the
// printer to the relay.

#include <cstdint>

namespace vorna_backend {

// "*cupsModelNumber" of the PPD file at path; 0 when path is null, the file
// cannot be read or is larger than a PPD can sensibly be, CUPS does not
// accept it, or it names no model number.
int32_t printerIDOfPpdFile(const char* path);

}  // namespace vorna_backend
