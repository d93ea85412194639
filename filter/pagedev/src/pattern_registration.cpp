// KLXPageOutputDev: the facts that size a pattern cell, and the cell's
// registration in the printer as the current pattern.

#include <cstdint>
#include <new>
#include <vector>

#include "filter/interp/drv_info.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagedev/pattern_cell.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"

namespace filter::pagedev {

namespace {

constexpr int32_t kPageLanguageMode = 3;

// The printer takes rows of whole bytes only: the last partial byte is dropped.
template <typename Painted>
std::vector<uint8_t> packBits(const uint8_t* cell, uint64_t width, uint64_t height, uint64_t pixelBytes,
                              Painted painted)
{
    // Rounding down makes a row of 13 pixels one byte and loses the last 5. Below 8 pixels the row
    // length is 0, and callers test for an empty result before sending anything.
    return packPatternBits(cell, width, height, pixelBytes, width / 8, painted);
}

}  // namespace

void KLXPageOutputDev::preRegistrationPattern(_DrvInfo* info)
{
    if (info == nullptr) {
        return;
    }
    const filter::job::GlobalVPParams& g = params_;
    int32_t hostBased = g.isDependHostbase();
    // Host-based is reported as off only when all three conditions hold; otherwise the parameter's
    // own value is passed on.
    if (g.isDependKLXPAGES04() && g.isDependHostbase() && g.getCurrentPrintMode() == kPageLanguageMode) {
        hostBased = 0;
    }
    describePatternDevice(g, resolution, g.isPDEcolor(), hostBased, info);
}

// Builds the cell's bytes, writes a command that states their size, then sends the bytes. mask
// selects one byte per pixel, otherwise a pixel takes four.
void KLXPageOutputDev::registrationPattern(GfxState* state, char* pixels, unsigned long width, unsigned long height,
                                           short mask)
{
    if (!ok) {
        return;
    }
    type3Glyphs_->interrupt(state);
    const filter::job::GlobalVPParams& g = params_;
    // Cleared before the checks so that a rejected cell can't leave an earlier gray mark for the
    // next stroke.
    grayPatternRegistered = 0;
    stateCache->SetMaskPattern(static_cast<unsigned char>(mask));
    const auto* cell = reinterpret_cast<const uint8_t*>(pixels);
    const uint64_t w = width;
    const uint64_t h = height;
    // Every size in 64 bits against one cap; the command fields are 32-bit.
    const uint64_t pixelCount = patternCellPixels(w, h);
    if (cell == nullptr || pixelCount == 0) {
        return;
    }
    // Narrowing has to wait until patternCellPixels has accepted the size.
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
                // One gray byte per pixel, so 256 pixels give 256 bytes. The mark is set only
                // after the command has been written.
                for (uint64_t i = 0; i < pixelCount; ++i) {
                    data[i] = patternGray(cell + i * 4);
                }
                writeCommand("cp{E", {static_cast<int32_t>(data.size()), 0, 1, wi, hi});
                grayPatternRegistered = 1;
            } else {
                data = packBits(cell, w, h, 4, [](const uint8_t* p) {
                    // A pixel stays blank only if all four bytes are 0xFF; FF FF FF 00 counts as
                    // painted.
                    return !(p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF);
                });
                if (data.empty()) {
                    return;
                }
                writeCommand("sp{E", {static_cast<int32_t>(data.size()), 0, wi, hi});
            }
        } else {
            // Three bytes go out per pixel and the fourth input byte is left behind, so 256 pixels
            // give 768 bytes. With grayConversion on, the three are equal.
            data.resize(pixelCount * 3);
            for (uint64_t i = 0; i < pixelCount; ++i) {
                const uint8_t* p = cell + i * 4;
                uint8_t* out = data.data() + i * 3;
                if (grayConversion == 0) {
                    out[0] = p[0];
                    out[1] = p[1];
                    out[2] = p[2];
                } else {
                    out[0] = out[1] = out[2] = patternGray(p);
                }
            }
            writeCommand("cp{E", {static_cast<int32_t>(data.size()), 0, 2, wi, hi, 2, 0});
        }
    } catch (const std::bad_alloc&) {
        // The printer keeps its previous pattern.
        return;
    }
    // The bytes must directly follow the command written above and match the size it gave. Each
    // branch finishes its buffer before writing the command, so running out of memory while
    // building it sends neither.
    command->writeKLXPAGEData(reinterpret_cast<char*>(data.data()), static_cast<int>(data.size()));
}

}  // namespace filter::pagedev
