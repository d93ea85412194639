#pragma once
// The current matrix of a page's graphics state: the three matrix entry
// points, the restore used by the clip code, the device rounding rule and
// the mirrored page.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render {

// Installs the integer matrix m. kBadArg for a null m or a zero determinant
// (nothing changes); on the first unit-type matrix of a page it fixes the
// rounding rule and makes the default clip, whose code is then the result.
Result VORASetMatrix(const vora::VORAMatrix* m, pageres* page);
// Adds a device offset to the translation. Always 0.
Result VORASetTranslation(int32_t dx, int32_t dy, pageres* page);
// Scales the linear part by s. kBadArg, nothing changed, when s is not a
// finite number above 0 or the scaled matrix or its inverse would not be
// finite.
Result VORASetScale(float s, pageres* page);
// Installs a float matrix with the given scale; kBadArg for a zero
// determinant. intPath, the rule and the clip are left alone.
Result DRSetMatrix(const DRMatrix* m, float scale, pageres* page);
// The device rounding rule of a matrix type: 0 to 3 for the unit types, else -1.
int32_t gdiRuleOf(int32_t type);
void SetGDIRule(device* dev, int32_t type);
// Mirrors an installed unit-type matrix across the page and remakes the
// default clip; 0 for other types (nothing changed).
Result SetReflectiveMatrix(gstate* state, device* dev);

}  // namespace render
