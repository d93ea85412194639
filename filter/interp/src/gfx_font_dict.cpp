// GfxFontDict: an empty font table until the font objects are built.

#include "filter/interp/gfx_font_dict.h"

GfxFontDict::GfxFontDict(Dict* /*fontDict*/, filter::params::PrintParameter* /*printParams*/)
{}

GfxFontDict::~GfxFontDict() = default;

GfxFont* GfxFontDict::lookup(const char* /*tag*/)
{
    return nullptr;
}
