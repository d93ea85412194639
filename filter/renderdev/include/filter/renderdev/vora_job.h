#pragma once
// VoraJob: the rendering-library job of the rendering-library device: the job records for every library generation
// and printer mode, job start and end, and the mapping of library results to device error codes.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/renderdev/colour_matching.h"
#include "filter/renderdev/immd_c_status.h"
#include "render/vora_records.h"

class PageCommand;

namespace filter::job {
class PageController;
}

namespace filter::renderdev {

class CIMMDLibrary;
class VORA;

// Device error codes of the library's results (0 success).
inline constexpr int kVoraDeviceOk = 0;
inline constexpr int kVoraDeviceNoMemory = -108;    // kMemFullErr
inline constexpr int kVoraDeviceBadArgument = -50;  // kParamErr
inline constexpr int kVoraDeviceFailed = -192;
// What VoraInit answers when the library returned no job handle.
inline constexpr uint16_t kVoraNoJobHandle = 0xFF07;

// Gamma table number (kNoGammaTable for none) and screen ruling of a job record.
inline constexpr int kNoGammaTable = -1;
struct VoraGammaChoice {
    int table = kNoGammaTable;
    int16_t lpi = 0;
};

// The device dither record: the model's dither width, height and a third value, and the matrix bytes (borrowed from
// the job parameters).
struct VoraDither {
    uint16_t values[3] = {0, 0, 0};
    const uint8_t* matrix = nullptr;
};

// The one-bit band layer of a trust pattern that the mark pre-flight checked (filter::security::holdsBandLayer): the
// image over a copy of its rows and its two palette entries, stored blue, green, red, pad, as the library's colours.
struct BandLayer {
    vora::VORAImage image;
    vora::VORAColor table[2];
};
// Bytes of the pattern's rows: ((width + 7) / 8) x height.
size_t bandLayerBytes(const TintBlockDataImage& pattern);
// Copies the rows into copy (bandLayerBytes of them) and gives the layer over it.
BandLayer bandLayerOf(const TintBlockDataImage& pattern, uint8_t* copy);
// Whether the library has the entry a job of the model's trust-mark support mode lays its band layer through (the
// extended one with support bit 0x10, else the plain one). Without it a band-layer pattern cannot be printed.
bool takesBandLayer(CIMMDLibrary& library, uint32_t support);

// Device error code of a library result.
int VoraError(uint16_t result);

// 300, 600 or 1200 by the job's drawing mode.
int16_t voraResolutionClass(const filter::job::GlobalVPParams& params);
// Dots taken off both page dimensions: 100, 200 or 400 by the job's drawing mode.
int32_t voraPageMargin(const filter::job::GlobalVPParams& params);
// Gamma table and ruling for resolution class r; hostBasedRecord selects the 1200 dpi rows of the host-based records.
VoraGammaChoice voraGammaChoice(const filter::job::GlobalVPParams& params, int r, bool hostBasedRecord);

class VoraJob {
public:
    // facade, params and writer belong to the device and outlive the job.
    VoraJob(VORA& facade, filter::job::GlobalVPParams& params, PageCommand* writer, uint8_t alphaBlend);
    // Ends an open job with this class's hooks: a subclass that overrides the colour-matching hooks calls
    // TerminateVora in its own destructor.
    virtual ~VoraJob();
    VoraJob(const VoraJob&) = delete;
    VoraJob& operator=(const VoraJob&) = delete;

    // Starts the library job, the glyph cache, the state cache, the colour attributes and the tint-block layer; a
    // device error code (kVoraDeviceNoMemory when the layer's copy cannot be made).
    int InitializeVora();
    // Opens the library job (and colour matching on host-based colour and S04 models): 0, kVoraNoJobHandle or a
    // colour-module result.
    uint16_t VoraInit();
    // Closes colour matching where it was opened and ends the library job; 0.
    int VoraEnd();
    // VoraEnd, then the state cache goes.
    void TerminateVora();

    // The records as VoraInit fills them for the current options and sheet.
    vora::JobInfo setupJobInfoUnified();
    vora::JobInfoHB setupJobInfoHB();
    vora::JobInfoMono setupJobInfoMono();
    vora::VORAAddInfo setupAddInfo() const;
    // Page width and height in dots less the margin, in the direction the sheet travels.
    std::pair<int32_t, int32_t> libraryPageSize() const;
    // 0 mono p-code, 1 host-based mono, 2 colour p-code, 3 host-based colour (the facade's printer mode).
    int32_t printerMode();
    uint32_t capabilities();

    // Pages: open, close (the library hands its bands to the callbacks meanwhile), drop; device error codes, or the
    // writer's page-end result on host-based models.
    int VoraNewPage();
    int VoraClosePage();
    int VoraDisposePage();
    // 0, 90, 180 or 270 from the sheet's transport, orientation and rotate-180 choice.
    int VoraRotation() const;
    // The all-band number and page data mode of a host-based colour or S04 page of bandNum bands.
    struct HostBasedPageMode {
        int32_t allBands;
        uint8_t pageDataMode;
    };
    HostBasedPageMode hostBasedPageMode(uint16_t bandNum, int16_t nbitCompress) const;

    uint64_t jobHandle() const { return job_; }
    bool pageOpen() const { return pageOpen_; }
    void setPageController(filter::job::PageController* controller) { pageController_ = controller; }
    IMMDCStatus* stateCache() const { return cache_.get(); }
    const VoraDither& dither() const { return dither_; }
    void setSideTransport(bool sideways) { sideTransport_ = sideways; }
    bool sideTransport() const { return sideTransport_; }
    void setPageSize(int32_t width, int32_t height)
    {
        pageWidth_ = width;
        pageHeight_ = height;
    }
    // The colour module's entries as the writer bound them (not owned; null: no colour matching is opened).
    void setColourModule(const CMEntries* cm) { cm_ = cm; }
    // The trust pattern the mark pre-flight checked for the band layer, or null for none; the device keeps it.
    void setTintBlock(const TintBlockDataImage* pattern) { tintBlock_ = pattern; }

protected:
    // The device's parts that other pieces build: the glyph cache set-up (a device error code), the colour
    // attributes, the host-based band callbacks of the writer and the colour-matching set-up.
    virtual int VoraImageCacheInit() { return kVoraDeviceOk; }
    virtual void VoraColorAttribute() {}
    virtual void VoraColorAttributeEx() {}
    virtual vora::VORAOutputProc hostBasedBandCallback(bool /*secondForm*/) { return nullptr; }
    // Binds the model's colour module through the writer and opens colour matching over the model's colour data
    // (the multi-level set-up on S04 models): 0 or the first failing result. The close ends it and releases it.
    virtual int32_t openColourMatching(bool xnBit);
    virtual void closeColourMatching();
    // Called once the writer has bound the colour module, before its entries are used: where a device hands them
    // over (setColourModule).
    virtual void colourModuleBound() {}
    // The writer's band buffers of a host-based colour page (data-out buffer when dataOut, transform buffer):
    // false when memory is short. freeBandBuffers releases both.
    virtual bool allocBandBuffers(bool /*dataOut*/, const vora::VORAReturnPageInfo& /*info*/) { return true; }
    virtual void freeBandBuffers() {}
    // Sends one empty band and moves the job's current band number on.
    virtual void sendEmptyBand() {}

    VORA& facade_;
    filter::job::GlobalVPParams& params_;
    PageCommand* writer_;

private:
    bool setUpTintBlockLayer();
    std::pair<int32_t, int32_t> olderPageSize() const;
    // Whether height and width are exchanged for the sheet's direction.
    bool crossDirection() const;
    int closeHostBasedMonoPage();
    int closeHostBasedColourPage();
    void tellCancel();
    uint8_t* gammaTable(const VoraGammaChoice& choice) const;
    uint32_t memorySize() const;
    uint32_t overrunLimit(int r) const;
    uint32_t bandBoundary() const;
    void fillDither(bool byteSwapped);

    uint8_t alphaBlend_;
    const CMEntries* cm_ = nullptr;
    uint64_t job_ = 0;
    bool pageOpen_ = false;
    uint64_t callbackUserValue_ = 0;
    filter::job::PageController* pageController_ = nullptr;
    std::unique_ptr<IMMDCStatus> cache_;
    bool sideTransport_ = false;
    int32_t pageWidth_ = 0;
    int32_t pageHeight_ = 0;
    VoraDither dither_;
    const TintBlockDataImage* tintBlock_ = nullptr;
};

}  // namespace filter::renderdev
