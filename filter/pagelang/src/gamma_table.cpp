// The tone curve of a cubic Bezier and its Newton inversion.

#include <cmath>
#include <cstdint>

#include "filter/pagelang/page_command.h"
#include "render/tone_cubic.h"

namespace {

using Cubic = render::ToneCubic;
using render::kToneStep;

// Turns four control values into the coefficients of a cubic in t, lowest power first. At t = 0 it
// gives p[0], and at t = 1 the coefficients add up to p[3].
Cubic bezier(const float p[4])
{
    return Cubic{{p[0], 3.0f * (p[1] - p[0]), 3.0f * (p[0] - 2.0f * p[1] + p[2]), p[3] + 3.0f * (p[1] - p[2]) - p[0]}};
}

uint8_t toByte(float value)
{
    const float scaled = value * 255.0f + 0.5f;
    // Written as a negation so that NaN also ends here as 0 and never reaches the cast.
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
    return render::toneNewtonSolve(coefficients, y);
}

int PageCommand::makeGammaTable(const float x[4], const float y[4], const uint8_t* input, uint8_t* output)
{
    // The negated test also refuses NaN. Nothing has been written to output at this point, so a
    // refused curve leaves the old table intact.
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
            // Solves the x cubic for the parameter that gives v, then evaluates the y cubic at
            // that parameter.
            value = cy.at(Newton_Raphson(cx.c, v));
        }
        output[i] = toByte(value);
        if (input == nullptr) {
            v += kToneStep;
        }
    }
    return 0;
}
