#pragma once
// The colour p-code library's page device: its creation over the writer's
// band tables, the output of finished bands as p-code at each band window
// and at the page's end, and the library's job form.
//
// Writing a band: its list gets a BandEnd record, the writer writes it (the
// page's download block before the page's first band written), then the
// list and the buffers listed for the band go. A band the callback failed
// for is counted in the job's lostBands, not reported: the remaining bands
// are still written and all memory of the page is released.

#include <cstdint>

#include "render/core/device.h"
#include "render/pcode/encoders.h"

namespace render::pcode {

// A page device for the job's band count (one more in page mode 3) over the
// writer's band tables, the page's download still to send; null when memory
// runs out.
device* GDNewGDevice(gglobal* job, int32_t mode);
// Ends the band window: writes the pending bands (the whole-page modes) or
// the window's bands (the window modes) that hold p-code, each preceded by
// the page width block under job flag 0x2, but never the page's last band,
// which collects p-code until the page closes; a band written early starts
// its state afresh. The window modes drop every other pending band. Then
// the next window of n bands opens (n <= 0 is taken as 1).
void GDNextGDevice(int16_t n, device* dev);
// Writes the bands still pending and then the page's last band with the
// records that clear the printer's patterns and palettes (the page width
// block first in page modes 0 and 1 under job flag 0x2), empties the image
// cache's depot and the pattern cache, and frees the device. A page with
// nothing drawn writes nothing.
void GDCloseGDevice(device* dev);

// The form of the library's jobs: bands written as p-code through the
// writer, this page device, 16 MB tiles, packed screen rows only and wide
// 1-bit tiles only under job flag 0x4, and the encoders given (kept, not
// owned).
JobForm streamForm(const PcodeEncoders* encoders);

// The edges of a chain (by their next links) as a new list by their below
// links, ordered by start row, start column and slope, equal edges in chain
// order; its head.
edge* UpdateBelowEdgeList(edge* first);

}  // namespace render::pcode
