#pragma once
// ImageInformation03: a photo unit of library version 1 with its bitmap
// descriptors and RGB samples read from the image.

#include <cstdint>
#include <memory>
#include <vector>

#include "filter/prescan/image_information.h"
#include "filter/prescan/qwd_records.h"

class GfxImageColorMap;
class PDFStream;

namespace filter::prescan {

class ImageInformation03 : public ImageInformation {
public:
    ImageInformation03() { version_ = 1; }

    // Records the unit and reads its samples: 0, or kMemFullErr when the
    // sample buffer's size overflows or cannot be had.
    int32_t setImageInformation(PDFStream* str, long sx, long sy, int32_t width, int32_t height, long dw, long dh,
                                const platform::gfx::Rect& rect, GfxImageColorMap* colorMap);

    const _StrBitmapInfo& sourceInfo() const { return src_; }
    const _StrBitmapInfo& destinationInfo() const { return dst_; }
    // Rows of width x 3 bytes, one after the other.
    const std::vector<uint8_t>& samples() const { return samples_; }

    // Samples the unit into its own sampling record.
    int32_t QWDSamplingImage(tagCPhotoJob* job);
    // Adds the unit's sampling into sum and frees the unit's record.
    int32_t QWDSumSamplingImage(tagCPhotoJob* job, H_PARAM* sum);
    // The group's sum and statistics, kept by every unit of the group.
    void setSumHParam(std::shared_ptr<std::vector<uint8_t>> sum) { sum_ = std::move(sum); }
    std::shared_ptr<std::vector<uint8_t>> getSumHParam() const { return sum_; }
    void setCalcSParam(std::shared_ptr<std::vector<uint8_t>> stats) { stats_ = std::move(stats); }
    std::shared_ptr<std::vector<uint8_t>> getCalcSParam() const { return stats_; }

    // Output pass: the photo object for this unit and its set-up; the
    // library's code, 0 on success.
    int32_t PreQWDConvertImage(tagCPhotoJob* job, int32_t resolutionConversion, int32_t specialEffect,
                               int32_t drawingMode, uint32_t* scale, tagCPhotoMan** photo);
    // One band of srcWidth x srcHeight 3-byte pixels into dst; the photo
    // object is destroyed in every case.
    int32_t QWDConvertImage(tagCPhotoMan* photo, int32_t enhancement, int32_t resolutionConversion,
                            int32_t specialEffect, uint32_t scale, int32_t srcWidth, int32_t srcHeight, uint8_t* src,
                            uint8_t* dst);

private:
    std::vector<uint8_t> sampling_;
    std::shared_ptr<std::vector<uint8_t>> sum_;
    std::shared_ptr<std::vector<uint8_t>> stats_;
    _StrBitmapInfo src_{};
    _StrBitmapInfo dst_{};
};

}  // namespace filter::prescan
