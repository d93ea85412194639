// KLXPageOutputDev: the facts that size a pattern cell, and the cell's
// registration in the printer as the current pattern.

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "filter/interp/drv_info.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"

namespace filter::pagedev {

namespace {

// A cell whose work buffer would pass this is not registered.
constexpr uint64_t kPatternCellCap = uint64_t{1} << 30;
constexpr int32_t kPageLanguageMode = 3;

// Gray of one RGB pixel, as the printer's gray patterns take it.
uint8_t grayOf(const uint8_t* rgb)
{
    const double gray = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    const auto value = static_cast<float>(gray);
    return value > 255.0f ? 255 : static_cast<uint8_t>(value);
}

// Rows of width pixels packed into width / 8 bytes (the last partial byte
// dropped), bit 7 first, a bit set where painted(pixel) holds.
template <typename Painted>
std::vector<uint8_t> packBits(const uint8_t* cell, uint64_t width, uint64_t height, uint64_t pixelBytes,
                              Painted painted)
{
    const uint64_t rowBytes = width / 8;
    std::vector<uint8_t> out(rowBytes * height, 0);
    for (uint64_t y = 0; y < height; ++y) {
        const uint8_t* row = cell + y * width * pixelBytes;
        for (uint64_t b = 0; b < rowBytes; ++b) {
            uint8_t byte = 0;
            for (uint64_t i = 0; i < 8; ++i) {
                if (painted(row + (b * 8 + i) * pixelBytes)) {
                    byte = static_cast<uint8_t>(byte | (0x80u >> i));
                }
            }
            out[y * rowBytes + b] = byte;
        }
    }
    return out;
}

}  // namespace

void KLXPageOutputDev::preRegistrationPattern(_DrvInfo* info)
{
    if (info == nullptr) {
        return;
    }
    const filter::job::GlobalVPParams& g = params_;
    info->printMode = static_cast<int16_t>(g.getCurrentPrintMode());
    info->resolution = resolution;
    info->colorPage = g.isPDEcolor();
    info->extColorPattern = g.isDependExtendColorPattern();
    info->hostBased = g.isDependHostbase();
    if (g.isDependKLXPAGES04() && g.isDependHostbase() && g.getCurrentPrintMode() == kPageLanguageMode) {
        info->hostBased = 0;
    }
    info->colorModel = g.isDependColor();
    info->extCommandLevel = static_cast<int16_t>(g.getDependExtendCommandLevel());
}

void KLXPageOutputDev::registrationPattern(GfxState* /*state*/, char* pixels, unsigned long width, unsigned long height,
                                           short mask)
{
    if (!ok) {
        return;
    }
    const filter::job::GlobalVPParams& g = params_;
    grayPatternRegistered = 0;
    stateCache->SetMaskPattern(static_cast<unsigned char>(mask));
    const auto* cell = reinterpret_cast<const uint8_t*>(pixels);
    const uint64_t w = width;
    const uint64_t h = height;
    // Every size in 64 bits against one cap; the command fields are 32-bit.
    const uint64_t pixelCount = w != 0 && h > kPatternCellCap / w ? kPatternCellCap + 1 : w * h;
    if (cell == nullptr || pixelCount == 0 || pixelCount * 4 > kPatternCellCap) {
        return;
    }
    const auto wi = static_cast<int32_t>(w);
    const auto hi = static_cast<int32_t>(h);
    std::vector<uint8_t> data;
    try {
        if (mask != 0) {
            data = packBits(cell, w, h, 1, [](const uint8_t* p) { return *p != 0; });
            if (data.empty()) {
                return;
            }
            const auto s = static_cast<int32_t>(data.size());
            if (g.isPDEcolor()) {
                writeCommand("sp{E", {s, 0, 0, wi, hi});
            } else {
                writeCommand("sp{E", {s, 0, wi, hi});
            }
        } else if (!g.isPDEcolor()) {
            if (g.getDependExtendCommandLevel() != 0) {
                data.resize(pixelCount);
                for (uint64_t i = 0; i < pixelCount; ++i) {
                    data[i] = grayOf(cell + i * 4);
                }
                writeCommand("cp{E", {static_cast<int32_t>(data.size()), 0, 1, wi, hi});
                grayPatternRegistered = 1;
            } else {
                data = packBits(cell, w, h, 4, [](const uint8_t* p) {
                    return !(p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF);
                });
                if (data.empty()) {
                    return;
                }
                writeCommand("sp{E", {static_cast<int32_t>(data.size()), 0, wi, hi});
            }
        } else {
            data.resize(pixelCount * 3);
            for (uint64_t i = 0; i < pixelCount; ++i) {
                const uint8_t* p = cell + i * 4;
                uint8_t* out = data.data() + i * 3;
                if (grayConversion == 0) {
                    out[0] = p[0];
                    out[1] = p[1];
                    out[2] = p[2];
                } else {
                    out[0] = out[1] = out[2] = grayOf(p);
                }
            }
            writeCommand("cp{E", {static_cast<int32_t>(data.size()), 0, 2, wi, hi, 2, 0});
        }
    } catch (const std::bad_alloc&) {
        // The printer keeps its previous pattern.
        return;
    }
    command->writeKLXPAGEData(reinterpret_cast<char*>(data.data()), static_cast<int>(data.size()));
}

}  // namespace filter::pagedev
