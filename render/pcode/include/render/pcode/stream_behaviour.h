#pragma once
// The colour p-code library's behaviour table: each record kind's bytes in
// the p-code stream, and the band-list rules of a library that sends its
// lists to a printer that rasterises them itself.

#include <cstdint>

#include "render/core/pcode_manager.h"

namespace render::pcode {

// Bytes a band's sub-block may reach before the next record opens another.
constexpr int32_t kSubBlockLimit = 204795;

// Every kind the writer makes has its stream form; the host library's own
// kinds (byte and offset masks, image deletion) have none, and a list holding
// one is refused when it is written (kBadArg). No kind is replayed.
const PcodeBehaviour& streamBehaviour();

}  // namespace render::pcode
