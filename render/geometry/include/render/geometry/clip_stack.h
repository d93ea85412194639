#pragma once
// The clip stack: clip regions made from the current path, the page's
// stack of saved regions with their edge areas, and the job's default clip
// (the whole page or the band window).

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"

namespace render {

struct gstate;

// The clip entry points on the open page. rule 0 even-odd or 1 non-zero;
// mode 0 replaces the clip, 1 intersects it.
Result VORAClip(int32_t rule, int32_t mode, pageres* page);
Result VORAClearClip(pageres* page);
Result VORAPushClip(pageres* page);
Result VORAPopClip(pageres* page);
Result VORAVoidPushClip(pageres* page);
// The push and pop behind the entries, on a stack and the state's clip:
// kBadArg when the stack is full; a popped-over region is freed unless the
// default clip or the stack still holds it.
Result gPushClip(_CClip* stack, const GClip& clip);
void gPopClip(_CClip* stack, GClip* clip, const GClip& defaultClip);
// True when the default clip or a stack entry holds clip's region (or it has none).
bool gSharedRegion(const _CClip* stack, const GClip& defaultClip, const GClip& clip);

// The page rectangle (or band window) put in force as the state's clip.
Result RectClip(gstate* state, device* dev);
// Makes the job's default region; 0 or kMemFull (the old one stays).
Result DefaultClip(device* dev);
void DisposeDefaultClip(gglobal* job);
void gClearClip(gstate* state);

trapezoid* GDGetRegion(GDBox* out, device* dev);
void GDClearRegion(GClip* clip);
// A default clip record for a region of GDSetDefaultClipTrapez (one
// rectangle, no edge storage), and its release.
void dSetDefaultRegion(GClip* clip, trapezoid* region, const GDBox& box, const GBox& fbox);
void dFreeDefaultRegion(GClip* clip);
bool GDIsRegionRect(const trapezoid* first);

// Leaves null on failure.
void newCClip(_CClip** stack);
void deleteCClip(_CClip* stack);
void InitCClip(_CClip* stack);
Result CClip_push_back(_CClip* stack, const GClip* clip);
void CClip_pop_back(_CClip* stack);
GClip* CClip_back(_CClip* stack);
bool CClip_empty(const _CClip* stack);

// The page's clip set-up and release (stack, default region, the state's own region).
void gOpenPageClip(pageres* page);
void gClosePageClip(pageres* page);
// After a graphics-state pop put the stack's top in force: frees the popped
// state's own region when nothing else holds it.
void gReleasePoppedClip(pageres* page, const GClip& popped);
// The same for any page: frees popped's region unless kept, the default
// clip or a stack entry holds it, and gives its pool area back.
void gReleaseClip(_CClip* stack, const GClip& defaultClip, const GClip& kept, const GClip& popped);
// The band step of a band-window page: empty stack, new default, clip reset.
Result gNextBandClip(pageres* page);

}  // namespace render
