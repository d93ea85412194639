// The writer's gamma table of a monochrome job (the curve row and the
// model's input table chosen by print mode, drawing mode and adjustments),
// or the value-code table of a colour job.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/value_code.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"

namespace {

constexpr int kGammaRowFloats = 8;
constexpr int kGammaRows = 5;
constexpr size_t kInputTableBytes = 256;
constexpr int kPrintModeHalftone = 2;
constexpr int kPrintModePGI = 3;
constexpr long kNoInput = -1;

// Byte offset of the input table in the model's gamma data, by print mode,
// drawing mode and image adjustment (1 to 4); kNoInput for none.
long inputOffset(int printMode, int drawingMode, bool superLowMono, int adjust)
{
    if (adjust < 1 || adjust > 4) {
        return kNoInput;
    }
    static constexpr long kHalftoneLow[4] = {kNoInput, 1280, 1024, 768};
    static constexpr long kHalftoneOther[4] = {512, 512, 256, 0};
    static constexpr long kPgiMode2[4] = {kNoInput, 2816, 2560, 2304};
    static constexpr long kPgiOther[4] = {kNoInput, 2048, 1792, 1536};
    const int i = adjust - 1;
    if (printMode == kPrintModeHalftone) {
        if (superLowMono || drawingMode == 2) {
            return kHalftoneLow[i];
        }
        if (drawingMode == 3) {
            return kNoInput;
        }
        return kHalftoneOther[i];
    }
    return drawingMode == 2 ? kPgiMode2[i] : kPgiOther[i];
}

}  // namespace

int PageCommand::gammaTableSet(const filter::job::GlobalVPParams& params)
{
    if (params.isPDEcolor() != 0) {
        // Colour jobs code their bands with the value code instead.
        huffmanTable_ = std::make_unique<HuffmanTable>();
        MakeHufmanTable30(huffmanTable_.get());
        return 0;
    }
    const int printMode = params.getPDEprintModeMono();
    if (printMode != kPrintModeHalftone && printMode != kPrintModePGI) {
        return 0;
    }
    const bool halftone = printMode == kPrintModeHalftone;
    const int row = halftone ? params.getPDEHalftoneBrightnessAdjust() : params.getPDEPGIBrightnessAdjust();
    const float* rows = params.getGammaTable();
    // The row index comes from the job's options: one outside the table
    // leaves the gamma table as it is.
    if (rows == nullptr || row < 1 || row > kGammaRows) {
        return 0;
    }
    const float* curve = rows + static_cast<ptrdiff_t>(row - 1) * kGammaRowFloats;
    const int adjust = halftone ? params.getPDEHalftoneImageAdjust() : params.getPDEPGIImageAdjust();
    const long offset =
        inputOffset(printMode, params.getPDEdrawingMode(), params.isDependSuperLowMonoPrinter() != 0, adjust);
    const uint8_t* data = params.getDependGammaDataTable();
    const size_t size = params.getDependGammaDataTableSize();
    const uint8_t* input = nullptr;
    // A model table too short for the chosen block gives no input table.
    if (data != nullptr && offset != kNoInput && static_cast<size_t>(offset) + kInputTableBytes <= size) {
        input = data + offset;
    }
    return makeGammaTable(curve, curve + 4, input, gammaTable_);
}
