// Host-based pages for the end-to-end tests: colour band records decoded
// into planes, the drawn page through the stand-in colour module's formula,
// and the comparisons within the tolerance of the host-based road.

#include "hb_pages.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/line_decoder.h"
#include "test_codecs/rep3_decoder.h"

namespace hb_pages {
namespace {

constexpr uint8_t kGS = 0x1d;
constexpr std::string_view kIntroducer = "vrn{I";
// Set 01: the page start and a band.
constexpr uint8_t kStartPage01 = 0x04;
constexpr uint8_t kBand01 = 0x06;
constexpr uint8_t kJobStart02 = 'B';
constexpr uint8_t kPlaneREP = 4;
constexpr uint8_t kBand02 = 'L';
constexpr size_t kBandHead02 = 12;
constexpr uint8_t kStartPage03 = 'F';
constexpr uint8_t kBlackPlane03 = 4;
constexpr uint8_t kRawBand03 = 0;
constexpr uint8_t kRep3Band03 = 1;
constexpr size_t kByteSizeTable = 2 * kBandLines;
constexpr uint8_t kStartPage04 = 'H';
constexpr uint8_t kGrayPosition04 = 4;
constexpr size_t kBlack = 3;
// Set 00: the bare records' kinds and sizes.
constexpr uint8_t kStartPage00 = 0x02;
constexpr size_t kStartPage00Size = 25;
constexpr uint8_t kBand00 = 0x04;
constexpr size_t kBandHead00 = 7;
constexpr size_t kPlanesPerBand = 5;
// The ink planes' positions in a colour band: cyan, magenta, yellow, black.
constexpr std::array<uint8_t, 4> kInkPositions = {3, 2, 1, 4};
constexpr uint8_t kXPosition = 0;
// Colour planes may differ this much away from edges.
constexpr int kLevelTolerance = 2;

// A white page of four planes.
ColourPage blankColourPage(int width, int height)
{
    ColourPage page;
    page.width = width;
    page.height = height;
    for (auto& plane : page.ink) {
        plane.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    return page;
}

// A band's decoded lines of one plane into the page, cut at its last line.
void putBand(ColourPage& page, size_t plane, size_t band, const std::vector<uint8_t>& lines)
{
    const auto W = static_cast<size_t>(page.width);
    for (size_t y = 0; y < kBandLines && band * kBandLines + y < static_cast<size_t>(page.height); ++y) {
        std::copy_n(lines.begin() + static_cast<std::ptrdiff_t>(y * W), W,
                    page.ink[plane].begin() + static_cast<std::ptrdiff_t>((band * kBandLines + y) * W));
    }
}

}  // namespace

// The GS records of a stream, as the printer gets them or as the filter
// writes them (each behind its 4-byte length); the job-language text between
// them is skipped.
std::vector<Record> recordsOf(std::string_view bytes)
{
    std::vector<Record> out;
    const auto recordAt = [&bytes](size_t at, size_t* end) -> std::optional<Record> {
        if (at >= bytes.size() || static_cast<uint8_t>(bytes[at]) != kGS) {
            return std::nullopt;
        }
        size_t p = at + 1;
        size_t length = 0;
        while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && p - at < 10) {
            length = length * 10 + static_cast<size_t>(bytes[p] - '0');
            ++p;
        }
        if (bytes.substr(p, kIntroducer.size()) != kIntroducer || p + kIntroducer.size() + length > bytes.size()) {
            return std::nullopt;
        }
        p += kIntroducer.size();
        *end = p + length;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + p;
        return Record{std::vector<uint8_t>(data, data + length)};
    };
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = 0;
        if (auto r = recordAt(at, &end)) {
            out.push_back(std::move(*r));
            at = end;
            continue;
        }
        // A length frame: the little-endian length of the record behind it.
        if (at + 4 < bytes.size()) {
            uint32_t frame = 0;
            for (int i = 3; i >= 0; --i) {
                frame = frame << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
            }
            if (auto r = recordAt(at + 4, &end); r && end - (at + 4) == frame) {
                out.push_back(std::move(*r));
                at = end;
                continue;
            }
        }
        ++at;
    }
    return out;
}

// The pages of set 01 bands: each page start gives the band's bytes a line
// and the page's lines; each band holds 64 lines in the REP3 form.
std::vector<BitPage> decodeMonoPages(const std::vector<Record>& records, std::string* error)
{
    std::vector<BitPage> pages;
    size_t rowBytes = 0;
    size_t line = 0;
    for (const Record& r : records) {
        if (r.function() == kStartPage01) {
            rowBytes = r.be16(4);
            BitPage page;
            page.width = static_cast<int>(rowBytes * 8);
            page.height = static_cast<int>(r.be16(10));
            page.ink.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
            pages.push_back(std::move(page));
            line = 0;
        } else if (r.function() == kBand01 && !pages.empty()) {
            const std::span<const uint8_t> code(r.body.data() + std::min<size_t>(7, r.body.size()),
                                                r.body.size() - std::min<size_t>(7, r.body.size()));
            const auto rows = test_codecs::decodeRep3(code, rowBytes, kBandLines);
            if (!rows) {
                *error = "band at line " + std::to_string(line) + " does not decode";
                return {};
            }
            BitPage& page = pages.back();
            for (size_t y = 0; y < kBandLines && line + y < static_cast<size_t>(page.height); ++y) {
                for (size_t x = 0; x < static_cast<size_t>(page.width); ++x) {
                    const uint8_t byte = (*rows)[y * rowBytes + x / 8];
                    page.ink[(line + y) * static_cast<size_t>(page.width) + x] = (byte >> (7 - x % 8)) & 1;
                }
            }
            line += kBandLines;
        }
    }
    return pages;
}

std::vector<BitPage> decodeMonoPages03(const std::vector<Record>& records, std::string* error)
{
    std::vector<BitPage> pages;
    size_t rowBytes = 0;
    for (const Record& r : records) {
        if (r.function() == kStartPage03 && r.body.size() >= 16) {
            rowBytes = r.be16(4);
            BitPage page;
            page.width = static_cast<int>(rowBytes * 8);
            page.height = static_cast<int>(r.be16(14));
            page.ink.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
            pages.push_back(std::move(page));
        } else if (r.function() == kBand02 && !pages.empty() && r.body.size() >= kBandHead02 &&
                   r.body[3] == kBlackPlane03) {
            const size_t band = r.be16(4);
            const std::span<const uint8_t> code(r.body.data() + kBandHead02, r.body.size() - kBandHead02);
            std::optional<std::vector<uint8_t>> rows;
            if (r.body[2] == kRep3Band03) {
                rows = test_codecs::decodeRep3(code, rowBytes, kBandLines);
            } else if (r.body[2] == kRawBand03 && code.size() == rowBytes * kBandLines) {
                rows.emplace(code.begin(), code.end());
            } else if (r.body[2] == kRawBand03 && code.empty()) {
                continue;  // an appended empty band
            }
            if (!rows) {
                *error = "band " + std::to_string(band) + " does not decode";
                return {};
            }
            BitPage& page = pages.back();
            if (band * kBandLines >= static_cast<size_t>(page.height)) {
                *error =
                    "band " + std::to_string(band) + " lies below the page's " + std::to_string(page.height) + " lines";
                return {};
            }
            const auto W = static_cast<size_t>(page.width);
            for (size_t y = 0; y < kBandLines && band * kBandLines + y < static_cast<size_t>(page.height); ++y) {
                for (size_t x = 0; x < W; ++x) {
                    const uint8_t byte = (*rows)[y * rowBytes + x / 8];
                    page.ink[(band * kBandLines + y) * W + x] = (byte >> (7 - x % 8)) & 1;
                }
            }
        }
    }
    return pages;
}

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

sheet_render::Raster inkRaster(const BitPage& page)
{
    sheet_render::Raster out{page.width, page.height, std::vector<uint8_t>(page.ink.size()), 1};
    std::transform(page.ink.begin(), page.ink.end(), out.pixels.begin(),
                   [](uint8_t ink) { return static_cast<uint8_t>(ink != 0 ? 0 : 255); });
    return out;
}

std::optional<BitPage> drawnThresholdPage(const std::filesystem::path& pdf, int page, double dpi)
{
    filter::params::PrintParameter params(
        "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3");
    sheet_render::RenderOptions gray;
    gray.gray = true;
    gray.params = &params;
    const auto drawn = sheet_render::renderPage(pdf, page, dpi, gray);
    if (!drawn) {
        return std::nullopt;
    }
    return thresholdPage(*drawn);
}

// The page turned a quarter turn clockwise q times.
BitPage turned(const BitPage& in, int q)
{
    BitPage out = in;
    for (int i = 0; i < q % 4; ++i) {
        BitPage next;
        next.width = out.height;
        next.height = out.width;
        next.ink.resize(out.ink.size());
        const auto w = static_cast<size_t>(out.width);
        const auto h = static_cast<size_t>(out.height);
        for (size_t y = 0; y < h; ++y) {
            const uint8_t* row = out.ink.data() + y * w;
            for (size_t x = 0; x < w; ++x) {
                next.ink[x * h + (h - 1 - y)] = row[x] != 0 ? 1 : 0;
            }
        }
        out = std::move(next);
    }
    return out;
}

Box inkBox(const BitPage& p)
{
    Box b{p.width, p.height, -1, -1};
    const auto w = static_cast<size_t>(p.width);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = p.ink.data() + static_cast<size_t>(y) * w;
        const uint8_t* first = std::find_if(row, row + w, [](uint8_t v) { return v != 0; });
        if (first == row + w) {
            continue;
        }
        const auto last = std::find_if(std::make_reverse_iterator(row + w), std::make_reverse_iterator(row),
                                       [](uint8_t v) { return v != 0; });
        b.x0 = std::min(b.x0, static_cast<int>(first - row));
        b.x1 = std::max(b.x1, static_cast<int>(last.base() - 1 - row));
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
    }
    return b;
}

namespace {

// Where the printed page's dots fall on a reference row: the row of the
// printed page (none when outside it) and the reference columns [x0, x1)
// it covers.
struct RowSpan {
    int printedRow = -1;
    int x0 = 0;
    int x1 = 0;
};

RowSpan rowSpan(int y, int dx, int dy, int printedWidth, int printedHeight, int referenceWidth)
{
    RowSpan s;
    const int py = y - dy;
    if (py < 0 || py >= printedHeight) {
        return s;
    }
    s.printedRow = py;
    s.x0 = std::clamp(dx, 0, referenceWidth);
    s.x1 = std::clamp(dx + printedWidth, s.x0, referenceWidth);
    return s;
}

bool allZero(const uint8_t* from, const uint8_t* to)
{
    return std::all_of(from, to, [](uint8_t v) { return v == 0; });
}

}  // namespace

// The printed page against the reference placed so that their inks'
// boxes meet (the printable area's offset is the printer's business).
// Rows that agree byte for byte are passed over; only the others are
// looked at dot by dot.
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
    const auto rw = static_cast<size_t>(reference.width);
    size_t differing = 0;
    int far = 0;
    for (int y = 0; y < reference.height; ++y) {
        const uint8_t* want = reference.ink.data() + static_cast<size_t>(y) * rw;
        const RowSpan s = rowSpan(y, dx, dy, printed.width, printed.height, reference.width);
        const bool same =
            s.printedRow < 0
                ? allZero(want, want + rw)
                : allZero(want, want + s.x0) && allZero(want + s.x1, want + rw) &&
                      std::equal(want + s.x0, want + s.x1,
                                 printed.ink.data() +
                                     static_cast<size_t>(s.printedRow) * static_cast<size_t>(printed.width) +
                                     (s.x0 - dx));
        if (same) {
            continue;
        }
        for (int x = 0; x < reference.width; ++x) {
            const bool inked = want[x] != 0;
            if (printed.at(x - dx, y - dy) == inked) {
                continue;
            }
            ++differing;
            bool edge = false;
            for (int v = -1; v <= 1 && !edge; ++v) {
                for (int u = -1; u <= 1 && !edge; ++u) {
                    edge = reference.at(x + u, y + v) != inked;
                }
            }
            far += edge ? 0 : 1;
        }
    }
    c.differing = static_cast<double>(differing) / static_cast<double>(reference.ink.size());
    c.farFromEdge = far;
    return c;
}

// The quarter turns of the reference that match the printed page best.
int bestTurn(const BitPage& printed, const BitPage& reference)
{
    int best = 0;
    double fewest = 2.0;
    for (int q = 0; q < 4; ++q) {
        const double d = compare(printed, turned(reference, q)).differing;
        if (d < fewest) {
            fewest = d;
            best = q;
        }
    }
    return best;
}

// The closest of the reference's four orientations.
Comparison bestOrientation(const BitPage& printed, const BitPage& reference)
{
    return compare(printed, turned(reference, bestTurn(printed, reference)));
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
            pages.push_back(blankColourPage(static_cast<int>(r.be16(4)), static_cast<int>(r.be16(14))));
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
            putBand(page, static_cast<size_t>(ink - kInkPositions.begin()), band, *plane);
        }
    }
    return pages;
}

std::optional<ColourPage> decodeMonoPage04(const std::vector<Record>& records, std::string* error)
{
    std::optional<ColourPage> page;
    bool rep = false;
    for (const Record& r : records) {
        if (r.function() == kJobStart02 && r.body.size() > 9) {
            rep = r.body[9] == kPlaneREP;
        } else if (r.function() == kStartPage04) {
            if (page) {
                *error = "more than one page";
                return std::nullopt;
            }
            page = blankColourPage(static_cast<int>(r.be16(4)), static_cast<int>(r.be16(14)));
        } else if (r.function() == kBand02 && page && r.body.size() >= kBandHead02 &&
                   r.body[3] == kGrayPosition04) {
            const size_t band = r.be16(4);
            if ((r.be16(8) | r.be16(10)) == 0) {
                continue;
            }
            const auto W = static_cast<uint32_t>(page->width);
            const auto plane = decodePlane02(r, W, rep);
            if (!plane) {
                *error = "band " + std::to_string(band) + " does not decode";
                return std::nullopt;
            }
            for (size_t y = 0; y < kBandLines; ++y) {
                const size_t row = band * kBandLines + y;
                if (row >= static_cast<size_t>(page->height)) {
                    break;
                }
                std::transform(plane->begin() + static_cast<std::ptrdiff_t>(y * W),
                               plane->begin() + static_cast<std::ptrdiff_t>((y + 1) * W),
                               page->ink[kBlack].begin() + static_cast<std::ptrdiff_t>(row * W),
                               [](uint8_t g) { return static_cast<uint8_t>(255 - g); });
            }
        }
    }
    if (!page) {
        *error = "no page";
    }
    return page;
}

namespace {

size_t roundUp8(size_t n)
{
    return (n + 7) / 8 * 8;
}

// A REP-coded plane without its byte-size table: each line's code ends
// where the shortest code that decodes to W samples, followed by zeros up
// to an 8-byte boundary, ends.
std::optional<std::vector<uint8_t>> decodeRepUntabled(std::span<const uint8_t> out, uint32_t W)
{
    std::vector<uint8_t> samples(size_t{W} * kBandLines);
    test_codecs::LineState st;
    size_t pos = 0;
    for (size_t i = 0; i < kBandLines; ++i) {
        const auto kind = i == 0 ? test_codecs::LineKind::RepFirst : test_codecs::LineKind::RepLater;
        std::span<const uint8_t> above;
        if (i > 0) {
            above = std::span<const uint8_t>(samples.data() + (i - 1) * W, W);
        }
        bool found = false;
        for (size_t boundary = roundUp8(pos + 1); boundary <= out.size() && !found; boundary += 8) {
            for (size_t length = boundary > pos + 8 ? boundary - 7 : pos + 1; length <= boundary; ++length) {
                if (!std::all_of(out.begin() + static_cast<std::ptrdiff_t>(length),
                                 out.begin() + static_cast<std::ptrdiff_t>(boundary),
                                 [](uint8_t b) { return b == 0; })) {
                    continue;
                }
                test_codecs::LineState tried = st;
                if (test_codecs::decodeLine(out.subspan(pos, length - pos), W, kind, above, tried,
                                            samples.data() + i * W)) {
                    st = tried;
                    pos = boundary;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            return std::nullopt;
        }
    }
    if (pos != out.size()) {
        return std::nullopt;
    }
    return samples;
}

// One plane of a set-00 band: REP coded (mode 1), or raw (mode 0): the X
// plane packed to one bit a dot in lines of a multiple of 8 bytes, another
// plane whole.
std::optional<std::vector<uint8_t>> decodePlane00(uint8_t mode, uint8_t position, std::span<const uint8_t> data,
                                                  uint32_t W)
{
    if (mode == 1) {
        return decodeRepUntabled(data, W);
    }
    if (position == kXPosition) {
        const size_t lineRoom = roundUp8(W / 8);
        if (W % 8 != 0 || data.size() != lineRoom * kBandLines) {
            return std::nullopt;
        }
        std::vector<uint8_t> samples(size_t{W} * kBandLines);
        for (size_t line = 0; line < kBandLines; ++line) {
            for (size_t k = 0; k < W; ++k) {
                samples[line * W + k] = (data[line * lineRoom + k / 8] >> (7 - k % 8)) & 1;
            }
        }
        return samples;
    }
    if (data.size() != size_t{W} * kBandLines) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

}  // namespace

std::vector<ColourPage> decodeColourPages00(std::string_view stream, std::string* error)
{
    std::vector<ColourPage> pages;
    size_t planesInPage = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at + 4 <= stream.size();) {
        const size_t length = size_t{bytes[at]} | size_t{bytes[at + 1]} << 8 | size_t{bytes[at + 2]} << 16 |
                              size_t{bytes[at + 3]} << 24;
        if (length > stream.size() - at - 4) {
            *error = "a record's length runs past the stream at " + std::to_string(at);
            return {};
        }
        const Record r{std::vector<uint8_t>(bytes + at + 4, bytes + at + 4 + length)};
        at += 4 + length;
        if (r.function() == kStartPage00 && length == kStartPage00Size) {
            pages.push_back(blankColourPage(static_cast<int>(r.be16(12)), static_cast<int>(r.be16(10))));
            planesInPage = 0;
        } else if (r.function() == kBand00 && length >= kBandHead00 && !pages.empty()) {
            const size_t band = planesInPage / kPlanesPerBand;
            const auto position = static_cast<uint8_t>(planesInPage % kPlanesPerBand);
            ++planesInPage;
            const uint32_t size = r.be16(3) << 16 | r.be16(5);
            if (size != length - kBandHead00) {
                *error = "band " + std::to_string(band) + " carries " + std::to_string(length - kBandHead00) +
                         " bytes, not the " + std::to_string(size) + " it names";
                return {};
            }
            const auto ink = std::find(kInkPositions.begin(), kInkPositions.end(), position);
            if (size == 0 || ink == kInkPositions.end()) {
                continue;
            }
            ColourPage& page = pages.back();
            const auto W = static_cast<uint32_t>(page.width);
            const auto plane =
                decodePlane00(r.body[2], position, std::span<const uint8_t>(r.body).subspan(kBandHead00), W);
            if (!plane) {
                *error = "band " + std::to_string(band) + " position " + std::to_string(position) +
                         " does not decode";
                return {};
            }
            putBand(page, static_cast<size_t>(ink - kInkPositions.begin()), band, *plane);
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

sheet_render::Raster standInPicture(const ColourPage& page)
{
    sheet_render::Raster rgb{page.width, page.height, {}, 4};
    rgb.pixels.assign(page.ink[0].size() * 4, 0xFF);
    for (size_t i = 0; i < page.ink[0].size(); ++i) {
        const int top = 255 - page.ink[3][i];
        for (size_t c = 0; c < 3; ++c) {
            rgb.pixels[i * 4 + c] = static_cast<uint8_t>(std::max(top - page.ink[c][i], 0));
        }
    }
    return rgb;
}

ColourPage turnedColour(const ColourPage& in, int q)
{
    ColourPage out = in;
    for (int i = 0; i < q % 4; ++i) {
        ColourPage next;
        next.width = out.height;
        next.height = out.width;
        const auto w = static_cast<size_t>(out.width);
        const auto h = static_cast<size_t>(out.height);
        for (size_t p = 0; p < 4; ++p) {
            next.ink[p].resize(out.ink[p].size());
            for (size_t y = 0; y < h; ++y) {
                const uint8_t* row = out.ink[p].data() + y * w;
                for (size_t x = 0; x < w; ++x) {
                    next.ink[p][x * h + (h - 1 - y)] = row[x];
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
    return compareColour(printed, drawn, bestTurn(printed.inked(), drawn.inked()));
}

// The same with the reference turned q quarter turns. Rows whose planes
// agree byte for byte are passed over; only the others are looked at dot
// by dot.
Comparison compareColour(const ColourPage& printed, const ColourPage& drawn, int q)
{
    const ColourPage reference = turnedColour(drawn, q);
    const Box a = inkBox(printed.inked());
    const Box b = inkBox(reference.inked());
    Comparison c;
    if (a.x1 < 0 || b.x1 < 0) {
        return c;
    }
    // Art reaching the paper's edge is cut by the printable area: where
    // the boxes' sizes differ, their far sides meet instead, and the
    // reference is compared from where the printed ink starts.
    const bool cutX = std::abs((a.x1 - a.x0) - (b.x1 - b.x0)) > 2;
    const bool cutY = std::abs((a.y1 - a.y0) - (b.y1 - b.y0)) > 2;
    const int dx = cutX ? b.x1 - a.x1 : b.x0 - a.x0;
    const int dy = cutY ? b.y1 - a.y1 : b.y0 - a.y0;
    // A printed box larger than the reference's starts above or left of
    // it: the reference is read from its own first row and column.
    const int fromX = cutX ? std::max(a.x0 + dx, 0) : 0;
    const int fromY = cutY ? std::max(a.y0 + dy, 0) : 0;
    const auto rw = static_cast<size_t>(reference.width);
    const auto pw = static_cast<size_t>(printed.width);
    size_t differing = 0;
    size_t covered = 0;
    int far = 0;
    // Only the dots the printed page covers are compared: nothing prints
    // outside the printable area.
    for (int y = fromY; y < reference.height; ++y) {
        RowSpan s = rowSpan(y, dx, dy, printed.width, printed.height, reference.width);
        if (s.printedRow < 0) {
            continue;
        }
        s.x0 = std::max(s.x0, std::min(fromX, s.x1));
        covered += static_cast<size_t>(s.x1 - s.x0);
        bool same = true;
        for (size_t p = 0; p < 4 && same; ++p) {
            const uint8_t* want = reference.ink[p].data() + static_cast<size_t>(y) * rw;
            same = std::equal(want + s.x0, want + s.x1,
                              printed.ink[p].data() + static_cast<size_t>(s.printedRow) * pw + (s.x0 - dx));
        }
        if (same) {
            continue;
        }
        std::array<const uint8_t*, 4> want{};
        std::array<const uint8_t*, 4> got{};
        for (size_t p = 0; p < 4; ++p) {
            want[p] = reference.ink[p].data() + static_cast<size_t>(y) * rw;
            got[p] = printed.ink[p].data() + static_cast<size_t>(s.printedRow) * pw;
        }
        for (int x = s.x0; x < s.x1; ++x) {
            bool same = true;
            for (size_t p = 0; p < 4 && same; ++p) {
                same = std::abs(got[p][x - dx] - want[p][x]) <= kLevelTolerance;
            }
            if (same) {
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
    c.differing = covered == 0 ? 1.0 : static_cast<double>(differing) / static_cast<double>(covered);
    c.farFromEdge = far;
    return c;
}

}  // namespace hb_pages
