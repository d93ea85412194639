#pragma once
// The job's p-code globals: the band tables of the page, shared by the two
// forms, with the host-based form's band buffer and replay and the p-code
// writer's stream, download block and band output.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/band_table.h"
#include "render/core/memory.h"
#include "render/core/spool_data.h"

namespace render {

class CFontCache;
class CImageCell;
struct GDBox;
struct device;
class CPatternControl;
class CIndexTableControl;

// One band table per band of the page, and the library's behaviour table
// (kept, not owned) that the band lists are made with.
class CPcodeGlobal {
public:
    explicit CPcodeGlobal(const PcodeBehaviour* behaviour) : behaviour_(behaviour) {}
    ~CPcodeGlobal();
    CPcodeGlobal(const CPcodeGlobal&) = delete;
    CPcodeGlobal& operator=(const CPcodeGlobal&) = delete;

    // Replaces the tables by count fresh ones, table i starting at row
    // i x band height. kMemFull leaves no tables (a band count of 0).
    Result InitBandTbl(int32_t count);
    // Table band, null at or past the band count; callers answer kBadArg then.
    CColorBandTbl* GetBandTbl(uint16_t band) const { return band < bandCount_ ? &bandTables_[band] : nullptr; }
    int32_t GetBandCount() const { return bandCount_; }
    const PcodeBehaviour* GetBehaviour() const { return behaviour_; }
    // Clears every band's pseudo-gray mark.
    void clearPseudoGray();

protected:
    void destroyBandTables();

    const PcodeBehaviour* behaviour_;
    uint32_t bandHeight_ = 0;

private:
    int32_t bandCount_ = 0;
    CColorBandTbl* bandTables_ = nullptr;  // bandCount_ tables in one block
};

// The host-based library's global: the band tables and the one band buffer,
// with the replay of a finished band.
class CColorHBPcodeGlobal : public CPcodeGlobal {
public:
    CColorHBPcodeGlobal(const RenderServices* services, const PcodeBehaviour* behaviour)
        : CPcodeGlobal(behaviour), services_(services)
    {}
    ~CColorHBPcodeGlobal();
    CColorHBPcodeGlobal(const CColorHBPcodeGlobal&) = delete;
    CColorHBPcodeGlobal& operator=(const CColorHBPcodeGlobal&) = delete;

    Result InitPcodeGlobal(int32_t width, int32_t pageHeight, uint32_t bandHeight, int32_t bandCount,
                           BandOutputProc callback, uint64_t userValue, uint32_t jobFlags, int32_t printMode);
    _gband* GetGBand() { return &gband_; }
    Result InitSpreadBand(int32_t width, int32_t rows, int32_t space, int32_t mode);
    // Replays one finished band into the band buffer; its band end sends it.
    Result VORAPcodeEndBandREPLAY(uint16_t bandNumber, CColorBandTbl* table, int32_t mode, int32_t space);

    CGBand* GetBand() const { return band_.get(); }
    uint8_t* GetAttributeTable() { return attributeTable_; }
    void SetQuantType(int32_t type) { quantType_ = type; }
    int32_t GetQuantType() const { return quantType_; }

private:
    const RenderServices* services_;
    int32_t width_ = 0;
    int32_t pageHeight_ = 0;
    uint32_t jobFlags_ = 0;
    Owned<CGBand> band_;
    uint8_t attributeTable_[5] = {3, 1, 2, 1, 2};
    int32_t quantType_ = 0;
    _gband gband_;
};

// The p-code writer's global: the band tables, and the stream that every
// finished band is written into, preceded once a page by the download of
// the job's image cells, patterns and palettes.
class CColorPcodeGlobal : public CPcodeGlobal {
public:
    // behaviour gives the records' stream form.
    explicit CColorPcodeGlobal(const PcodeBehaviour* behaviour) : CPcodeGlobal(behaviour) {}
    CColorPcodeGlobal(const CColorPcodeGlobal&) = delete;
    CColorPcodeGlobal& operator=(const CColorPcodeGlobal&) = delete;

    // Makes the stream writer over callback and userValue and keeps the page
    // geometry and type flags; the band tables come with the page
    // (InitBandTbl). kMemFull when the writer cannot be made.
    Result InitPcodeGlobal(int32_t pageWidth, int32_t pageHeight, int32_t bandHeight, int32_t bandCount,
                           BandOutputProc callback, uint64_t userValue, uint32_t typeFlags, int32_t printMode);
    // A new page's download is still to be sent.
    void InitWriteCache() { downloadSent_ = 0; }
    void VORAPcodeSelectSpace(int32_t space)
    {
        if (spool_) {
            spool_->SetPageSpace(space);
        }
    }
    // Keeps on; keep 0 clears every band's pseudo-gray mark.
    void VORAPcodeAlphaBlendGB(uint8_t on, uint8_t keep);
    // The page width block, announced under band. kOK or the first failure.
    Result VORAPcodePageWidth(uint16_t band);
    // Closes table's list and writes it under band; the page's first band
    // written sends the download block before it. Answers the band's
    // writing (the download's own failures are only counted); kBadArg
    // without a table.
    Result VORAPcodeEndBand(uint16_t band, CColorBandTbl* table, int32_t mode, int32_t space, CFontCache* images,
                            CPatternControl* patterns, CIndexTableControl* palettes);
    // The download records of every registered pattern and palette, and of
    // every cell of the image cache not yet sent, into the open block.
    // Answers the first failure; writing goes on after it.
    Result PcodeWritePattern(CPatternControl* patterns, int32_t space);
    Result PcodeWriteIndexColor(const CIndexTableControl* palettes);
    Result PcodeWriteImage(CFontCache* images);
    // Places the downloaded cell: visible (1/16 pixel, inside the page) is
    // the part to place of the cell whose top-left pixel is at (x, y) (1/16
    // pixel); one PutImage record with its state in every band it crosses.
    // kOK, kBadArg past the page's bands, or the first failure (the rows
    // placed in earlier bands stay).
    Result SetPCodeImageCache(int32_t x, int32_t y, const GDBox* visible, const CImageCell* cell, device* dev);
    // Ends the stream's last block and reports the callback's answer; the
    // job's end calls it before the global goes.
    Result closeStream();

    CSpoolData* GetSpool() const { return spool_.get(); }
    uint8_t GetAlphaBlend() const { return alphaBlend_; }
    uint8_t IsDownloadSent() const { return downloadSent_; }
    // Download blocks whose writing failed (not reported to the page).
    uint32_t GetLostDownloads() const { return lostDownloads_; }

private:
    int32_t pageWidth_ = 0;
    int32_t pageHeight_ = 0;
    uint32_t typeFlags_ = 0;
    Owned<CSpoolData> spool_;
    uint8_t downloadSent_ = 0;
    uint8_t alphaBlend_ = 0;
    uint32_t lostDownloads_ = 0;
};

}  // namespace render
