#pragma once
// What the mono p-code records and band managers read from the job's p-code
// writer: the spool writer, the band geometry, the limits and cost
// coefficients, the pattern registers, the image-cache lists and the band
// counts. The writer's page and registration work builds on these fields.

#include <cstdint>

#include "render/core/memory.h"
#include "render/mono/device.h"
#include "render/mono/image_register.h"
#include "render/mono/spool_data.h"

namespace render::mono {

// A registered pattern tile: height rows of width / 8 bytes (width a
// multiple of 32). The PGI register's entries add the second plane.
struct PatternEntry {
    uint16_t width;
    uint16_t height;
    uint16_t number;
    uint8_t* data;
    uint8_t* data2;  // PGI register only
};

constexpr int32_t kPatternsPerBlock = 50;

// Blocks of 50, the newest block first; the tiles are referenced.
struct _pt_register {
    _pt_register* next;
    int32_t count;
    PatternEntry entries[kPatternsPerBlock];
};

// The first entry of that number, blocks and entries in order; null when none.
const PatternEntry* SearchPatternRegister(const _pt_register* first, uint16_t number);
// The first cell of that number, job list first, then page list; null when none.
ImageCacheCell* SearchImageCache(_im_register* job, _im_register* page, uint16_t number);

// The seven cost coefficients, in the writer's order.
enum ExpandCoeff : int {
    kCoefBitmap,
    kCoefCompressedChar,
    kCoefCompressedBitmap,
    kCoefLineSet,
    kCoefRectangle,
    kCoefVerticalSet,
    kCoefOthers,
    kCoefCount
};

// Capability bit of the full-band-height rectangle record.
constexpr uint32_t kCapRectangle2 = 0x10;
// Capability bit that selects the first column of cost coefficients.
constexpr uint32_t kCapCoefficients = 0x800;

class CImageCell;
struct SpreadMode;

// The job's p-code writer: the page's band tables, the spool writer, the
// registrations of glyph images and pattern tiles, and the decision at
// every band end between the band's p-code and its host raster. Writers
// made by InitPcodeGlobal own their spool writer, work buffer and lists;
// the setters below hand in the caller's for the record tests.
class CMonoPcodeGlobal final : public MonoPageWriter {
public:
    CMonoPcodeGlobal() = default;
    ~CMonoPcodeGlobal() override;
    CMonoPcodeGlobal(const CMonoPcodeGlobal&) = delete;
    CMonoPcodeGlobal& operator=(const CMonoPcodeGlobal&) = delete;

    // The spool writer on the callback, the limits and the coefficients of
    // the type flags; kMemFull when the spool writer cannot be made.
    Result InitPcodeGlobal(BandOutputProc callback, uint16_t memory, int32_t overrunLimit, uint64_t userValue,
                           uint32_t typeFlags);
    Result InitBandTbl(int32_t bandCount) override;
    // Null past the page's bands.
    CMonoBandTbl* GetBandTbl(uint16_t band) override;
    // The work buffer and the page's limit size; kMemFull without the buffer.
    Result VORAPcodeStartPage(int32_t lastColumn, int32_t rowBytes, int32_t bandHeight, int32_t bandCount);
    Result VORAPcodePageWidth(CPcodeManager* manager) override;
    Result VORAPcodeEndBand(CPcodeManager* manager) override;
    // The raster record of a painted band (second null outside PGI).
    Result PcodeWriteBand(SpreadMode* plane, SpreadMode* second, int32_t band);
    // Both planes as two-bit upper and lower halves in the work buffer.
    Result MakePGISpreadArea(const SpreadMode* plane, const SpreadMode* second);
    static uint32_t CountSum(const uint8_t* data, int32_t n);
    // Frees the page's work buffer and pattern registers, keeps the image
    // registrations still valid for the next page; safe between pages.
    void VORAPcodeEndPage();
    // True when a band of the page went out with nothing: its painting or
    // its PGI work area ran out of memory.
    bool PageLostBand() const { return lostBand_; }

    // Image registrations (the printer's glyph cache).
    Result VORAPcodeImageCache(CImageCell* cell);
    // The rows of the first registration of that number: a raw one's own
    // rows, or a new block the caller frees for a run-length one.
    Result VORAPcodeGetImage(uint16_t number, uint8_t** out);
    uint32_t PcodeCountImageCache() const;
    void PcodeSendClearImageCache();
    void PcodeGarbageImageCache();
    Result PcodeWriteImage();
    // Pattern registrations.
    Result VORAPcodePatternCache(uint16_t width, uint16_t height, uint8_t* data, uint16_t number) override;
    Result VORAPcodePGIPatternCache(uint16_t width, uint16_t height, uint8_t* high, uint8_t* low,
                                    uint16_t number) override;
    void PcodeWritePattern();
    void PcodeWritePGIPattern();
    Result RegisterCache() override;
    Result VORAPcodeClearCache(CPcodeManager* last) override;
    Result VORAPcodeClearAllImage(CPcodeManager* manager) override;
    bool VORAPcodeCheckCacheSize() override;
    int VORAPcodeCheckLimitSize() const { return limitSize_ == 0 ? 1 : 0; }
    void VORAPcodeDeletePattern();
    void PcodeDeletePatternDrown();
    void PcodeDeletePattern();
    uint64_t GetPendingImageBytes() const { return pendingImage_; }
    uint64_t GetPendingPatternBytes() const { return pendingPattern_; }
    uint64_t GetPendingPGIPatternBytes() const { return pendingPGIPattern_; }
    uint32_t GetPrinterMemory() const { return printerMemory_; }
    int32_t GetBandCount() const { return bandCount_; }

    CSpoolData* GetPrinter() const { return printer_; }
    void SetPrinter(CSpoolData* printer) { printer_ = printer; }
    uint16_t GetBandNumber() const { return bandNumber_; }
    void SetBandNumber(uint16_t band) { bandNumber_ = band; }
    uint8_t* GetWorkBuf() const { return workBuf_; }
    void SetWorkBuf(uint8_t* buffer) { workBuf_ = buffer; }
    int32_t GetWidth() const { return lastColumn_; }
    int32_t GetWidthRow() const { return rowBytes_; }
    int32_t GetBandHeight() const { return bandHeight_; }
    // Last column, row bytes and band height of the page's bands.
    void SetGeometry(int32_t lastColumn, int32_t rowBytes, int32_t bandHeight)
    {
        lastColumn_ = lastColumn;
        rowBytes_ = rowBytes;
        bandHeight_ = bandHeight;
    }
    int32_t GetLimitSize() const { return limitSize_; }
    void SetLimitSize(int32_t limit) { limitSize_ = limit; }
    int32_t GetLimitCoef() const { return limitCoef_; }
    void SetLimitCoef(int32_t limit) { limitCoef_ = limit; }
    const uint8_t* GetExpandCoeff() const { return expandCoeff_; }
    void SetExpandCoeff(const uint8_t (&coefficients)[kCoefCount]);
    uint32_t GetCapabilities() const { return capabilities_; }
    void SetCapabilities(uint32_t flags) { capabilities_ = flags; }

    _pt_register* GetPTRegister() const { return ptRegister_; }
    _pt_register* GetPGIPTRegister() const { return pgiPtRegister_; }
    void SetPTRegisters(_pt_register* main, _pt_register* pgi)
    {
        ptRegister_ = main;
        pgiPtRegister_ = pgi;
    }
    _im_register* GetJobCache() const { return jobCache_; }
    _im_register* GetPageCache() const { return pageCache_; }
    void SetCaches(_im_register* job, _im_register* page)
    {
        jobCache_ = job;
        pageCache_ = page;
    }
    // The first cell of that number still registered (state 0), job list
    // first: state 1 when the printer was told, else -1.
    void PcodeDeleteImageCache(uint16_t number, uint8_t told);

    void AddExpandBandNum() { ++rasterBands_; }
    void AddPcodeBandNum() { ++pcodeBands_; }
    uint32_t GetExpandBandNum() const { return rasterBands_; }
    uint32_t GetPcodeBandNum() const { return pcodeBands_; }

private:
    // Half the printer's memory in bytes.
    uint64_t memoryBudget() const { return uint64_t{printerMemory_} << 19; }
    // One band's raster bytes; 0 between pages.
    uint64_t bandBytes() const;
    void patternGrew();
    Result pushPattern(_pt_register** reg, uint16_t width, uint16_t height, uint8_t* data, uint8_t* data2,
                       uint16_t number);
    void writeRegister(const _pt_register* reg, bool pgi);
    Result sendPatternBlock(uint16_t band);
    void destroyBands();

    Owned<CSpoolData> ownedPrinter_;
    OwnedBlock<uint8_t> work_;
    uint8_t* pgiHalf_ = nullptr;
    CMonoBandTbl* bands_ = nullptr;
    int32_t bandCount_ = -1;
    uint32_t printerMemory_ = 0;
    uint64_t pendingImage_ = 0;
    uint64_t pendingPattern_ = 0;
    uint64_t pendingPGIPattern_ = 0;
    _im_register* pageCacheLast_ = nullptr;
    _im_register* jobCacheLast_ = nullptr;
    bool ownsLists_ = false;
    bool lostBand_ = false;
    uint16_t compressTable_[4096] = {};
    CSpoolData* printer_ = nullptr;
    uint16_t bandNumber_ = 0;
    uint8_t* workBuf_ = nullptr;
    int32_t lastColumn_ = -1;
    int32_t rowBytes_ = -1;
    int32_t bandHeight_ = -1;
    int32_t limitSize_ = 0;
    int32_t limitCoef_ = 0;
    uint8_t expandCoeff_[kCoefCount] = {};
    uint32_t capabilities_ = 0;
    _pt_register* ptRegister_ = nullptr;
    _pt_register* pgiPtRegister_ = nullptr;
    _im_register* jobCache_ = nullptr;
    _im_register* pageCache_ = nullptr;
    uint32_t rasterBands_ = 0;
    uint32_t pcodeBands_ = 0;
};

}  // namespace render::mono
