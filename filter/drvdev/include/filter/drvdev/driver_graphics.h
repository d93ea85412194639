#pragma once
// DriverGraphics: the rendering-library device's graphics state, clip, library settings and path drawing. The
// device state stack is kept on the host; the clip lives in the library, which intersects, pushes and pops it.

#include <cstdint>
#include <memory>

#include "filter/clip/clip.h"
#include "filter/clip/device_gstate.h"
#include "filter/pagedev/path_convert.h"

class GfxState;
class GfxPath;
class PageCommand;

namespace filter::job {
class GlobalVPParams;
}

namespace filter::renderdev {
class VORA;
class IMMDCStatus;
}  // namespace filter::renderdev

namespace filter::drvdev {

// The library's own raster operation at job start.
inline constexpr uint16_t kLibraryDefaultLogicalFunc = 0xA8;
// The gamma table's rows, and the neutral one used for an adjustment that names none.
inline constexpr int kGammaRows = 5;
inline constexpr int kGammaRowLength = 8;
inline constexpr int kNeutralGammaAdjust = 3;

class DriverGraphics {
public:
    // renderer, writer and params belong to the device and outlive this object.
    DriverGraphics(filter::renderdev::VORA& renderer, PageCommand& writer, filter::job::GlobalVPParams& params);
    ~DriverGraphics();
    DriverGraphics(const DriverGraphics&) = delete;
    DriverGraphics& operator=(const DriverGraphics&) = delete;

    // The library job's handle and state cache, after each start of the library job.
    void bindJob(uint64_t job, filter::renderdev::IMMDCStatus* cache);
    uint64_t jobHandle() const { return job_; }
    filter::renderdev::IMMDCStatus* stateCache() const { return cache_; }

    // ---- Graphics state and clip ----
    void saveState(GfxState* state);
    void restoreState(GfxState* state);
    // Kept on the host only: the library is never told.
    void updateFlatness(GfxState* state);
    void sendCurrentGState(GfxState* state);
    void clip(GfxState* state);
    void eoClip(GfxState* state);
    // The path intersected with the library's clip: rule 1 non-zero, else even-odd. Always 0.
    int32_t doPathInterSectClip(GfxState* state, GfxPath* path, int32_t unused, int16_t rule);
    // The rectangle (truncated) replaces the library's clip; a device error code.
    int setPageClip(double x, double y, double width, double height);

    // ---- Library settings of a page or job ----
    // The printable area replaces the clip; the device code of the last call made.
    int VoraClip();
    // rotation 0, 90, 180 or 270 (anything else as 0); the device code of the call.
    int VoraSetMatrix(int16_t rotation);
    // The brightness row of the gamma table as four correction points; the device code of the call.
    int VoraSetColorCorrection();
    // The library's result, or 0 when rop is already the one set.
    uint16_t VoraSetLogicalFunc(uint16_t rop);
    uint16_t VoraColorAttribute();
    uint16_t VoraColorAttributeEx();

    // ---- Paths ----
    void fill(GfxState* state);
    void eoFill(GfxState* state);
    void stroke(GfxState* state);
    // mode 0 strokes, 1 fills non-zero, 2 fills even-odd; 1 after the rectangle shortcut, else 0.
    int doPath(GfxState* state, GfxPath* path, int unused, short mode);
    int32_t checkLineFill(GfxState* state);

    filter::clip::DeviceGState& deviceGState() { return *gstate_; }
    filter::pagedev::PointHook pointHook();
    filter::pagedev::PointHook clipPointHook();

    // ---- State ----
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    uint16_t lastLogicalFunc = kLibraryDefaultLogicalFunc;

private:
    void paintFill(GfxState* state, short mode);
    void paint(GfxState* state, short mode);

    filter::renderdev::VORA& renderer_;
    PageCommand& writer_;
    filter::job::GlobalVPParams& params_;
    uint64_t job_ = 0;
    filter::renderdev::IMMDCStatus* cache_ = nullptr;
    Clip clipEngine_;
    std::unique_ptr<filter::clip::DeviceGState> gstate_;
};

}  // namespace filter::drvdev
