#pragma once
// What the mono p-code records and band managers read from the job's p-code
// writer: the spool writer, the band geometry, the limits and cost
// coefficients, the pattern registers, the image-cache lists and the band
// counts. The writer's page and registration work builds on these fields.

#include <cstdint>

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

class CMonoPcodeGlobal {
public:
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
