// The 30-page generated manual and colour document drawn through the sheet
// device at 150 dpi in RGB and gray, every page against its pinned checksum
// and a few pages against reviewed PNGs; each gray page is the luminance of
// its RGB drawing. VORNA_UPDATE_GOLDEN=1 rewrites the checksums and the PNGs
// (review the PNGs before committing them).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents.h"
#include "filter/bitmap/pixel_conversion.h"
#include "filter/params/print_parameter.h"
#include "platform/gfx/image.h"
#include "sheet_render.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using sheet_render::Raster;

constexpr double kDpi = 150;
constexpr int kPages = 30;
const char* const kChecksums = "documents_150dpi.txt";

struct Document {
    const char* name;
    pdf_files::PdfBuilder (*make)(int pages);
};

const Document kDocuments[] = {{"manual", pagedev_documents::manual}, {"colour", pagedev_documents::colourDocument}};

// Pages kept as reviewed PNGs besides their checksums: the manual's first
// page in gray, the colour document's first two pages (an RGB and an
// indexed image) in RGB and its first in gray.
struct PinnedPage {
    const char* document;
    bool gray;
    int page;
};
const PinnedPage kPinned[] = {{"manual", true, 1}, {"colour", false, 1}, {"colour", false, 2}, {"colour", true, 1}};

struct JobEnv {
    test_support::TempRoot root;
    filter::params::PrintParameter params{
        "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3"};
};

JobEnv& env()
{
    static JobEnv e;
    return e;
}

bool updating()
{
    return std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
}

fs::path goldenDir()
{
    return fs::path(VORNA_SHEET_GOLDEN_DIR);
}

std::string pageKey(const std::string& document, bool gray, int page)
{
    return document + (gray ? " gray " : " rgb ") + std::to_string(page);
}

// FNV-1a over the size and the pixels: one line a page in the checksum file.
std::string checksum(const Raster& r)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](uint8_t b) { hash = (hash ^ b) * 0x100000001b3ull; };
    for (int v : {r.width, r.height, r.pixelBytes}) {
        for (int i = 0; i < 4; ++i) {
            add(static_cast<uint8_t>(static_cast<unsigned>(v) >> (8 * i)));
        }
    }
    for (uint8_t b : r.pixels) {
        add(b);
    }
    std::ostringstream out;
    out << std::hex << hash;
    return out.str();
}

std::map<std::string, std::string> readChecksums()
{
    std::map<std::string, std::string> sums;
    std::ifstream in(goldenDir() / kChecksums);
    std::string document, mode, page, sum;
    while (in >> document >> mode >> page >> sum) {
        sums[document + " " + mode + " " + page] = sum;
    }
    return sums;
}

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

// The share of pixels that are not white: a page that lost its drawing
// shows here before it shows in a checksum.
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

class DocumentsTest : public ::testing::TestWithParam<Document> {};

TEST_P(DocumentsTest, EveryPageMatchesItsPinnedDrawingInRGBAndGray)
{
    const Document& d = GetParam();
    const fs::path pdf = env().root.dir() / (std::string(d.name) + ".pdf");
    d.make(kPages).write(pdf);
    const auto pinned = readChecksums();
    std::ostringstream fresh;
    for (int page = 1; page <= kPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        sheet_render::RenderOptions options;
        options.params = &env().params;
        const auto rgb = sheet_render::renderPage(pdf, page, kDpi, options);
        options.gray = true;
        const auto gray = sheet_render::renderPage(pdf, page, kDpi, options);
        ASSERT_TRUE(rgb);
        ASSERT_TRUE(gray);
        EXPECT_GT(inkFraction(*rgb), 0.01);

        // The gray sheet is the RGB drawing through the luminance rule.
        ASSERT_EQ(gray->pixels.size(), rgb->pixels.size() / 4);
        size_t off = 0;
        for (size_t i = 0; i < gray->pixels.size(); ++i) {
            const uint8_t* p = &rgb->pixels[4 * i];
            const double l = filter::bitmap::luminance(p[0], p[1], p[2]);
            off += gray->pixels[i] != (l > 255.0 ? 255 : static_cast<uint8_t>(l)) ? 1 : 0;
        }
        EXPECT_EQ(off, 0u);
        // Converting once at the hand-over equals converting after every
        // operation (checked on the first pages only: it draws them again).
        if (page <= 2) {
            options.flushEveryOperation = true;
            const auto every = sheet_render::renderPage(pdf, page, kDpi, options);
            ASSERT_TRUE(every);
            EXPECT_EQ(every->pixels, gray->pixels);
        }

        for (const auto* r : {&*rgb, &*gray}) {
            const bool isGray = r == &*gray;
            const std::string key = pageKey(d.name, isGray, page);
            const std::string sum = checksum(*r);
            fresh << key << " " << sum << "\n";
            if (!updating()) {
                const auto it = pinned.find(key);
                ASSERT_NE(it, pinned.end()) << key;
                EXPECT_EQ(it->second, sum) << key;
            }
            for (const PinnedPage& p : kPinned) {
                if (p.document != std::string(d.name) || p.gray != isGray || p.page != page) {
                    continue;
                }
                const fs::path png = goldenDir() / (std::string(d.name) + (isGray ? "_gray_p" : "_rgb_p") +
                                                    std::to_string(page) + "_150dpi.png");
                if (updating()) {
                    ASSERT_TRUE(sheet_render::writePNG(*r, png));
                }
                const auto image = platform::gfx::Image::fromPNGFile(png.string());
                ASSERT_TRUE(image) << png;
                ASSERT_EQ(image->width(), r->width);
                ASSERT_EQ(image->height(), r->height);
                EXPECT_EQ(sheet_render::differingFraction(asRGBA(*r), Raster{r->width, r->height, image->rgba(), 4}, 0),
                          0.0)
                    << png;
            }
        }
    }
    if (updating()) {
        // Each document rewrites its own lines and keeps the other's.
        std::map<std::string, std::string> sums = pinned;
        for (auto it = sums.begin(); it != sums.end();) {
            it = it->first.rfind(std::string(d.name) + " ", 0) == 0 ? sums.erase(it) : std::next(it);
        }
        std::istringstream lines(fresh.str());
        std::string document, mode, page, sum;
        while (lines >> document >> mode >> page >> sum) {
            sums[document + " " + mode + " " + page] = sum;
        }
        std::ofstream out(goldenDir() / kChecksums);
        for (const auto& [key, value] : sums) {
            out << key << " " << value << "\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentsTest, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<Document>& info) { return std::string(info.param.name); });

}  // namespace
