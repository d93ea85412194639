// Mirrors and quarter turns against netpbm's pnmflip on small odd-sized
// gray and RGB images: the quarter turn of the band converters is -r270
// (clockwise), the row mirror is -lr, and -r90 and -tb are made of those
// two. Skipped where pnmflip is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "filter/bitmap/pixel_conversion.h"
#include "test_support/run_command.h"

namespace {

using filter::bitmap::BandSetup;
using filter::bitmap::kBandLines;

struct Image {
    int width = 0;
    int height = 0;
    int channels = 1;  // 1 gray, 3 RGB
    std::vector<uint8_t> pixels;
    bool operator==(const Image&) const = default;
};

Image randomImage(int width, int height, int channels, uint32_t seed)
{
    std::mt19937 rng(seed);
    Image img{width, height, channels, {}};
    img.pixels.resize(static_cast<size_t>(width) * height * channels);
    for (uint8_t& b : img.pixels) {
        b = static_cast<uint8_t>(rng());
    }
    return img;
}

// The image as the sheet holds it: gray bytes, or R, G, B and a spare byte.
std::vector<uint8_t> sheetPixels(const Image& img)
{
    if (img.channels == 1) {
        return img.pixels;
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < img.pixels.size(); i += 3) {
        out.insert(out.end(), {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], 0});
    }
    return out;
}

// A band row's first width pixels back into an image row.
void takeRow(const uint8_t* row, int width, Image& out, int y)
{
    uint8_t* to = &out.pixels[static_cast<size_t>(y) * width * out.channels];
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < out.channels; ++c) {
            to[x * out.channels + c] = row[x * (out.channels == 1 ? 1 : 4) + c];
        }
    }
}

// The band converters' quarter turn with no margin, band by band.
Image turnClockwise(const Image& in)
{
    const int pixelBytes = in.channels == 1 ? 1 : 4;
    const std::vector<uint8_t> src = sheetPixels(in);
    const int dstRowBytes = (in.height * pixelBytes + 7) / 8 * 8;
    std::vector<uint8_t> band(static_cast<size_t>(kBandLines) * dstRowBytes);
    Image out{in.height, in.width, in.channels, std::vector<uint8_t>(in.pixels.size())};
    for (int s = 0; s < in.width; s += kBandLines) {
        filter::bitmap::convertData(BandSetup{}, in.channels == 3, false, false, src.data(), band.data(), s,
                                    in.width * pixelBytes, in.width, in.height, dstRowBytes, in.height, in.width, 0, 1);
        for (int y = s; y < in.width && y < s + kBandLines; ++y) {
            takeRow(&band[static_cast<size_t>(y - s) * dstRowBytes], out.width, out, y);
        }
    }
    return out;
}

// The row mirror in place over the sheet's rows.
Image mirrorRows(const Image& in)
{
    const int pixelBytes = in.channels == 1 ? 1 : 4;
    std::vector<uint8_t> rows = sheetPixels(in);
    filter::bitmap::flipData(rows.data(), in.height, in.width * pixelBytes, pixelBytes == 4 ? 1 : 0);
    Image out{in.width, in.height, in.channels, std::vector<uint8_t>(in.pixels.size())};
    for (int y = 0; y < in.height; ++y) {
        takeRow(&rows[static_cast<size_t>(y) * in.width * pixelBytes], in.width, out, y);
    }
    return out;
}

std::string toPNM(const Image& img)
{
    std::ostringstream out;
    out << (img.channels == 1 ? "P5" : "P6") << "\n" << img.width << " " << img.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(img.pixels.data()), static_cast<std::streamsize>(img.pixels.size()));
    return out.str();
}

// A raw PGM or PPM with maxval 255, or an empty image.
Image fromPNM(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    Image img;
    in >> magic >> img.width >> img.height >> maxval;
    if (!in || (magic != "P5" && magic != "P6") || maxval != 255 || in.get() == EOF) {
        return {};
    }
    img.channels = magic == "P5" ? 1 : 3;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * img.channels);
    in.read(reinterpret_cast<char*>(img.pixels.data()), static_cast<std::streamsize>(img.pixels.size()));
    return in.gcount() == static_cast<std::streamsize>(img.pixels.size()) ? img : Image{};
}

bool pnmflipInstalled()
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && ::access((dir + "/pnmflip").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

TEST(PnmflipPeer, MirrorsAndQuarterTurnsMatchPnmflip)
{
    if (!pnmflipInstalled()) {
        GTEST_SKIP() << "pnmflip (netpbm) is not installed";
    }
    struct Operation {
        const char* option;
        std::function<Image(const Image&)> ours;
    };
    const Operation operations[] = {
        {"-r270", turnClockwise},
        {"-r90", [](const Image& i) { return turnClockwise(turnClockwise(turnClockwise(i))); }},
        {"-lr", mirrorRows},
        // Half a turn is both mirrors: with the row mirror it leaves top-bottom.
        {"-tb", [](const Image& i) { return mirrorRows(turnClockwise(turnClockwise(i))); }},
    };
    struct Size {
        int width, height;
    };
    // Odd sides; 67 columns turn into two bands.
    for (const Size size : {Size{13, 7}, Size{67, 5}}) {
        for (int channels : {1, 3}) {
            const Image img = randomImage(size.width, size.height, channels, 4801u + static_cast<uint32_t>(channels));
            for (const Operation& op : operations) {
                SCOPED_TRACE(std::string(op.option) + (channels == 1 ? " gray " : " rgb ") +
                             std::to_string(size.width) + "x" + std::to_string(size.height));
                const test_support::CommandResult peer = test_support::runCommand({"pnmflip", op.option}, toPNM(img));
                ASSERT_EQ(peer.exitCode, 0) << peer.err;
                const Image theirs = fromPNM(peer.out);
                ASSERT_EQ(theirs.channels, channels);
                const Image ours = op.ours(img);
                EXPECT_EQ(ours.width, theirs.width);
                EXPECT_EQ(ours.height, theirs.height);
                EXPECT_TRUE(ours == theirs);
            }
        }
    }
}

}  // namespace
