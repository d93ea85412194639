#pragma once
// CmxDrvLibraryJob: the rendering-library side of the bitmap-to-library path:
// its job over the device's library job, the page matrix, clip and tone
// points, the trust-mark band layer and the hand-over of a drawn sheet.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "filter/renderdev/host_band_job.h"
#include "render/vora_records.h"

namespace filter::bitmap {

// Matrix offset b and margin c of a drawing mode (1: 300 dpi, 2: 600 dpi,
// other: 1200 dpi).
struct CmxDrvMatrixOffsets {
    int32_t b;
    int32_t c;
};
CmxDrvMatrixOffsets cmxDrvMatrixOffsets(int drawingMode);

// The library page matrix for a rotation on paper P x Q dots.
vora::VORAMatrix cmxDrvMatrix(int rotation, int32_t P, int32_t Q, CmxDrvMatrixOffsets o);

// The four tone points of a brightness setting (1..5), or false when the
// setting has no row in the job's table.
bool cmxDrvTonePoints(const float* table, size_t count, int setting, vora::VORAPoint out[4]);

// How a drawn sheet is read and handed over.
struct CmxDrvSheet {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;   // W columns
    int32_t height = 0;  // H rows
    size_t bytesPerRow = 0;
    bool rgb = false;  // four bytes a pixel, else one gray byte
};

// The library image of one sheet side: a block from allocMem holding the
// pixels in the library's layout, and the VORAImage describing it. The
// block is null when the image cannot be made (too large or no memory).
struct CmxDrvImage {
    uint8_t* data = nullptr;
    vora::VORAImage image{};
};
// colourPage: the 24-bit form; s04: mono pages as (v, v, v, 255);
// twoLevel: mono bytes become 0 or 255. mayAllocate, when set, is asked
// before the block and false is taken as no memory.
CmxDrvImage cmxDrvMakeImage(const CmxDrvSheet& sheet, bool colourPage, bool s04, bool twoLevel,
                            const std::function<bool()>& mayAllocate = {});

class CmxDrvLibraryJob : public filter::renderdev::HostBandVoraJob {
public:
    CmxDrvLibraryJob(filter::renderdev::VORA& facade, filter::job::GlobalVPParams& params, PageCommand* writer,
                     uint8_t layerFlag);
    ~CmxDrvLibraryJob() override;

    // Device error codes (VoraError of the library's result).
    int VoraSetMatrix(int16_t rotation);
    int VoraClip(int32_t clipWidth, int32_t clipHeight);
    int VoraSetColorCorrection();
    // The library code of the image call, or 0 when no image could be made
    // (made, when given, tells which).
    uint16_t drawImage(const CmxDrvSheet& sheet, bool* made = nullptr);
    // The block passes to the library; on an argument error (0xFF02) it is
    // left with the caller, and these free it.
    uint16_t VoraDoImage(uint8_t* data, int32_t width, int32_t height, int32_t x, int32_t y);
    uint16_t VoraDoImageMono(uint8_t* data, int32_t width, int32_t height, int32_t x, int32_t y);
    // The trust mark as a band layer, from the pattern the mark pre-flight
    // checked. False, after one "ERROR:" line, when its copy cannot be made.
    bool setTrustLayer(const TintBlockDataImage& pattern);

    // Asked before each block the job allocates (the sheet's image, the
    // trust pattern's copy, a host-based page's band buffers); false
    // refuses it as if memory ran out (tests). Unset: always allowed.
    void setAllocationGate(std::function<bool()> gate) { mayAllocate_ = std::move(gate); }
    // The last page close stopped for want of band buffers before the
    // library had the page: the library still holds it open.
    bool bandBuffersRefused() const { return bandBuffersRefused_; }

    int VoraImageCacheInit() override;
    void VoraColorAttribute() override;
    void VoraColorAttributeEx() override;

protected:
    // Colour matching is the driver's: opened with its writer and closed
    // before the writer goes.
    int32_t openColourMatching(bool) override { return 0; }
    void closeColourMatching() override {}

    bool allocBandBuffers(bool dataOut, const vora::VORAReturnPageInfo& info) override;

private:
    void colourAttributes(int count);
    bool mayAllocate() const { return !mayAllocate_ || mayAllocate_(); }

    std::function<bool()> mayAllocate_;
    bool bandBuffersRefused_ = false;
};

}  // namespace filter::bitmap
