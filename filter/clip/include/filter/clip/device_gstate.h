#pragma once
// DeviceGState: the page-language device's own graphics state (clip
// polygons, clip rule, flatness) with its save stack, and the clip
// commands that bring the printer's clip up to date before each drawing.

#include <cstdint>
#include <initializer_list>

#include "filter/clip/clip.h"

#include <memory>
#include <vector>

#include "filter/job/job_memory.h"

class GfxState;
class GfxPath;
class GString;
class GfxSeparationColorSpace;
class KLXPageCommand;
class CStatus;
namespace filter::job {
class GlobalVPParams;
}

// One separation colour known to the device, with its CMYK equivalent.
struct PSOutCustomColor {
    PSOutCustomColor(double c, double m, double y, double k, GString* name);
    ~PSOutCustomColor();
    PSOutCustomColor(const PSOutCustomColor&) = delete;
    PSOutCustomColor& operator=(const PSOutCustomColor&) = delete;
    double c, m, y, k;
    GString* name;  // owned
    std::unique_ptr<PSOutCustomColor> next;
};

// One saved device state.
struct _dgstate {
    _dgstate* next;
    int32_t depth;
    int16_t lineWidth;
    int16_t lineCap;
    int16_t lineJoin;
    double miterLimit;
    double flatness;
    int16_t clipRule;
    int32_t clipCount;
    _PolyStorage* clipPolygons;  // owned; null when the printer intersects
};

namespace filter::clip {

class DeviceGState {
public:
    // command and clip outlive the object. printerIntersect: the printer
    // intersects clips itself and keeps their stack.
    DeviceGState(KLXPageCommand* command, Clip* clip, bool printerIntersect, double pageWidth, double pageHeight);
    ~DeviceGState();
    DeviceGState(const DeviceGState&) = delete;
    DeviceGState& operator=(const DeviceGState&) = delete;

    // ---- Stack ----
    _dgstate* NewGState();
    void DisposeGState(_dgstate* record);
    _dgstate* copyGState(_dgstate* source);
    // 0: the device into gstateTop; else gstateTop into the device. Gives
    // kClipMemoryFull when a save could not copy the clip.
    int32_t copyCurrentGState(int32_t direction);
    // kClipDone or kGStateMemoryFull (stack unchanged).
    int32_t pushGState();
    // kClipDone or kGStateNothingSaved (nothing changed).
    int32_t popGState();
    void saveState(GfxState* state);
    void restoreState(GfxState* state);

    // ---- Attributes ----
    void updateFlatness(GfxState* state);
    void addProcessColor(double c, double m, double y, double k);
    static int32_t checkMirrorCTM(GfxState* state);
    void addCustomColor(GfxSeparationColorSpace* space);
    void updateFillColor(GfxState* state);
    void updateStrokeColor(GfxState* state);
    void blendWriteFunction(GfxState* state, int32_t a, int32_t b, int32_t rop);
    bool IsSupportMonoGrayMode() const;
    // Rewrites w x h pixels (1 or 3 bytes) with the pattern screen when
    // kind is 1.
    void putScreenPattern(int32_t kind, uint32_t width, uint32_t height, double factor, uint8_t* pixels, int32_t x0,
                          int32_t y0);
    // The same with 1 or 4 bytes a pixel; the fourth byte is kept.
    void putScreenPatternOpacity(int32_t kind, uint32_t width, uint32_t height, double factor, uint8_t* pixels,
                                 int32_t x0, int32_t y0);
    // The state cache and job that the colour operations use; null: none.
    void setStateCache(CStatus* cache) { stateCache_ = cache; }
    void setJobParams(filter::job::GlobalVPParams* params) { params_ = params; }
    static double getMinimumValue(double a, double b, double c, double d);
    static double getMaximumValue(double a, double b, double c, double d);

    // ---- Clipping ----
    void clip(GfxState* state);
    void eoClip(GfxState* state);
    // Builds the path's polygons and makes them the clip; false when
    // memory ran out (the clip is then unchanged).
    bool doPathClip(GfxState* state, GfxPath* path, int32_t unused1 = 0, int16_t unused2 = 0);
    // mode 0: intersect into the current clip (3, or kClipMemoryFull with
    // the clip unchanged); else send the polygons as the clip (0, or
    // kGStateMemoryFull).
    int32_t makePathFromPolygon(int32_t mode, int32_t count, _PolyStorage* list);
    static bool zeroClipCheck(const _CoordinatePoint* points, int32_t count);
    int32_t doPathInterSectClip(GfxState* state, GfxPath* path, int32_t unused, int16_t rule);
    void setPageClip(float x, float y, float width, float height);
    void pushPopMode(int32_t mode);
    int32_t sendCurrentGState(GfxState* state);
    int32_t checkIntersectionRect(int32_t count, _PolyStorage* list);
    // Page start: the clip becomes the page cell, rule 3.
    void startPage(float width, float height);

    // ---- State, for the device and tests ----
    _dgstate* gstateTop = nullptr;
    int32_t gstateDepth = 0;
    int16_t lineWidth = 1;
    int16_t lineCap = 0;
    int16_t lineJoin = 2;
    double miterLimit = 10.0;
    double flatness = 1.0;
    int16_t clipRule = 3;
    int32_t clipCount = 1;
    _PolyStorage* clipPolygons = nullptr;
    int16_t sentFlatness = 1;
    int32_t processColors = 0;
    std::unique_ptr<PSOutCustomColor> customColors;
    int32_t alphaBlend = 0;
    int32_t sentClipCount = 1;
    _PolyStorage* sentClipPolygons = nullptr;
    int32_t eoClipUsed = 0;
    int32_t lastClipMode = 0;
    bool printerIntersect = false;
    double pageHeight = 0;
    // Saves whose record could not be allocated: their restores pop nothing.
    int32_t failedSaves = 0;
    // A clip of this save level or an outer one could not be built (memory,
    // or the job was cancelled): the device skips drawing until the restore
    // of the level that held it, or the next page. Later clips intersect
    // with the one that failed, so they do not end it.
    bool clipFailed = false;
    // The save level (saves not yet restored) at which clipFailed was set.
    int32_t clipFailedLevel = 0;

private:
    // Holds the copies of the clip that the next save makes on the job's
    // memory; false when they do not fit.
    bool holdSavedClip(filter::job::JobMemory::Hold* hold);
    void write(const char* mnemonic, std::initializer_list<int32_t> values);
    // Saves not yet restored, with or without a record.
    int32_t saveLevel() const { return gstateDepth + failedSaves; }
    void markClipFailed();
    bool point(GfxState* state, double x, double y, int32_t* px, int32_t* py);

    void screen(int32_t kind, uint32_t width, uint32_t height, double factor, uint8_t* pixels, int32_t x0, int32_t y0,
                size_t colourBytes);

    KLXPageCommand* command_;
    Clip* clip_;
    CStatus* stateCache_ = nullptr;
    filter::job::GlobalVPParams* params_ = nullptr;
    // One hold a record on the stack: the clip copies its save made.
    std::vector<filter::job::JobMemory::Hold> savedClipHolds_;
    // A saved clip did not fit this page: later refusals say nothing more.
    bool savedClipRefused_ = false;
};

}  // namespace filter::clip
