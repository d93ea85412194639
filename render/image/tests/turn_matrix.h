#pragma once
// The matrix record of the turn tests: a linear part with its class and the
// scale factor kept with it.

#include "render/geometry/matrix.h"

namespace render::image::turn_test {

inline GMatrix matrixOf(float a, float b, float c, float d, float scale = 1)
{
    GMatrix m = defaultGMatrix();
    m.a = a;
    m.b = b;
    m.c = c;
    m.d = d;
    m.type = Check_Mat_Type(&m);
    m.scale = scale;
    return m;
}

}  // namespace render::image::turn_test
