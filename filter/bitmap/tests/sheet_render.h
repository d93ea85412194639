#pragma once
// Test helper: one page of a PDF file drawn through the sheet device at a
// given resolution into an RGB sheet, kept as a raw raster or written as PNG.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace sheet_render {

// R, G, B and an unused byte a pixel, top row first, rows 4 x width apart.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    size_t bytesPerRow() const { return static_cast<size_t>(width) * 4; }
};

// Page n (from 1) on a white sheet the size of its media box at dpi, turned
// by its /Rotate. shouldStop goes to the device. Also reports the device's
// open saves after the page (0 when balanced). nullopt when the document or
// page cannot be opened.
std::optional<Raster> renderPage(const std::filesystem::path& pdf, int page, double dpi,
                                 std::function<bool()> shouldStop = {}, size_t* openSaves = nullptr);

bool writePNG(const Raster& raster, const std::filesystem::path& path);

// Pixels whose R, G or B differ by more than tolerance, over all pixels;
// 1 when the sizes differ.
double differingFraction(const Raster& a, const Raster& b, int tolerance);

}  // namespace sheet_render
