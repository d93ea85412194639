// The tone curve of a cubic Bezier and its Newton inversion.

#include <cmath>
#include <cstdint>

#include "filter/pagelang/page_command.h"

namespace {

constexpr float kStepLimit = 0.003921569f;  // 1/255

struct Cubic {
    float c[4];
    float at(float t) const { return c[0] + (c[1] + (c[2] + c[3] * t) * t) * t; }
};

Cubic bezier(const float p[4])
{
    return Cubic{{p[0], 3.0f * (p[1] - p[0]), 3.0f * (p[0] - 2.0f * p[1] + p[2]), p[3] + 3.0f * (p[1] - p[2]) - p[0]}};
}

uint8_t toByte(float value)
{
    const float scaled = value * 255.0f + 0.5f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(scaled);
}

}  // namespace

float PageCommand::Newton_Raphson(const float coefficients[4], float y)
{
    const Cubic x{{coefficients[0], coefficients[1], coefficients[2], coefficients[3]}};
    float t = y;
    for (int i = 0; i < kNewtonStepLimit; ++i) {
        const float slope = x.c[1] + (2.0f * x.c[2] + 3.0f * x.c[3] * t) * t;
        if (slope == 0.0f || !std::isfinite(slope)) {
            return t;
        }
        const float step = -(x.at(t) - y) / slope;
        if (!std::isfinite(step)) {
            return t;
        }
        if (std::fabs(step) < kStepLimit || i + 1 == kNewtonStepLimit) {
            return t + step;
        }
        t += step;
    }
    return t;
}

int PageCommand::makeGammaTable(const float x[4], const float y[4], const uint8_t* input, uint8_t* output)
{
    if (!(0.0f <= x[0] && x[0] <= x[1] && x[1] <= x[2] && x[2] <= x[3] && x[3] <= 1.0f && x[0] < x[3])) {
        return kGammaPointsRefused;
    }
    const Cubic cx = bezier(x);
    const Cubic cy = bezier(y);
    float v = 0.0f;
    for (int i = 0; i < 256; ++i) {
        if (input != nullptr) {
            v = static_cast<float>(input[i]) / 255.0f;
        }
        float value = 0.0f;
        if (v <= x[0]) {
            value = y[0];
        } else if (v >= x[3]) {
            value = y[3];
        } else {
            value = cy.at(Newton_Raphson(cx.c, v));
        }
        output[i] = toByte(value);
        if (input == nullptr) {
            v += kStepLimit;
        }
    }
    return 0;
}
