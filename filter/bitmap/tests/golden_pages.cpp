// Reviewed-golden helpers of the drawing tests.

#include "golden_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "filter/bitmap/pixel_conversion.h"
#include "platform/gfx/image.h"
#include "test_support/fnv1a.h"

namespace golden_pages {

using sheet_render::Raster;

namespace {

Raster asRGBA(const Raster& r)
{
    if (r.pixelBytes == 4) {
        return r;
    }
    Raster out{r.width, r.height, {}, 4};
    out.pixels.reserve(r.pixels.size() * 4);
    for (uint8_t v : r.pixels) {
        out.pixels.insert(out.pixels.end(), {v, v, v, 255});
    }
    return out;
}

}  // namespace

bool updating()
{
    return std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
}

std::string pageKey(const std::string& document, bool gray, int page)
{
    return document + (gray ? " gray " : " rgb ") + std::to_string(page);
}

std::string checksum(const Raster& r)
{
    uint64_t hash = test_support::kFnv1aStart;
    for (int v : {r.width, r.height, r.pixelBytes}) {
        // Little-endian bytes whatever the machine, as the pinned sums were made.
        const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                                  static_cast<uint8_t>(v >> 24)};
        hash = test_support::fnv1a(bytes, sizeof bytes, hash);
    }
    hash = test_support::fnv1a(r.pixels.data(), r.pixels.size(), hash);
    std::ostringstream out;
    out << std::hex << hash;
    return out.str();
}

double inkFraction(const Raster& r)
{
    size_t ink = 0;
    for (size_t i = 0; i < r.pixels.size(); i += static_cast<size_t>(r.pixelBytes)) {
        const bool white = r.pixelBytes == 1 ? r.pixels[i] == 255
                                             : r.pixels[i] == 255 && r.pixels[i + 1] == 255 && r.pixels[i + 2] == 255;
        ink += white ? 0 : 1;
    }
    return static_cast<double>(ink) / static_cast<double>(r.pixels.size() / static_cast<size_t>(r.pixelBytes));
}

size_t grayPixelsOffLuminance(const Raster& rgb, const Raster& gray)
{
    if (rgb.pixelBytes != 4 || gray.pixelBytes != 1 || gray.pixels.size() * 4 != rgb.pixels.size()) {
        return gray.pixels.size() + 1;
    }
    size_t off = 0;
    for (size_t i = 0; i < gray.pixels.size(); ++i) {
        const uint8_t* p = &rgb.pixels[4 * i];
        const double l = filter::bitmap::luminance(p[0], p[1], p[2]);
        off += gray.pixels[i] != (l > 255.0 ? 255 : static_cast<uint8_t>(l)) ? 1 : 0;
    }
    return off;
}

ChecksumFile::ChecksumFile(std::filesystem::path path) : path_(std::move(path))
{
    std::ifstream in(path_);
    std::string document, mode, page, sum;
    while (in >> document >> mode >> page >> sum) {
        pinned_[document + " " + mode + " " + page] = sum;
    }
}

void ChecksumFile::check(const std::string& key, const Raster& r)
{
    const std::string sum = checksum(r);
    fresh_ << key << " " << sum << "\n";
    EXPECT_EQ(r.inkOffDrawnRows, 0) << key << ": ink on rows the sheet did not count as drawn";
    if (updating()) {
        return;
    }
    const auto it = pinned_.find(key);
    if (it == pinned_.end()) {
        ADD_FAILURE() << "no pinned checksum for " << key;
        return;
    }
    EXPECT_EQ(it->second, sum) << key;
}

void ChecksumFile::save(const std::string& document) const
{
    if (!updating()) {
        return;
    }
    std::map<std::string, std::string> sums = pinned_;
    for (auto it = sums.begin(); it != sums.end();) {
        it = it->first.rfind(document + " ", 0) == 0 ? sums.erase(it) : std::next(it);
    }
    std::istringstream lines(fresh_.str());
    std::string doc, mode, page, sum;
    while (lines >> doc >> mode >> page >> sum) {
        sums[doc + " " + mode + " " + page] = sum;
    }
    std::ofstream out(path_);
    for (const auto& [key, value] : sums) {
        out << key << " " << value << "\n";
    }
}

void checkReviewedPNG(const Raster& r, const std::filesystem::path& png)
{
    if (updating()) {
        ASSERT_TRUE(sheet_render::writePNG(r, png)) << png;
    }
    const auto image = platform::gfx::Image::fromPNGFile(png.string());
    ASSERT_TRUE(image) << png;
    ASSERT_EQ(image->width(), r.width) << png;
    ASSERT_EQ(image->height(), r.height) << png;
    EXPECT_EQ(sheet_render::differingFraction(asRGBA(r), Raster{r.width, r.height, image->rgba(), 4}, 0), 0.0) << png;
}

}  // namespace golden_pages
