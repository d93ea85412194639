// Image speed: samples read through ImagePDFStream and converted by the
// colour map's getRGB (pixel by pixel, and a line at a time) beside a copy
// of the same bytes, and a mixed colour page whose image pixels are all
// read, beside the same page into a device that reads none.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "pdf_files.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 1024;

// Samples of one image: bytes that change from pixel to pixel.
std::vector<uint8_t> samples(int bitsPerPixel)
{
    std::vector<uint8_t> s((static_cast<size_t>(kWidth) * bitsPerPixel + 7) / 8 * kHeight);
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<uint8_t>((i * 7) & 0xFF);
    }
    return s;
}

struct ImageCase {
    const char* space;  // colour space as PDF text
    int bits;
    int comps;
};

// Pixel by pixel, as the devices read images.
void readPixels(benchmark::State& state, const ImageCase& c)
{
    PDFStream str(samples(c.comps * c.bits), platform::pdf::StreamFormat::Raw, nullptr);
    pdf_text::Obj space(c.space);
    pdf_text::Obj decode("null");
    GfxImageColorMap map(c.bits, decode.get(), GfxColorSpace::parse(space.get()));
    uint64_t sum = 0;
    for (auto _ : state) {
        ImagePDFStream reader(&str, kWidth, c.comps, c.bits);
        reader.Reset();
        unsigned char pixel[gfxColorMaxComps];
        for (int i = 0; i < kWidth * kHeight; ++i) {
            reader.GetPixel(pixel);
            GfxRGB rgb;
            map.getRGB(pixel, &rgb);
            sum += static_cast<uint64_t>(rgb.g);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

const ImageCase kRgb8{"/DeviceRGB", 8, 3};
const ImageCase kGray8{"/DeviceGray", 8, 1};
const ImageCase kIndexed8{"[/Indexed /DeviceRGB 1 <FF000000FF00>]", 8, 1};
const ImageCase kGray1{"/DeviceGray", 1, 1};
const ImageCase kCmyk8{"/DeviceCMYK", 8, 4};

void BM_ImageGetRGB_Rgb8(benchmark::State& state)
{
    readPixels(state, kRgb8);
}
void BM_ImageGetRGB_Gray8(benchmark::State& state)
{
    readPixels(state, kGray8);
}
void BM_ImageGetRGB_Indexed8(benchmark::State& state)
{
    readPixels(state, kIndexed8);
}
void BM_ImageGetRGB_Gray1(benchmark::State& state)
{
    readPixels(state, kGray1);
}
// No table serves four components: the colour space converts each pixel.
void BM_ImageGetRGB_Cmyk8(benchmark::State& state)
{
    readPixels(state, kCmyk8);
}
BENCHMARK(BM_ImageGetRGB_Rgb8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageGetRGB_Gray8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageGetRGB_Indexed8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageGetRGB_Gray1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageGetRGB_Cmyk8)->Unit(benchmark::kMillisecond);

// A line at a time: GetLine, then getRGBLine over it.
void BM_ImageGetRGBLine_Rgb8(benchmark::State& state)
{
    PDFStream str(samples(24), platform::pdf::StreamFormat::Raw, nullptr);
    pdf_text::Obj decode("null");
    GfxImageColorMap map(8, decode.get(), new GfxDeviceRGBColorSpace());
    std::vector<GfxRGB> row(kWidth);
    uint64_t sum = 0;
    for (auto _ : state) {
        ImagePDFStream reader(&str, kWidth, 3, 8);
        reader.Reset();
        for (int y = 0; y < kHeight; ++y) {
            map.getRGBLine(reader.GetLine(), row.data(), kWidth);
            sum += static_cast<uint64_t>(row[static_cast<size_t>(y)].g);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ImageGetRGBLine_Rgb8)->Unit(benchmark::kMillisecond);

// The baseline: the same 8-bit RGB bytes copied once.
void BM_ImageBytesCopy(benchmark::State& state)
{
    const std::vector<uint8_t> in = samples(24);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ImageBytesCopy)->Unit(benchmark::kMillisecond);

// A counting device that also reads every pixel of every image, the way a
// device that draws them would.
class PixelReadingDev : public test_support::RecordingOutputDev {
public:
    PixelReadingDev() : RecordingOutputDev(nullptr, Mode::Count) {}
    uint64_t sum = 0;
    uint64_t pixels = 0;

    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* map,
                   int* maskColors, int inlineImg, int kind) override
    {
        RecordingOutputDev::drawImage(state, ref, str, width, height, map, maskColors, inlineImg, kind);
        const int comps = map->getNumPixelComps();
        ImagePDFStream reader(str, width, comps, map->getBits());
        if (comps == 1) {
            reader.ResetWithComps();
        } else {
            reader.Reset();
        }
        unsigned char pixel[gfxColorMaxComps];
        for (int i = 0; i < width * height; ++i) {
            reader.GetPixel(pixel);
            GfxRGB rgb;
            map->getRGB(pixel, &rgb);
            sum += static_cast<uint64_t>(rgb.r + rgb.g + rgb.b);
        }
        pixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        str->close();
    }
};

// An office page in colour: filled and stroked shapes in RGB, CMYK, gray
// and an Indexed space, and four Flate images (a 640 x 480 RGB photo, a
// 320 x 240 gray picture, a 200 x 100 4-bit Indexed logo and a 1000 x 150
// 1-bit scan with an inverting Decode): 554,000 image pixels.
std::string mixedColourPage()
{
    std::string content;
    for (int i = 0; i < 120; ++i) {
        const std::string n = std::to_string(i * 4 % 500);
        content += "q " + std::to_string(i % 7 / 7.0) + " 0.4 0.6 rg 0 0 1 RG 1.5 w " + n + " 700 40 20 re B Q\n";
        content += "0.1 0.2 0.3 0 k " + n + " 100 m 120 130 140 150 160 " + n + " c h f\n";
        content += "/CS0 cs " + std::to_string(i % 4) + " sc 10 " + n + " 5 5 re f 0.5 G 0 0 m 595 " + n + " l S\n";
    }
    content += "q 320 0 0 240 36 400 cm /Photo Do Q q 160 0 0 120 380 400 cm /Pict Do Q\n"
               "q 100 0 0 50 36 330 cm /Logo Do Q q 500 0 0 75 36 220 cm /Scan Do Q\n";
    return content;
}

std::string pixelBytes(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(((i * seed) ^ (i >> 7)) & 0xFF);
    }
    return s;
}

struct MixedFixture {
    test_support::TempRoot root;
    std::filesystem::path pdf = root.dir() / "mixed-colour.pdf";
    MixedFixture()
    {
        pdf_files::PdfBuilder b = pdf_files::onePage(mixedColourPage());
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << "
                    "/ColorSpace << /CS0 [/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF FFFF00>] >> "
                    "/XObject << /Photo 5 0 R /Pict 6 0 R /Logo 7 0 R /Scan 8 0 R >> >> >>");
        const std::string img = "/Type /XObject /Subtype /Image /Filter /FlateDecode ";
        b.stream(5, img + "/Width 640 /Height 480 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
                 pdf_files::deflate(pixelBytes(640 * 480 * 3, 3)));
        b.stream(6, img + "/Width 320 /Height 240 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                 pdf_files::deflate(pixelBytes(320 * 240, 5)));
        b.stream(7,
                 img + "/Width 200 /Height 100 /BitsPerComponent 4 /ColorSpace [/Indexed /DeviceRGB 15 <" +
                     std::string(96, '7') + ">]",
                 pdf_files::deflate(pixelBytes(100 * 100, 11)));
        b.stream(8, img + "/Width 1000 /Height 150 /BitsPerComponent 1 /ColorSpace /DeviceGray /Decode [1 0]",
                 pdf_files::deflate(pixelBytes(125 * 150, 13)));
        b.write(pdf);
    }
};

template <class Device>
void interpretMixed(benchmark::State& state)
{
    static MixedFixture fixture;
    GString name(fixture.pdf.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    if (doc.isOk() == 0) {
        state.SkipWithError("the fixture does not open");
        return;
    }
    PDFPage* page = doc.GetCatalog()->GetPage(1);
    Device dev;
    for (auto _ : state) {
        Gfx gfx(&dev, 1, page, 600, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), page->GetRotate(),
                nullptr);
        gfx.display(page->GetContents(), 1);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["images"] = static_cast<double>(dev.count("drawImage")) / static_cast<double>(state.iterations());
}

struct CountingDev : test_support::RecordingOutputDev {
    CountingDev() : RecordingOutputDev(nullptr, Mode::Count) {}
};

void BM_MixedColourPage_ReadingPixels(benchmark::State& state)
{
    interpretMixed<PixelReadingDev>(state);
}
// The baseline: the same page into a device that reads no pixel.
void BM_MixedColourPage_Counting(benchmark::State& state)
{
    interpretMixed<CountingDev>(state);
}
BENCHMARK(BM_MixedColourPage_ReadingPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedColourPage_Counting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
