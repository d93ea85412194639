#pragma once
// The colour functions of a shading: parsed from its Function entry, checked
// against its colour space, and evaluated with every write inside 32 outputs.

#include "filter/interp/gfx_shading.h"

namespace shading_detail {

// The Function entry of dict into funcs. An absent entry is allowed only
// when optional is set. false when the entry cannot be used.
bool parseFuncs(Dict* dict, bool optional, ShadingFuncs* funcs);

// One function of the space's component count (or Identity), or one
// single-output function per component; none at all is allowed too.
bool funcsMatchSpace(const ShadingFuncs& funcs, GfxColorSpace* cs);

// Function i's outputs from position i on, clipped to 32, each converted to
// fixed point; components without an output are 0.
void evalFuncs(const ShadingFuncs& funcs, const double* in, int nIn, GfxColor* color);

ShadingFuncs copyFuncs(const ShadingFuncs& funcs);

}  // namespace shading_detail
