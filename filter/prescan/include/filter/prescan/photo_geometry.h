#pragma once
// Where a photo image lands on the page: the decomposed image matrix, its
// rotation angle, and whether an image continues a unit of a group.

#include <cstdint>

#include "filter/prescan/qwd_parameter.h"
#include "platform/gfx/geometry.h"

namespace filter::prescan {

struct _ctmInfo {
    double factor[4] = {};  // scale, shear-scale, shear, skew of the matrix
    int32_t width = 0;      // pixel size along the image's axes, signed
    int32_t height = 0;
    int32_t corner[4][2] = {};  // device-pixel corners, the origin first
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t boxWidth = 0;  // right - left + 1
    int32_t boxHeight = 0;
    bool rotated = false;
};

// Fills info from the matrix m (a, b, c, d, e, f); false when the matrix
// is degenerate or not finite, which makes the image no photo unit.
bool getCTMInfo(const double* m, _ctmInfo* info);
// The image's angle in whole degrees; 0 only for an upright, unsheared
// image.
int32_t getRotateAngle(const double* m, const _ctmInfo& info);
// 1 when the image at rect (device pixels, y from the page top) with the
// scale factors sx, sy continues a unit of group; it may set the group's
// error code and a unit's wrap height. 0 otherwise.
int32_t rectConnected(double sx, double sy, QWDParameter& group, const platform::gfx::Rect& rect, int32_t imageHeight);

}  // namespace filter::prescan
