// The page language's raster coders and the bilinear scaler on fixed-seed
// images, beside memcpy and zlib level 1 on the same bytes in the same run.

#include <zlib.h>

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "../codec/make_planes.h"
#include "codec/value_code.h"
#include "filter/pagelang/image_scaling.h"
#include "filter/pagelang/page_command.h"
#include "filter/pagelang/raster_coders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Other code leans on this width. It is a multiple of 8, so 1-bit rows fill exactly 256 bytes, and
// three bytes a pixel give 6144-byte rows that need no padding to 4. Changing it means checking
// textBits and BM_HUFCL.
constexpr uint32_t kWidth = 2048;
constexpr uint32_t kRows = 512;

const Bytes& photoGray()
{
    // The function-local static is built on the first call and shared afterwards. The benchmarks
    // fetch it before their timed loop, so generating the plane is not measured.
    static const Bytes b = codec_bench::makePhotoPlane(kWidth, kRows, 7);
    return b;
}

const Bytes& textGray()
{
    static const Bytes b = codec_bench::makeTextPlane(kWidth, kRows, 8);
    return b;
}

// Three photo planes as R, G, B.
const Bytes& photoRgb()
{
    static const Bytes b = [] {
        const Bytes r = codec_bench::makePhotoPlane(kWidth, kRows, 48);
        const Bytes g = codec_bench::makePhotoPlane(kWidth, kRows, 49);
        const Bytes bl = codec_bench::makePhotoPlane(kWidth, kRows, 50);
        Bytes px(3 * r.size());
        // Interleaves the planes: pixel i takes bytes 3i to 3i+2, so pixel 2 lands at offsets 6, 7
        // and 8.
        for (size_t i = 0; i < r.size(); ++i) {
            px[3 * i] = r[i];
            px[3 * i + 1] = g[i];
            px[3 * i + 2] = bl[i];
        }
        return px;
    }();
    return b;
}

// Fills changing every 64 rows.
const Bytes& flatRgb()
{
    static const Bytes b = [] {
        Bytes px(3 * kWidth * kRows);
        for (uint32_t y = 0; y < kRows; ++y) {
            // With 512 rows, y / 64 runs from 0 to 7 and the fill from 200 to 249. A ninth band
            // would reach 256 and wrap to 0 in the cast.
            const auto v = static_cast<uint8_t>(200 + 7 * (y / 64));
            std::memset(px.data() + 3 * size_t{kWidth} * y, v, 3 * size_t{kWidth});
        }
        return px;
    }();
    return b;
}

// Text ink as 1-bit rows.
const Bytes& textBits()
{
    static const Bytes b = [] {
        const Bytes& t = textGray();
        Bytes bits(kWidth / 8 * kRows, 0);
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != 0) {
                // The leftmost pixel goes to the highest bit: i = 10 sets 0x80 >> 2 = 0x20 in byte
                // 1. One running index serves all rows only because the width is divisible by 8,
                // so each row starts on a fresh byte.
                bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | (0x80 >> (i % 8)));
            }
        }
        return bits;
    }();
    return b;
}

template <class Code>
void run(benchmark::State& state, const Bytes& in, size_t room, Code code)
{
    Bytes out(room);
    size_t size = 0;
    for (auto _ : state) {
        size = code(in, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["size"] = static_cast<double>(size) / static_cast<double>(in.size());
}

// Turns a coder's end pointer into a length. A null end becomes 0, so a coder that returned null
// shows up as a size counter of 0.
size_t ended(const uint8_t* end, const Bytes& out)
{
    return end == nullptr ? 0 : static_cast<size_t>(end - out.data());
}

void BM_Memcpy(benchmark::State& state)
{
    run(state, photoRgb(), photoRgb().size(), [](const Bytes& in, Bytes& out) {
        std::memcpy(out.data(), in.data(), in.size());
        return in.size();
    });
}

void BM_Zlib1(benchmark::State& state)
{
    const Bytes& in = state.range(0) == 0 ? photoRgb() : flatRgb();
    run(state, in, compressBound(in.size()), [](const Bytes& src, Bytes& out) {
        // compress2 reads the capacity from n and overwrites it with the coded length, so n has to
        // be set afresh on every call.
        uLongf n = out.size();
        compress2(out.data(), &n, src.data(), src.size(), 1);
        return static_cast<size_t>(n);
    });
}

void BM_HUF(benchmark::State& state)
{
    run(state, photoGray(), klxpage::hufRoom(kWidth, kRows), [](const Bytes& in, Bytes& out) {
        return ended(klxpage::compressHUF(in.data(), out.data(), out.size(), kWidth, kRows), out);
    });
}

void BM_DST2(benchmark::State& state)
{
    run(state, photoGray(), klxpage::dst2Room(kWidth, kRows), [](const Bytes& in, Bytes& out) {
        return ended(klxpage::compressDST2(in.data(), out.data(), out.size(), kWidth, kRows, 1), out);
    });
}

void BM_HUFCL(benchmark::State& state)
{
    // 3 x 2048 bytes a row is a multiple of 4: no padding.
    run(state, photoRgb(), klxpage::hufclRoom(kWidth, kRows), [](const Bytes& in, Bytes& out) {
        return ended(klxpage::compressHUFCL(in.data(), out.data(), out.size(), kWidth, kRows), out);
    });
}

void BM_Rephuf(benchmark::State& state)
{
    // Built once, before the timed loop. Static storage also lets the captureless lambda below
    // take the table's address.
    static codec::HuffmanTable table = [] {
        codec::HuffmanTable t{};
        PageCommand::MakeHufmanTable30(&t);
        return t;
    }();
    const Bytes& in = state.range(0) == 0 ? photoRgb() : flatRgb();
    // Room is twice the input plus 1024 bytes: 6,292,480 for the 3,145,728-byte image, which still
    // fits the int32_t size that compressData takes.
    run(state, in, 2 * in.size() + 1024, [](const Bytes& src, Bytes& out) {
        return ended(klxpage::compressData(src.data(), klxpage::kFormRephuf, kWidth, kRows, 0, out.data(),
                                           static_cast<int32_t>(out.size()), &table),
                     out);
    });
}

void BM_REP(benchmark::State& state)
{
    run(state, textBits(), klxpage::repRoom(kWidth, kRows), [](const Bytes& in, Bytes& out) {
        return ended(klxpage::compressREP(in.data(), out.data(), out.size(), kWidth, kRows), out);
    });
}

void BM_REP3(benchmark::State& state)
{
    run(state, textGray(), 2 * textGray().size() + 4096, [](const Bytes& in, Bytes& out) {
        return ended(klxpage::compressData(in.data(), klxpage::kFormREP3, kWidth, kRows, 0, out.data(),
                                           static_cast<int32_t>(out.size()), nullptr),
                     out);
    });
}

// Enlarging the photo twice; items are output pixels.
void BM_BiLinear(benchmark::State& state)
{
    // A private copy, because the scaler's image record takes a non-const pixel pointer and
    // photoRgb is shared and const.
    Bytes src = photoRgb();
    // Only the first 128 of the 512 rows are scaled. Doubling gives 4096 x 256 pixels, so the
    // output takes 3,145,728 bytes with unpadded rows of 12,288.
    _ScaleImage s{static_cast<int32_t>(kWidth), static_cast<int32_t>(kRows) / 4, static_cast<int32_t>(3 * kWidth), 1,
                  src.data()};
    const int32_t tw = s.width * 2;
    const int32_t th = s.height * 2;
    Bytes out(static_cast<size_t>(tw) * static_cast<size_t>(th) * 3);
    _ScaleImage d{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(klxpage::biLinearInterpolate(&s, &d, out.data(), tw * 3, tw, th));
    }
    state.SetItemsProcessed(state.iterations() * tw * th);
}

BENCHMARK(BM_Memcpy);
// Argument 0 selects the photo and 1 the flat fills, here and for BM_Rephuf, so the coders are
// seen on hard and easy input.
BENCHMARK(BM_Zlib1)->Arg(0)->Arg(1);
BENCHMARK(BM_HUF);
BENCHMARK(BM_DST2);
BENCHMARK(BM_HUFCL);
BENCHMARK(BM_Rephuf)->Arg(0)->Arg(1);
BENCHMARK(BM_REP);
BENCHMARK(BM_REP3);
BENCHMARK(BM_BiLinear);

}  // namespace
