#pragma once
// One handle's pixel conversion as the band transforms run it: the input
// stage, the gray path and the tetrahedral interpolation, with the four ink
// values packed into one word (plane p in bits 8p to 8p + 7).

#include <algorithm>
#include <cstdint>

#include "cm_control.h"
#include "cm_weights.h"

namespace colour {

constexpr uint32_t kNoInk = 0;
constexpr uint32_t kFullLevel = 255;

constexpr uint32_t packInk(uint32_t c, uint32_t m, uint32_t y, uint32_t k)
{
    return c | m << 8 | y << 16 | k << 24;
}

constexpr uint8_t inkOf(uint32_t ink, int plane)
{
    return static_cast<uint8_t>(ink >> (8 * plane));
}

// The input stage: the input curves, then saturation about the smallest level.
inline void inputStage(const CMControl& h, uint32_t& r, uint32_t& g, uint32_t& b)
{
    const int32_t r1 = h.inputTables[0][r];
    const int32_t g1 = h.inputTables[1][g];
    const int32_t b1 = h.inputTables[2][b];
    const int32_t m = std::min({r1, g1, b1});
    const int32_t s = (h.saturation == 0 || (r1 == g1 && g1 == b1)) ? 1000 : 1000 + 10 * h.saturation;
    const auto stretch = [m, s](int32_t x) {
        return static_cast<uint32_t>(std::clamp(m + s * (x - m) / 1000, 0, 255));
    };
    r = stretch(r1);
    g = stretch(g1);
    b = stretch(b1);
}

class PixelPath {
public:
    explicit PixelPath(const CMControl& h)
        : h_(&h), cells_(&levelCells(h.lut.gridSize)), direct_(h.adjustFlags != 0), gray_(grayPath(h.intent))
    {
        const uint32_t n = h.lut.gridSize;
        strideRed_ = n * n;
        strideGreen_ = n;
        for (int p = 0; p < kLutPlanes; ++p) {
            planes_[p] = h.lut.nodes + std::size_t{n} * n * n * static_cast<std::size_t>(p);
        }
        // Black ink only in the gray path: its black has no colour ink.
        black_ =
            gray_ ? packInk(0, 0, 0, kFullLevel) : packInk(planes_[0][0], planes_[1][0], planes_[2][0], planes_[3][0]);
    }

    // True when every pixel must be converted: the input stage is on.
    bool direct() const { return direct_; }
    // True when the handle gives black ink only.
    bool gray() const { return gray_; }
    uint32_t blackInk() const { return black_; }
    uint8_t attribute() const { return h_->lut.attribute; }

    // The handle's conversion of one pixel's levels.
    uint32_t convert(uint32_t r, uint32_t g, uint32_t b) const
    {
        if (direct_) {
            inputStage(*h_, r, g, b);
        }
        if (gray_) {
            return packInk(0, 0, 0, kFullLevel - (r + g + b) / 3);
        }
        return tetra(r, g, b);
    }

    // The conversion with the white and black shortcuts, for a handle
    // whose input stage is off.
    uint32_t shortcut(uint32_t r, uint32_t g, uint32_t b) const
    {
        if ((r & g & b) == kFullLevel) {
            return kNoInk;
        }
        if ((r | g | b) == 0) {
            return black_;
        }
        return convert(r, g, b);
    }

    // Tetrahedral interpolation in the handle's LUT: four node reads per
    // plane, one of six tetrahedra chosen by the weights.
    uint32_t tetra(uint32_t r, uint32_t g, uint32_t b) const
    {
        const uint32_t fr = cells_->weight[r];
        const uint32_t fg = cells_->weight[g];
        const uint32_t fb = cells_->weight[b];
        const uint32_t base = cells_->cell[r] * strideRed_ + cells_->cell[g] * strideGreen_ + cells_->cell[b];
        const uint32_t sr = strideRed_;
        const uint32_t sg = strideGreen_;
        uint32_t a, c, w0, w1, w2, w3;
        if (fr < fg) {
            if (fr < fb) {
                if (fg < fb) {
                    a = 1, c = sg + 1, w0 = kWeightOne - fb, w1 = fb - fg, w2 = fg - fr, w3 = fr;
                } else {
                    a = sg, c = sg + 1, w0 = kWeightOne - fg, w1 = fg - fb, w2 = fb - fr, w3 = fr;
                }
            } else {
                a = sg, c = sr + sg, w0 = kWeightOne - fg, w1 = fg - fr, w2 = fr - fb, w3 = fb;
            }
        } else if (fr < fb) {
            a = 1, c = sr + 1, w0 = kWeightOne - fb, w1 = fb - fr, w2 = fr - fg, w3 = fg;
        } else if (fg < fb) {
            a = sr, c = sr + 1, w0 = kWeightOne - fr, w1 = fr - fb, w2 = fb - fg, w3 = fg;
        } else {
            a = sr, c = sr + sg, w0 = kWeightOne - fr, w1 = fr - fg, w2 = fg - fb, w3 = fb;
        }
        const uint32_t d = sr + sg + 1;
        uint32_t ink = 0;
        for (int p = 0; p < kLutPlanes; ++p) {
            const uint8_t* n = planes_[p] + base;
            ink |= ((w0 * n[0] + w1 * n[a] + w2 * n[c] + w3 * n[d]) >> 16) << (8 * p);
        }
        return ink;
    }

private:
    const CMControl* h_;
    const LevelCells* cells_;
    const uint8_t* planes_[kLutPlanes];
    uint32_t strideRed_;
    uint32_t strideGreen_;
    uint32_t black_;
    bool direct_;
    bool gray_;
};

}  // namespace colour
