/*
 * Keeps the place of one image unit in its source image and on the page, together with two sample
 * buffers for derived classes. setGeometry fills the integer sizes and the float rectangles from
 * one set of arguments, so the two views describe the same unit. The union and offset rectangles,
 * the wrap height and the identification have setters of their own. Until they are set, all
 * numbers are zero.
 */
#pragma once
// ImageInformation: one recorded photo image unit, its place on the page
// and in its source image, and its sample buffers.

#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"

namespace filter::prescan {

// Rectangles of a unit as the photo library's single-precision records.
struct UnitRect {
    float x = 0, y = 0, w = 0, h = 0;
    platform::gfx::Rect rect() const { return platform::gfx::Rect::make(x, y, w, h); }
    static UnitRect of(const platform::gfx::Rect& r)
    {
        // Narrowing to float is exact for whole numbers only up to 16777216; 16777217 would become
        // 16777216.
        return {static_cast<float>(r.origin.x), static_cast<float>(r.origin.y), static_cast<float>(r.size.width),
                static_cast<float>(r.size.height)};
    }
};

class ImageInformation {
public:
    ImageInformation() = default;
    virtual ~ImageInformation() = default;
    // Units cannot be copied, which also prevents a derived object from being cut down to this
    // base.
    ImageInformation(const ImageInformation&) = delete;
    ImageInformation& operator=(const ImageInformation&) = delete;

    virtual void setIdentificationNumber(int32_t indexNo, int32_t smaskFlag)
    {
        indexNo_ = indexNo;
        smaskFlag_ = smaskFlag;
    }
    virtual int32_t getImgVersion() const { return version_; }
    virtual UnitRect getSrcRect() const { return srcRect_; }
    virtual UnitRect getDstRect() const { return dstRect_; }
    virtual UnitRect getSrcUnionRect() const { return srcUnionRect_; }
    virtual void setSrcUnionRect(UnitRect r) { srcUnionRect_ = r; }
    virtual UnitRect getOffsetSRect() const { return offsetSRect_; }
    virtual void setOffsetSRect(UnitRect r) { offsetSRect_ = r; }
    // Both results are written without a check, so neither pointer may be null.
    virtual void getSUnitCoordinates(long* x, long* y) const
    {
        *x = srcX_;
        *y = srcY_;
    }
    virtual void getSUnitWH(long* w, long* h) const
    {
        *w = srcW_;
        *h = srcH_;
    }
    virtual void getDUnitWH(long* w, long* h) const
    {
        *w = dstW_;
        *h = dstH_;
    }
    virtual void setWrapHeight(long h) { wrapHeight_ = h; }
    virtual long getWrapHeight() const { return wrapHeight_; }
    virtual int32_t getIndexNo() const { return indexNo_; }
    virtual int32_t getSMaskFlag() const { return smaskFlag_; }

    // The unit's geometry: source origin and size in image pixels, the
    // destination size in device pixels and the placement rectangle.
    void setGeometry(long sx, long sy, long width, long height, long dw, long dh, const platform::gfx::Rect& dst)
    {
        srcX_ = sx;
        srcY_ = sy;
        srcW_ = width;
        srcH_ = height;
        dstW_ = dw;
        dstH_ = dh;
        srcRect_ = UnitRect::of(platform::gfx::Rect::make(static_cast<double>(sx), static_cast<double>(sy),
                                                          static_cast<double>(width), static_cast<double>(height)));
        dstRect_ = UnitRect::of(dst);
    }

protected:
    // There is no setter, so a value other than zero has to come from a derived class.
    int32_t version_ = 0;
    std::vector<uint8_t> samples_;
    std::vector<uint8_t> converted_;

private:
    int32_t indexNo_ = 0;
    int32_t smaskFlag_ = 0;
    long srcX_ = 0, srcY_ = 0, srcW_ = 0, srcH_ = 0;
    long dstW_ = 0, dstH_ = 0;
    UnitRect srcRect_, dstRect_, srcUnionRect_, offsetSRect_;
    long wrapHeight_ = 0;
};

}  // namespace filter::prescan
