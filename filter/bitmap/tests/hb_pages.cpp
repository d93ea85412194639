// Host-based pages for the end-to-end tests: colour band records decoded
// into planes, the drawn page through the stand-in colour module's formula,
// and the comparisons within the tolerance of the host-based road.

#include "hb_pages.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "test_codecs/band_plane_decoders.h"

namespace hb_pages {
namespace {

constexpr uint8_t kJobStart02 = 'B';
constexpr uint8_t kPlaneREP = 4;
constexpr uint8_t kBand02 = 'L';
constexpr size_t kBandHead02 = 12;
constexpr size_t kByteSizeTable = 2 * kBandLines;
// The ink planes' positions in a colour band: cyan, magenta, yellow, black.
constexpr std::array<uint8_t, 4> kInkPositions = {3, 2, 1, 4};
constexpr uint8_t kXPosition = 0;
// Colour planes may differ this much away from edges.
constexpr int kLevelTolerance = 2;

}  // namespace

// The reference: the page drawn in gray at the printer's resolution, a dot
// inked where its gray is below 128.
BitPage thresholdPage(const sheet_render::Raster& gray)
{
    BitPage page;
    page.width = gray.width;
    page.height = gray.height;
    page.ink.resize(gray.pixels.size());
    std::transform(gray.pixels.begin(), gray.pixels.end(), page.ink.begin(),
                   [](uint8_t g) { return static_cast<uint8_t>(g < 128 ? 1 : 0); });
    return page;
}

// The page turned a quarter turn clockwise q times.
BitPage turned(const BitPage& in, int q)
{
    BitPage out = in;
    for (int i = 0; i < q; ++i) {
        BitPage next;
        next.width = out.height;
        next.height = out.width;
        next.ink.resize(out.ink.size());
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                next.ink[static_cast<size_t>(x) * static_cast<size_t>(next.width) +
                         static_cast<size_t>(out.height - 1 - y)] = out.at(x, y) ? 1 : 0;
            }
        }
        out = std::move(next);
    }
    return out;
}

Box inkBox(const BitPage& p)
{
    Box b{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

// The printed page against the reference placed so that their inks'
// boxes meet (the printable area's offset is the printer's business).
Comparison compare(const BitPage& printed, const BitPage& reference)
{
    const Box a = inkBox(printed);
    const Box b = inkBox(reference);
    Comparison c;
    if (a.x1 < 0 || b.x1 < 0 || std::abs((a.x1 - a.x0) - (b.x1 - b.x0)) > 2 ||
        std::abs((a.y1 - a.y0) - (b.y1 - b.y0)) > 2) {
        return c;
    }
    const int dx = b.x0 - a.x0;
    const int dy = b.y0 - a.y0;
    size_t differing = 0;
    int far = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const bool want = reference.at(x, y);
            if (printed.at(x - dx, y - dy) == want) {
                continue;
            }
            ++differing;
            bool edge = false;
            for (int v = -1; v <= 1 && !edge; ++v) {
                for (int u = -1; u <= 1 && !edge; ++u) {
                    edge = reference.at(x + u, y + v) != want;
                }
            }
            far += edge ? 0 : 1;
        }
    }
    c.differing = static_cast<double>(differing) / static_cast<double>(reference.ink.size());
    c.farFromEdge = far;
    return c;
}

// The closest of the reference's four orientations.
Comparison bestOrientation(const BitPage& printed, const BitPage& reference)
{
    Comparison best;
    for (int q = 0; q < 4; ++q) {
        const Comparison c = compare(printed, turned(reference, q));
        if (c.differing < best.differing) {
            best = c;
        }
    }
    return best;
}

// One plane of a set 02 colour band: the byte-size table, then the plane
// coded (mode 1), the X plane packed to 1 bit or another plane raw (mode 0);
// no bytes for an empty plane.
std::optional<std::vector<uint8_t>> decodePlane02(const Record& r, uint32_t W, bool rep)
{
    const uint32_t size = r.be16(8) << 16 | r.be16(10);
    const std::vector<uint8_t> zeros(size_t{W} * kBandLines, 0);
    if (size == 0) {
        return zeros;
    }
    if (r.body.size() != kBandHead02 + size || size < kByteSizeTable) {
        return std::nullopt;
    }
    const std::span<const uint8_t> table(r.body.data() + kBandHead02, kByteSizeTable);
    const std::span<const uint8_t> data(r.body.data() + kBandHead02 + kByteSizeTable, size - kByteSizeTable);
    const uint8_t mode = r.body[2];
    const uint8_t position = r.body[3];
    if (mode == 1) {
        return rep ? test_codecs::decodeRep(data, table, W, kBandLines)
                   : test_codecs::decodeVip2Rhv2Plane(data, table, W, kBandLines);
    }
    if (position == kXPosition) {
        return test_codecs::decodeXMbit(data, table, W, kBandLines);
    }
    if (data.size() != zeros.size()) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The colour pages of set 02 records: the page start gives the plane's
// dots a line and the page's lines; each band sends its five planes.
std::vector<ColourPage> decodeColourPages(const std::vector<Record>& records, uint8_t startPage, std::string* error)
{
    std::vector<ColourPage> pages;
    bool rep = false;
    for (const Record& r : records) {
        if (r.function() == kJobStart02 && r.body.size() > 9) {
            rep = r.body[9] == kPlaneREP;
        } else if (r.function() == startPage) {
            ColourPage page;
            page.width = static_cast<int>(r.be16(4));
            page.height = static_cast<int>(r.be16(14));
            for (auto& plane : page.ink) {
                plane.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
            }
            pages.push_back(std::move(page));
        } else if (r.function() == kBand02 && !pages.empty() && r.body.size() >= kBandHead02) {
            ColourPage& page = pages.back();
            const auto W = static_cast<uint32_t>(page.width);
            const size_t band = r.be16(4);
            const auto ink = std::find(kInkPositions.begin(), kInkPositions.end(), r.body[3]);
            if (ink == kInkPositions.end()) {
                continue;
            }
            const auto plane = decodePlane02(r, W, rep);
            if (!plane) {
                *error = "band " + std::to_string(band) + " plane " + std::to_string(r.body[3]) + " does not decode";
                return {};
            }
            auto& out = page.ink[static_cast<size_t>(ink - kInkPositions.begin())];
            for (size_t y = 0; y < kBandLines && band * kBandLines + y < static_cast<size_t>(page.height); ++y) {
                std::copy_n(plane->begin() + static_cast<std::ptrdiff_t>(y * W), W,
                            out.begin() + static_cast<std::ptrdiff_t>((band * kBandLines + y) * W));
            }
        }
    }
    return pages;
}

// The stand-in colour module's formula on one RGB pixel: cyan, magenta,
// yellow and black.
std::array<uint8_t, 4> standInInk(const uint8_t* rgb)
{
    const uint8_t top = std::max({rgb[0], rgb[1], rgb[2]});
    return {static_cast<uint8_t>(top - rgb[0]), static_cast<uint8_t>(top - rgb[1]), static_cast<uint8_t>(top - rgb[2]),
            static_cast<uint8_t>(255 - top)};
}

// The drawn page through the formula.
ColourPage standInPage(const sheet_render::Raster& rgb)
{
    ColourPage page;
    page.width = rgb.width;
    page.height = rgb.height;
    for (auto& plane : page.ink) {
        plane.resize(static_cast<size_t>(rgb.width) * static_cast<size_t>(rgb.height));
    }
    for (size_t i = 0; i < page.ink[0].size(); ++i) {
        const auto ink = standInInk(rgb.pixels.data() + i * static_cast<size_t>(rgb.pixelBytes));
        for (size_t p = 0; p < 4; ++p) {
            page.ink[p][i] = ink[p];
        }
    }
    return page;
}

ColourPage turnedColour(const ColourPage& in, int q)
{
    ColourPage out = in;
    for (int i = 0; i < q; ++i) {
        ColourPage next;
        next.width = out.height;
        next.height = out.width;
        for (size_t p = 0; p < 4; ++p) {
            next.ink[p].resize(out.ink[p].size());
            for (int y = 0; y < out.height; ++y) {
                for (int x = 0; x < out.width; ++x) {
                    next.ink[p][static_cast<size_t>(x) * static_cast<size_t>(next.width) +
                                static_cast<size_t>(out.height - 1 - y)] = out.at(static_cast<int>(p), x, y);
                }
            }
        }
        out = std::move(next);
    }
    return out;
}

bool sameInk(const ColourPage& a, int ax, int ay, const ColourPage& b, int bx, int by)
{
    for (int p = 0; p < 4; ++p) {
        if (std::abs(a.at(p, ax, ay) - b.at(p, bx, by)) > kLevelTolerance) {
            return false;
        }
    }
    return true;
}

// The printed planes against the reference's, placed as the mono pages
// are and turned as their inked dots match best.
Comparison compareColour(const ColourPage& printed, const ColourPage& drawn)
{
    const BitPage printedInk = printed.inked();
    const BitPage drawnInk = drawn.inked();
    int best = 0;
    double fewest = 2.0;
    for (int q = 0; q < 4; ++q) {
        const double d = compare(printedInk, turned(drawnInk, q)).differing;
        if (d < fewest) {
            fewest = d;
            best = q;
        }
    }
    const ColourPage reference = turnedColour(drawn, best);
    const Box a = inkBox(printedInk);
    const Box b = inkBox(turned(drawnInk, best));
    Comparison c;
    if (a.x1 < 0 || b.x1 < 0) {
        return c;
    }
    const int dx = b.x0 - a.x0;
    const int dy = b.y0 - a.y0;
    size_t differing = 0;
    int far = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            if (sameInk(printed, x - dx, y - dy, reference, x, y)) {
                continue;
            }
            ++differing;
            bool edge = false;
            for (int v = -1; v <= 1 && !edge; ++v) {
                for (int u = -1; u <= 1 && !edge; ++u) {
                    edge = !sameInk(reference, x + u, y + v, reference, x, y);
                }
            }
            far += edge ? 0 : 1;
        }
    }
    c.differing = static_cast<double>(differing) / static_cast<double>(reference.ink[0].size());
    c.farFromEdge = far;
    return c;
}

}  // namespace hb_pages
