#pragma once
// The gamma entry of TessaHB2, which the library exports under its
// type-encoded name only.

#include <cstdint>

namespace render::tessahb2 {

// Copies table (256 bytes) into the job's own table, or drops the job's
// table for null; on an open page the current state's correction follows.
// 0, kVoraNoMemory (the state unchanged), kVoraBadArgument for handle 0.
uint16_t hb2SetGammaCorrection(uint8_t* table, uint64_t handle);

}  // namespace render::tessahb2
