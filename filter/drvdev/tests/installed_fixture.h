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
#include "filter/renderdev/cimmd_library.h"
#include "filter/renderdev/vora.h"
#include "model_job.h"
#include "pdf_files.h"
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

inline constexpr int kDpi = 300;
inline constexpr const char* kFixtureMedia = "media=Custom.312x312 KlxpageResolution=1";

// A colour host-based model (set 03) at 300 dpi with alpha blending.
inline void colourModel(_TabrixEnvironment& env, _TabrixEnvironmentNext&)
{
    env.mResolutionCount = 1;
    env.mResolutionList[0] = 1;
    env.mResolutionDefault = 1;
    env.mPaperRecord.ivDPI = kDpi;
    env.mPaperRecord.ihDPI = kDpi;
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    env.mKLXPAGES03Support = 1;
    env.mBrightnessConversionSupport = 1;
    // Type flags 0x2FF: alpha blending allowed (0x200); without the smoothing variant of scaled images (0x100),
    // which blends across large luminance steps where cairo's nearest filter does not.
    env.mDriverPageSupportLevel = 0x2FF;
}

// A print-mode-2 job on the colour model and the device over the installed library, its bands tapped into page;
// the writer records the host-based stream.
struct InstalledDevice {
    TappedPage page;
    std::unique_ptr<filter::job::GlobalVPParams> job;
    std::unique_ptr<filter::job::PageController> controller;
    std::unique_ptr<filter::drvdev::DriverPageOutputDev> device;
    std::string stderrText;

    ~InstalledDevice() { close(); }
    void close()
    {
        device.reset();
        controller.reset();
    }
    // Colour or gray pages, pages of them, on the media of options and the given model; false when the device is not
    // ok.
    bool open(bool colour, int pages, const char* options, const renderdev_test::ModelEdit& model = colourModel)
    {
        close();
        job = renderdev_test::makeModelJob(model, options);
        job->printParams().setCurrentPrintMode(2);
        job->userParams().record().layout.layoutPage = 1;
        job->userParams().record().printCommon.colorMode = colour ? 1 : 0;
        filter::drvdev::DriverDeviceSetup setup;
        setup.params = job.get();
        setup.makeRenderer = [this](uint8_t c, uint8_t hostBased, uint8_t s4,
                                    const filter::renderdev::VoraInfoParam& info) {
            return std::make_unique<BandTappingVora>(c, hostBased, s4, &info, filter::renderdev::voraJobSettings(*job),
                                                     &page);
        };
        setup.makeWriter = [this]() -> std::unique_ptr<PageCommand> {
            return std::make_unique<test_support::RecordingHostBaseWriter>(job.get());
        };
        testing::internal::CaptureStderr();
        device = std::make_unique<filter::drvdev::DriverPageOutputDev>(setup);
        stderrText = testing::internal::GetCapturedStderr();
        if (!device->isOk()) {
            return false;
        }
        filter::job::PageControlParam param;
        param.endUnit = 1;
        param.firstPage = 1;
        param.lastPage = pages;
        param.layoutPage = 1;
        param.effectivePages = pages;
        param.params = job.get();
        controller = std::make_unique<filter::job::PageController>(param);
        device->setPageController(controller.get());
        return true;
    }
};

// A square page of 312 pt (1300 dots) showing content, with a font, two images, a 1-bit pattern and a half-opaque
// graphics state. Coordinates that are multiples of 0.24 pt fall on dot boundaries.
inline pdf_files::PdfBuilder resourcePage(const std::string& content)
{
    // Kept 12 pt in from the printable area's left and bottom edges.
    pdf_files::PdfBuilder b = pdf_files::onePage("1 0 0 1 12 12 cm\n" + content);
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 312 312] /Contents 4 0 R /Resources << "
                "/Font << /F1 5 0 R >> /XObject << /Im1 6 0 R /Im2 7 0 R >> /Pattern << /P1 8 0 R >> "
                "/ColorSpace << /CSP [/Pattern /DeviceRGB] >> /ExtGState << /Half << /ca 0.5 >> >> >> >>");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // 16 x 16 RGB: red across, green down, blue fixed.
    std::string rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            rgb += static_cast<char>(x * 17);
            rgb += static_cast<char>(y * 17);
            rgb += static_cast<char>(96);
        }
    }
    b.stream(6, "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8", rgb);
    // 4 x 4 index image over a four-entry palette.
    b.stream(7,
             "/Type /XObject /Subtype /Image /Width 4 /Height 4 /BitsPerComponent 8 "
             "/ColorSpace [/Indexed /DeviceRGB 3 <FF0000 00A000 0000FF FFC000>]",
             std::string("\x00\x01\x02\x03\x01\x02\x03\x00\x02\x03\x00\x01\x03\x00\x01\x02", 16));
    // An 8 x 8 stencil on an 8-unit cell: an uncoloured pattern reaches the library as a 1-bit screen. The
    // interpreter sizes such a cell at 4 dots a unit (32 dots at 300 dpi) whatever the pattern matrix; the matrix
    // gives cairo the same 32 dots. The library anchors screens to its page, the printable area 50 dots in from the
    // sheet's top left; the matrix moves cairo's cells there too (18 dots right, 2 up: 1300 - 50 is 2 past a
    // multiple of 32).
    b.stream(8,
             "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 "
             "/Matrix [0.96 0 0 0.96 4.32 0.48] /Resources << /XObject << /M 9 0 R >> >>",
             "q 8 0 0 8 0 0 cm /M Do Q");
    b.stream(9, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1",
             std::string("\xF0\xF0\xF0\xF0\x0F\x0F\x0F\x0F", 8));
    return b;
}

// The fixture page: text at three sizes, filled and stroked paths, a clip, an RGB image at 1:1 and scaled, an index
// image, a 1-bit pattern fill and a half-opaque fill.
inline constexpr const char* kFixturePage =
    "BT /F1 7 Tf 12 264 Td (Seven point text) Tj ET\n"
    "BT /F1 14 Tf 12 240 Td (Fourteen point) Tj ET\n"
    "BT /F1 30 Tf 0 0 0.6 rg 12 204 Td (Thirty) Tj ET\n"
    "0.8 0.1 0.1 rg 12 132 48 48 re f\n"
    "0 0 0.7 RG 4.8 w 84 132 m 132 180 l 156 132 l h S\n"
    "q 180 132 m 228 180 l 276 132 l h W n 0.1 0.6 0.2 rg 168 120 120 72 re f Q\n"
    "q 3.84 0 0 3.84 12 72 cm /Im1 Do Q\n"
    "q 46.08 0 0 46.08 36 72 cm /Im1 Do Q\n"
    "q 46.08 0 0 46.08 96 72 cm /Im2 Do Q\n"
    "/CSP cs 0.6 0 0.6 /P1 scn 156 12 96 48 re f\n"
    "q /Half gs 0 0.4 0.9 rg 192 36 72 72 re f Q\n";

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
