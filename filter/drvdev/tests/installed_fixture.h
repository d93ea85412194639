#pragma once
// The rendering-library device over the installed TessaHB4 (no stand-in) on a made-up host-based model: a facade
// that takes the library's bands from its output callback into a page raster, and the comparison of that raster with
// the interpreter's cairo rendering of the same page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/renderdev/vora.h"
#include "model_job.h"
#include "recording_hb_writer.h"
#include "sheet_render.h"
#include "test_support/temp_root.h"

namespace drvdev_test {

inline constexpr uint8_t kLongRunMark = 0x10;

// A page assembled from the bands the library sends: RGBX, white where no band came.
struct TappedPage {
    sheet_render::Raster raster;
    int bandHeight = 0;
    bool gray = false;      // the page space the device selected
    bool runMarks = false;  // colour bands carry run-continuity marks
    int bands = 0;
};

// The installed library behind the ordinary facade; its output callback is swapped for one that keeps the bands.
class BandTappingVora : public filter::renderdev::VORA {
public:
    BandTappingVora(uint8_t colour, uint8_t hostBased, uint8_t s4, const filter::renderdev::VoraInfoParam* info,
                    const filter::renderdev::VoraJobSettings& settings, TappedPage* page)
        : VORA(colour, hostBased, s4, info, settings), page_(page)
    {}
    using VORA::VORA_Init;
    using VORA::VORA_NewPage;

    uint64_t VORA_Init(vora::JobInfo* info, vora::PageInfo* pageInfo) override
    {
        // Under flag 0x20000 (without 0x200000) colour bands carry run marks.
        page_->runMarks = (info->capabilities & 0x220000u) == 0x20000u;
        info->ImgDataOut = tap;
        info->lParam = reinterpret_cast<uint64_t>(page_);
        page_->raster.width = pageInfo->w + 1;
        page_->raster.height = pageInfo->h + 1;
        page_->bandHeight = pageInfo->dh;
        return VORA::VORA_Init(info, pageInfo);
    }
    uint16_t VORA_NewPage(vora::VORAPageMode mode, uint64_t job) override
    {
        sheet_render::Raster& r = page_->raster;
        r.pixelBytes = 4;
        r.pixels.assign(r.bytesPerRow() * static_cast<size_t>(r.height), 255);
        page_->bands = 0;
        return VORA::VORA_NewPage(mode, job);
    }
    uint16_t VORA_SelectSpace(uint16_t space, uint64_t job) override
    {
        page_->gray = space == 1;
        return VORA::VORA_SelectSpace(space, job);
    }

private:
    static uint32_t tap(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user, vora::Rect*,
                        vora::Rect*)
    {
        auto& page = *reinterpret_cast<TappedPage*>(user);
        ++page.bands;
        sheet_render::Raster& r = page.raster;
        if (data == nullptr || page.bandHeight <= 0 || r.pixels.empty()) {
            return 0;
        }
        // The buffer always holds a full band; gray and pseudo-gray bands carry a byte a pixel.
        const bool grayBytes = page.gray || kind == 0x900;
        const size_t stride = length / static_cast<size_t>(page.bandHeight);
        const int top = band * page.bandHeight;
        const int rows = std::min(page.bandHeight, r.height - top);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = data + static_cast<size_t>(y) * stride;
            uint8_t* out = r.pixels.data() + static_cast<size_t>(top + y) * r.bytesPerRow();
            if (grayBytes) {
                for (int x = 0; x < r.width; ++x) {
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = row[x];
                }
                continue;
            }
            for (int x = 0; x < r.width;) {
                const uint8_t* word = row + 4 * static_cast<size_t>(x);
                int run = 1;
                // A long run's length stands in the word after its first; the run repeats the first word.
                if (page.runMarks && (word[3] & kLongRunMark) != 0 && x + 1 < r.width) {
                    uint32_t n = 0;
                    std::memcpy(&n, word + 4, 4);
                    run = static_cast<int>(std::clamp<uint32_t>(n, 1, static_cast<uint32_t>(r.width - x)));
                }
                for (int i = 0; i < run; ++i) {
                    std::copy_n(word, 3, out + 4 * static_cast<size_t>(x + i));
                }
                x += run;
            }
        }
        return 0;
    }
    TappedPage* page_;
};

// What a comparison found: pixels differing by more than 2 in a channel, and those of them farther than 1 px from
// a cairo edge.
struct Difference {
    size_t pixels = 0;
    size_t total = 0;
    size_t offEdge = 0;
    double fraction() const { return total == 0 ? 1.0 : static_cast<double>(pixels) / static_cast<double>(total); }
};

// Levels of a pixel: R, G, B, or its luminance when luminance is set.
inline void levels(const sheet_render::Raster& r, int x, int y, bool luminance, int out[3])
{
    const uint8_t* p = r.pixels.data() + static_cast<size_t>(y) * r.bytesPerRow() + static_cast<size_t>(x) * 4;
    if (luminance) {
        const int l = (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
        out[0] = out[1] = out[2] = l;
    } else {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    }
}

// Compares got (device page pixels, shifted by dx, dy against the sheet) with the cairo sheet; a pixel of the sheet
// is an edge when its 3x3 neighbourhood spans more than 16 levels in a channel. Writes a difference PNG (differing
// pixels red, or blue when off an edge) to diffPath when the tolerance is not met.
inline Difference compareWithSheet(const sheet_render::Raster& got, const sheet_render::Raster& sheet, int dx, int dy,
                                   bool luminance, const std::filesystem::path& diffPath)
{
    Difference d;
    const int w = std::min(got.width, sheet.width - dx);
    const int h = std::min(got.height, sheet.height - dy);
    if (w <= 0 || h <= 0) {
        return d;
    }
    std::vector<uint8_t> edge(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), 0);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            int lo[3] = {255, 255, 255};
            int hi[3] = {0, 0, 0};
            for (int v = std::max(0, y - 1); v <= std::min(sheet.height - 1, y + 1); ++v) {
                for (int u = std::max(0, x - 1); u <= std::min(sheet.width - 1, x + 1); ++u) {
                    int c[3];
                    levels(sheet, u, v, luminance, c);
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], c[k]);
                        hi[k] = std::max(hi[k], c[k]);
                    }
                }
            }
            edge[static_cast<size_t>(y) * sheet.width + x] =
                (hi[0] - lo[0] > 16 || hi[1] - lo[1] > 16 || hi[2] - lo[2] > 16) ? 1 : 0;
        }
    }
    sheet_render::Raster diff;
    diff.width = w;
    diff.height = h;
    diff.pixels.assign(diff.bytesPerRow() * static_cast<size_t>(h), 255);
    d.total = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int a[3];
            int b[3];
            levels(got, x, y, luminance, a);
            levels(sheet, x + dx, y + dy, luminance, b);
            uint8_t* out =
                diff.pixels.data() + static_cast<size_t>(y) * diff.bytesPerRow() + 4 * static_cast<size_t>(x);
            if (std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2) {
                // Same: a faint copy of the sheet, for orientation.
                out[0] = out[1] = out[2] = static_cast<uint8_t>(192 + b[1] / 4);
                continue;
            }
            ++d.pixels;
            bool near = false;
            for (int v = std::max(0, y + dy - 1); v <= std::min(sheet.height - 1, y + dy + 1) && !near; ++v) {
                for (int u = std::max(0, x + dx - 1); u <= std::min(sheet.width - 1, x + dx + 1); ++u) {
                    near = near || edge[static_cast<size_t>(v) * sheet.width + u] != 0;
                }
            }
            d.offEdge += near ? 0 : 1;
            out[0] = near ? 255 : 0;
            out[1] = 0;
            out[2] = near ? 0 : 255;
        }
    }
    if (d.fraction() > 0.005 || d.offEdge != 0) {
        sheet_render::writePNG(diff, diffPath);
    }
    return d;
}

}  // namespace drvdev_test
