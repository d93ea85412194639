// JPEG decoding into RGBX against libjpeg's own decode and memcpy, reading
// an image stream through PDFStream, and resource conversion counted with
// and without the document's cache.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/gfx/jpeg.h"
#include "platform/pdf/document.h"

namespace {

// Builds one synthetic photo and one small PDF around it, then times decoding, stream reading and
// resource conversion on them. Both fixtures are function-local statics, so the first caller
// builds them and later callers share the result. The image benchmarks count pixels as items,
// which makes their rates comparable although some produce three bytes a pixel and others four.
// The conversion benchmarks report counters instead, since the number of conversions matters there
// beside the time.
constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
// Pages take object numbers 20 + i, so 50 pages use 20 to 69 and stay clear of the fixed objects 1
// to 8.
constexpr int kPages = 50;

// A photo-like 8-bit RGB image: gradients with noise, quality 90, 4:2:0.
const std::string& photoJpeg()
{
    static const std::string jpeg = [] {
        // A fixed seed, with the raw generator output reduced by % 16, gives the same pixels on
        // every platform.
        std::mt19937 random(11);
        std::vector<uint8_t> px;
        px.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // One noise value from 0 to 15 serves all three channels, so they rise and fall
                // together.
                const int n = static_cast<int>(random() % 16);
                // The divisors stretch each gradient over 0 to 255: x = 2047 gives 255. Noise can
                // push the sum past that, and the mask wraps it: 255 + 15 = 270 becomes 14.
                px.push_back(static_cast<uint8_t>((x / 8 + n) & 0xFF));
                px.push_back(static_cast<uint8_t>((y / 6 + n) & 0xFF));
                px.push_back(static_cast<uint8_t>(((x + y) / 14 + n) & 0xFF));
            }
        }
        return image_files::encodeJpeg(kWidth, kHeight, 3, px, 90);
    }();
    return jpeg;
}

std::span<const uint8_t> bytes(const std::string& s)
{
    // The span owns nothing, so the string must outlive it; the static in photoJpeg() does.
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void BM_DecodeJpegRGBX(benchmark::State& state)
{
    const auto data = bytes(photoJpeg());
    for (auto _ : state) {
        auto d = platform::gfx::decodeJpeg(data, platform::gfx::JpegOutput::RGBX, kMaxJPEGPixels);
        benchmark::DoNotOptimize(d->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DecodeJpegRGBX)->Unit(benchmark::kMillisecond);

// Baseline: libjpeg's default decode to RGB, a row at a time.
void BM_PlainLibjpegRGB(benchmark::State& state)
{
    for (auto _ : state) {
        auto px = image_files::rawJpegSamples(photoJpeg());
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainLibjpegRGB)->Unit(benchmark::kMillisecond);

// Baseline: copying the decoded RGBX buffer once.
void BM_MemcpyRGBX(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
    // Both buffers are filled before the loop, so first-touch page faults stay out of the timing.
    std::vector<uint8_t> src(size, 1);
    std::vector<uint8_t> dst(size);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), size);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyRGBX)->Unit(benchmark::kMillisecond);

// A document of kPages pages sharing one resources dictionary (fonts, an
// image, a form), and a page showing the photo.
const std::filesystem::path& documentPath()
{
    static const std::filesystem::path path = [] {
        pdf_files::PdfBuilder b;
        b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        std::string kids;
        for (int i = 0; i < kPages; ++i) {
            kids += std::to_string(20 + i) + " 0 R ";
            // Every page names object 4 as its resources. That sharing is what a cache can exploit
            // in convertPages.
            b.object(20 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R "
                             "/Resources 4 0 R >>");
        }
        b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
        // The matrix scales the unit square, in which PDF draws an image, up to the 612 x 792
        // page.
        b.stream(3, "", "q 612 0 0 792 0 0 cm /Im1 Do Q");
        b.object(4, "<< /Font << /F1 5 0 R /F2 6 0 R >> /XObject << /Im1 7 0 R /Fm1 8 0 R >> "
                    "/ProcSet [/PDF /Text /ImageC] >>");
        std::string widths = "[";
        // FirstChar 32 to LastChar 255 needs 255 - 32 + 1 = 224 widths.
        for (int i = 0; i < 224; ++i) {
            widths += std::to_string(250 + i) + " ";
        }
        widths += "]";
        b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 255 /Widths " +
                        widths + " >>");
        b.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 32 /LastChar 255 /Widths " +
                        widths + " >>");
        b.stream(7,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) + " /Height " +
                     std::to_string(kHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                 photoJpeg());
        // The form's resources are object 4, which itself lists this form as Fm1. The graph is
        // therefore cyclic, and a conversion that follows references must not descend into it
        // without end.
        b.stream(8, "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources 4 0 R", "0 0 10 10 re f");
        // The process id keeps runs going on at the same time from overwriting each other's file.
        const auto p = std::filesystem::temp_directory_path() / ("pdf_bench_" + std::to_string(getpid()) + ".pdf");
        b.write(p);
        return p;
    }();
    return path;
}

void BM_PDFStreamJpegReset(benchmark::State& state)
{
    const auto doc = platform::pdf::Document::open(documentPath().string());
    PDFStream image(doc.object({7, 0}));
    for (auto _ : state) {
        image.reset();
        // Only one byte is peeked after each reset, while the item count is that of the whole
        // image.
        benchmark::DoNotOptimize(image.lookChar());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PDFStreamJpegReset)->Unit(benchmark::kMillisecond);

// Every page's resources converted; with the cache the shared dictionary is
// converted once, without it once per page.
void convertPages(benchmark::State& state, bool shared)
{
    const auto doc = platform::pdf::Document::open(documentPath().string());
    const auto pages = doc.pages();
    int conversions = 0;
    for (auto _ : state) {
        // A new cache for each pass makes the shared case start empty; otherwise later passes
        // would measure only hits.
        ObjectCache cache;
        conversions = 0;
        for (const auto& page : pages) {
            // Constructed in both modes, so its cost does not favour either. It is declared before
            // res and so outlives it.
            ObjectCache own;
            Object res;
            res.initDict(page.get("Resources"), shared ? &cache : &own);
            conversions += shared ? 0 : own.conversions();
            res.free();
        }
        if (shared) {
            // The shared cache accumulates over the pages, so it is read once at the end, while
            // the per-page counts are summed in the loop. Either way the counter describes a
            // single pass.
            conversions = cache.conversions();
        }
    }
    state.counters["conversions"] = conversions;
    state.counters["pages"] = static_cast<double>(pages.size());
}

void BM_ConvertResourcesShared(benchmark::State& state)
{
    convertPages(state, true);
}
BENCHMARK(BM_ConvertResourcesShared)->Unit(benchmark::kMillisecond);

void BM_ConvertResourcesPerPage(benchmark::State& state)
{
    convertPages(state, false);
}
BENCHMARK(BM_ConvertResourcesPerPage)->Unit(benchmark::kMillisecond);

}  // namespace
