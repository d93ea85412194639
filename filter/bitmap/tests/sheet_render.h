#pragma once
// Test helper: one page of a PDF file drawn through the sheet device at a
// given resolution into an RGB sheet, kept as a raw raster or written as PNG.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "filter/params/print_parameter.h"
#include "test_support/temp_root.h"

namespace filter::job {
class JobMemory;
}
namespace platform::gfx {
class Context;
}

namespace sheet_render {

// The staged root (font alias table, configuration) and print parameters
// over its CMap tables, made once a process for the drawing tests.
struct StagedRoot {
    test_support::TempRoot root;
    filter::params::PrintParameter params{
        "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3"};
};
StagedRoot& stagedRoot();

// R, G, B and an unused byte a pixel (or one gray byte), top row first,
// rows packed.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int pixelBytes = 4;
    // Rows holding ink that the sheet did not flag as drawn on: rows it
    // would leave uncleared and unconverted. Always 0 for a sound sheet.
    int inkOffDrawnRows = 0;
    size_t bytesPerRow() const { return static_cast<size_t>(width) * static_cast<size_t>(pixelBytes); }
};

struct RenderOptions {
    bool gray = false;
    // Handed to the device, asked between operations.
    std::function<bool()> shouldStop;
    // Flushes a gray sheet between every two operations as well as at the end.
    bool flushEveryOperation = false;
    // The job's configuration (borrowed): fonts map their codes to Unicode
    // through it, which text of fonts not embedded needs.
    filter::params::PrintParameter* params = nullptr;
    // When given, how many stream decodes the document ran for the page.
    uint64_t* streamDecodes = nullptr;
    // When given (borrowed), the page is drawn into it instead of the sheet.
    platform::gfx::Context* context = nullptr;
    // When given (borrowed), the job's budget the device holds images against.
    filter::job::JobMemory* memory = nullptr;
};

// Page n (from 1) on a white sheet the size of its media box at dpi, turned
// by its /Rotate. Also reports the context's saved states after the page
// (0 when balanced). nullopt when the document or page cannot be opened.
std::optional<Raster> renderPage(const std::filesystem::path& pdf, int page, double dpi,
                                 const RenderOptions& options = {}, size_t* openSaves = nullptr);

bool writePNG(const Raster& raster, const std::filesystem::path& path);

// Pixels whose bytes (R, G, B, or gray) differ by more than tolerance, over all pixels;
// 1 when the sizes differ.
double differingFraction(const Raster& a, const Raster& b, int tolerance);

}  // namespace sheet_render
