#pragma once
// The pattern generator: screens the mask image into a tiled camouflage
// background band by band, with three band slots of Y rows in two rings
// (mask values and dots), and delivers packed one-bit rows.

#include <cstdint>
#include <vector>

#include "os_memory.h"
#include "tb_ticket.h"
#include "tintblock/tint_block_api.h"

namespace tindrel {

class CMakeTintBlock {
public:
    // The generator reads its plane into the store's tables and frees them.
    explicit CMakeTintBlock(TicketStore& ticket);
    virtual ~CMakeTintBlock();
    CMakeTintBlock(const CMakeTintBlock&) = delete;
    CMakeTintBlock& operator=(const CMakeTintBlock&) = delete;

    // Reads the plane, rescales its matrices, sizes the output and
    // allocates the rings and buffers: 0 or an error code.
    int InitTintBlock(const _t_TBConfig* config, const _t_TBcallbackFunctions* callbacks);

    // Callback mode: 0, a write result, or an error code.
    int AAM_HT();
    // Buffer mode into the caller's buffer of imageSize bytes.
    int run_TB(void* buffer);

    // Frees the buffers and the ticket tables: 0.
    int freeTintBlock();

    int setTicketValue(uint8_t plane);
    int freeTicketValue();
    void SetDataLevel(uint8_t level);

    uint32_t getMemorySize() const;
    uint32_t getImageInfo_TintBlock(_t_TBinfo* info) const;
    uint32_t getTBImageSize() const { return finishedSize_; }

private:
    int sizeOutput();
    void checkDhither_Matrix();
    int allocate();
    int generate();
    int writeCompressData();

    uint8_t getMaskImagePixel(const uint8_t* maskRow, uint32_t x) const;
    uint8_t getBackImagePixel(uint32_t tx, uint32_t ty) const;
    uint8_t camouflageAt(int32_t px, int32_t py, uint32_t band) const;
    int32_t lowThreshold(int32_t px, int32_t py) const;
    uint8_t highThreshold(int32_t px, int32_t py, uint32_t band) const;

    void loadMaskRows(uint32_t firstRow, uint32_t rows);
    void fillMaskSlot2(uint32_t fromRow);
    void Back_Mask_Screening(uint32_t band);
    void screenCell(int32_t cx, int32_t cy, uint32_t band);
    void plainScreenCell(int32_t cx, int32_t cy, uint32_t band);
    int Write_Out_Buffer(uint32_t firstRow, uint32_t count);
    void In_Out_Buffer_UPdate();

    uint8_t& dot(int32_t px, int32_t py) { return dotRing_[static_cast<size_t>(py)][px]; }
    uint8_t mask(int32_t px, int32_t py) const { return maskRing_[static_cast<size_t>(py)][px]; }

    // Sizes
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t maskWidth_ = 0;
    uint32_t maskHeight_ = 0;
    uint32_t tileWidth_ = 0;
    uint32_t tileHeight_ = 0;
    uint32_t backWidth_ = 0;
    uint32_t backHeight_ = 0;
    // Settings
    uint8_t reverse_ = 0;
    uint8_t plane_ = 0;
    double level_ = 0;
    uint8_t screenType_ = 0;
    uint8_t outputFlags_ = 0;
    uint8_t fixedSize_ = 0;
    // Geometry of the rings
    uint32_t maskOffsetX_ = 0;
    uint32_t maskOffsetY_ = 0;
    uint32_t cellX_ = 0;        // X: low matrix columns, cell tile width
    uint32_t cellY_ = 0;        // Y: low matrix rows, band height
    uint32_t paddedWidth_ = 0;  // W rounded up to a multiple of X
    uint32_t ringSpan_ = 0;     // padW + 3X: the columns that bands refill
    size_t ringRowBytes_ = 0;
    uint32_t columnPhase_ = 0;
    uint32_t rowPhase_ = 0;
    std::vector<uint8_t*> maskRing_;
    std::vector<uint8_t*> dotRing_;
    Buffer maskRingStore_;
    Buffer dotRingStore_;
    // Output
    Buffer rawImage_;
    Buffer compressedImage_;
    Buffer bandBuffer_;
    uint8_t* raw_ = nullptr;         // raw image: own buffer or the caller's
    uint8_t* compressed_ = nullptr;  // compressed image: own buffer or the caller's
    C_os_memory memory_;
    _t_TBcallbackFunctions callbacks_{};
    uint32_t imageSize_ = 0;
    uint32_t finishedSize_ = 0;
    uint32_t bytesPerRow_ = 0;
    // Camouflage source column and row of every tile column and row.
    std::vector<uint32_t> backColumn_;
    std::vector<uint32_t> backRow_;
    TicketStore& ticket_;
    TicketTables& tables_;
};

}  // namespace tindrel
