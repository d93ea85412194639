// The gamma entry under its C++ name: the unified binding looks only for
// the plain name, finds nothing and passes gamma in the job record instead.
// This file must not see the C declaration of the same name.

#include "render/tessahb2/entries.h"

uint16_t VORASetGammaCorrection(unsigned char* table, unsigned long job);

__attribute__((visibility("default"))) uint16_t VORASetGammaCorrection(unsigned char* table, unsigned long job)
{
    return render::tessahb2::hb2SetGammaCorrection(table, job);
}
