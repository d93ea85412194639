#pragma once
// Band layers: a 1-bit image tiled over the tint area of every page and laid
// into each band raster just before the band leaves, into the pixels the
// layer's position allows.

#include <cstdint>

#include "render/core/environment.h"
#include "render/core/services.h"
#include "render/vora_records.h"

namespace render {

struct GMatrix;

// Where the layer goes: behind drawing and never on image pixels, over
// drawing, behind all drawing.
constexpr uint16_t kLayerBehind = 0;
constexpr uint16_t kLayerOver = 1;
constexpr uint16_t kLayerBehindAll = 2;

// A layer image the band layers accept: 1-bit, not empty, with data and
// rows long enough for its width.
bool isLayerImage(const vora::VORAImage* image);

class CBandLayer {
public:
    // Takes over image's data (freed with the layer); colors[0] is the
    // background, colors[1] the foreground. services rotates the image at
    // each page close.
    CBandLayer(const RenderServices* services, const vora::VORAImage* image, const vora::VORAColor* colors,
               uint8_t behindAll, uint8_t threshold);
    virtual ~CBandLayer();
    CBandLayer(const CBandLayer&) = delete;
    CBandLayer& operator=(const CBandLayer&) = delete;

    virtual int isInsert(uint32_t pixel) const;
    virtual int isInsertGray(uint8_t gray) const;

    void SetAttribute(uint8_t imageAttr, uint8_t graphicsAttr, uint8_t textAttr);
    void SetTintArea(int32_t width, int32_t height);
    // The page's geometry and matrix; the layer image is rotated into device
    // orientation, or kept unrotated when the rotation cannot be made.
    void SetParam(int32_t bandCount, uint8_t reverseSide, int32_t pageHeight, const GMatrix* matrix,
                  int32_t bandHeight);
    // 1 when the layer was laid into the band (box gets the touched area in
    // band coordinates), 0 when the band lies outside the tint area or the
    // layer has not had its page values yet.
    uint32_t Insert(int32_t bandWidth, int32_t bandRows, int32_t rowWords, uint32_t* raster, uint16_t bandNumber,
                    CBoundingBox* box);
    uint32_t InsertGray(int32_t bandWidth, int32_t bandRows, int32_t rowBytes, uint8_t* raster, uint16_t bandNumber,
                        CBoundingBox* box);

    int isWhite(uint32_t pixel) const;
    int isWhiteInGrayBand(uint8_t gray) const;
    int isFullyWhite(uint32_t pixel) const;

    uint16_t GetPosition() const { return position_; }
    uint8_t GetImageAttribute() const { return imageAttribute_; }
    int32_t GetTintWidth(int32_t bandWidth) const { return tintWidth_ > 0 ? tintWidth_ : bandWidth; }
    int32_t GetTintHeight() const { return tintHeight_ > 0 ? tintHeight_ : pageHeight_; }
    uint32_t GetForeground() const { return foreground_; }
    uint32_t GetBackground() const { return background_; }

protected:
    void Initialize(const vora::VORAImage* image, const vora::VORAColor* colors, uint8_t threshold, uint16_t position);

private:
    // The rows and columns of one band the layer covers.
    struct Placement {
        int32_t left;
        int32_t width;
        int32_t first;
        int32_t end;
        int32_t topRow;  // page row of the band's row 0 minus the tint area's top, plus the phase
        int32_t hStart;
    };
    bool place(int32_t bandWidth, int32_t bandRows, uint16_t bandNumber, Placement& out) const;
    bool bit(int32_t row, int32_t column) const;
    // Whether the pixel is an image's, which the layer behind drawing leaves
    // alone; never where images share the paper's attribute.
    bool onImage(uint32_t pixel) const;
    void freeRotation();

    const RenderServices* services_;
    uint8_t* layerData_ = nullptr;
    int32_t layerWidth_ = 0;
    int32_t layerHeight_ = 0;
    int32_t layerRowBytes_ = 0;
    vora::VORAImage sourceImage_{};
    uint32_t foreground_ = 0;
    uint32_t background_ = 0;
    uint8_t foregroundGray_ = 0;
    uint8_t backgroundGray_ = 0;
    uint16_t position_ = kLayerBehind;
    uint8_t whiteThreshold_ = 0;
    uint8_t grayThreshold_ = 0;
    uint8_t imageAttribute_ = 0;
    uint8_t graphicsAttribute_ = 0;
    uint8_t textAttribute_ = 0;
    int32_t bandCount_ = 0;
    uint8_t reverseSide_ = 0;
    int32_t matType_ = 3;
    int32_t pageHeight_ = 0;
    int32_t bandHeight_ = 0;
    int32_t tintWidth_ = 0;
    int32_t tintHeight_ = 0;
};

class CBandLayerEx : public CBandLayer {
public:
    CBandLayerEx(const RenderServices* services, const vora::VORAImage* image, const vora::VORAColor* colors,
                 uint16_t position, int32_t tintWidth, int32_t tintHeight, uint8_t threshold);
    int isInsert(uint32_t pixel) const override;
    int isInsertGray(uint8_t gray) const override;
};

}  // namespace render
