#pragma once
// Reviewed-golden helpers of the drawing tests: one checksum line a drawn
// page in a checksum file, a few pages held as reviewed PNGs, and the
// gray-is-luminance check. VORNA_UPDATE_GOLDEN=1 rewrites the files.

#include <cstddef>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "sheet_render.h"

namespace golden_pages {

// Whether VORNA_UPDATE_GOLDEN asks to rewrite the pinned files.
bool updating();

// "<document> rgb|gray <page>", the key of one drawn page.
std::string pageKey(const std::string& document, bool gray, int page);

// FNV-1a over the raster's size and pixels, in hexadecimal.
std::string checksum(const sheet_render::Raster& r);

// The share of pixels that are not white.
double inkFraction(const sheet_render::Raster& r);

// Gray pixels that are not trunc(L) of the RGB pixel at the same place;
// every pixel when the sizes do not match.
size_t grayPixelsOffLuminance(const sheet_render::Raster& rgb, const sheet_render::Raster& gray);

// A checksum file of "<document> <mode> <page> <sum>" lines, shared by
// several documents: each test checks (or, when updating, records) its own
// pages and rewrites only its document's lines.
class ChecksumFile {
public:
    explicit ChecksumFile(std::filesystem::path path);
    // Records the page and, unless updating, expects its pinned sum.
    void check(const std::string& key, const sheet_render::Raster& r);
    // When updating: writes the file with the document's lines replaced.
    void save(const std::string& document) const;

private:
    std::filesystem::path path_;
    std::map<std::string, std::string> pinned_;
    std::ostringstream fresh_;
};

// Expects the raster to equal the reviewed PNG pixel for pixel; writes the
// PNG first when updating.
void checkReviewedPNG(const sheet_render::Raster& r, const std::filesystem::path& png);

}  // namespace golden_pages
