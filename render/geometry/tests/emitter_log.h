#pragma once
// A bare device for the geometry tests whose emitters log their calls as
// "x0-x1@y" and "x0-x1@y0-y1"; the line emitter can fail its next call.

#include <string>
#include <vector>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/edges.h"

namespace geometry_test {

// Emitter calls of a bare device, as "x0-x1@y" and "x0-x1@y0-y1".
inline std::vector<std::string>* gCalls = nullptr;
inline render::Result failFirst = render::kOK;

inline render::Result recordLine(int32_t x0, int32_t x1, int32_t y, render::device*)
{
    gCalls->push_back(std::to_string(x0) + "-" + std::to_string(x1) + "@" + std::to_string(y));
    const render::Result r = failFirst;
    failFirst = render::kOK;
    return r;
}

inline render::Result recordRect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, render::device*)
{
    gCalls->push_back(std::to_string(x0) + "-" + std::to_string(x1) + "@" + std::to_string(y0) + "-" +
                      std::to_string(y1));
    return render::kOK;
}

struct BareDevice {
    render::device dev{};
    std::vector<std::string> calls;
    explicit BareDevice(int32_t rule)
    {
        dev.gdiRule = rule;
        dev.pageWidth = 100;
        dev.pageHeight = 100;
        dev.lineEmitter = recordLine;
        dev.rectEmitter = recordRect;
        gCalls = &calls;
    }
    ~BareDevice() { render::dDisposeStrokeEdge(&dev); }
    BareDevice(const BareDevice&) = delete;
    BareDevice& operator=(const BareDevice&) = delete;
};

}  // namespace geometry_test
