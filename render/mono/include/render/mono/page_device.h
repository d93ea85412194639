#pragma once
// The mono page device's life: made at page start, written out band by band
// at page close or thrown away unwritten at discard.

#include <cstdint>

#include "render/mono/device.h"

namespace render::mono {

// A device filled from the job, its target type made and the job's band
// tables set up; null when any of it fails (nothing is left allocated).
// The caller owns the device and ends it with GDCloseGDevice or GDDisposeGDevice.
device* GDNewGDevice(gglobal* job);
// Writes every band with p-code in order (the last one also drops the
// page's patterns and cached images), or only the pending registrations
// when no band has p-code; frees every band's records and buffers and the
// device. Write results do not stop it: a failed write reaches the filter
// through its output callback.
void GDCloseGDevice(device* dev);
// Frees every band's records and buffers unwritten, then the device.
void GDDisposeGDevice(device* dev);
// Hands data that records of the paint point into to the last band with
// p-code, freed with that band's buffers; with no band it is freed at once
// (0). On kMemFull the data is freed too.
Result dConstructBand(uint8_t* data, device* dev);

}  // namespace render::mono
