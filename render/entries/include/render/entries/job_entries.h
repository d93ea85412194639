#pragma once
// The job, page and state entry points that the rendering libraries share
// over the core: each forms its pages, screens and band output by the job's
// form. Each answers kBadArg without a job (and where it needs one, without
// an open page).

#include <cstdint>

#include "render/vora_records.h"

namespace render::entries {

// Drops a page still open, ends the job's output and frees the job: 0.
uint16_t VORAEnd(uint64_t job);
uint16_t VORAGetPageResource(int32_t* width, int32_t* height, uint64_t job);
// A page in mode (bit 15 the mirrored page): kBadArg for a mode above 9 or a
// page already open, kMemFull when a part cannot be made (no page then).
uint16_t VORANewPage(vora::VORAPageMode mode, uint64_t job);
// Drops the open page without output.
uint16_t VORADisposePage(uint64_t job);
// Ends the band window (or, in the whole-page modes, sends what is pending)
// and opens the next of n bands with its default clip.
uint16_t VORANextBand(int16_t n, uint64_t job);
uint16_t VORAPushGState(uint64_t job);
uint16_t VORAPopGState(uint64_t job);
uint16_t VORASelectSpace(uint16_t space, uint64_t job);
uint16_t VORAAlphaBlend(uint8_t on, uint64_t job);
uint16_t VORASetConstAlphaBlend(int32_t alpha, uint64_t job);
uint16_t VORASetAlphaBlendTable(vora::VORAColorMask* masks, uint8_t alpha, uint16_t kind, uint64_t job);
// Installs the fill pattern of the current graphics state (the caller keeps
// its data); null removes it.
uint16_t VORASetScreen(vora::VORAImage* pattern, uint8_t background, uint64_t job);
// The glyph cache's slot count, on the first call only.
uint16_t VORASetImageCacheInfo(uint16_t num, uint64_t job);

}  // namespace render::entries
