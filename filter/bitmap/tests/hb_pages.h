#pragma once
// Host-based pages for the end-to-end tests: colour band records decoded
// into planes, the drawn page through the stand-in colour module's formula,
// and the comparisons within the tolerance of the host-based road.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet_render.h"

namespace hb_pages {

inline constexpr int kBandLines = 64;

// One host-based record: its body from the function byte on.
struct Record {
    std::vector<uint8_t> body;
    uint8_t function() const { return body.empty() ? 0 : body[0]; }
    uint32_t be16(size_t i) const { return i + 1 < body.size() ? uint32_t{body[i]} << 8 | body[i + 1] : 0; }
};

// A 1-bit page: true is ink.
struct BitPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height &&
               ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
    }
};

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

struct Comparison {
    double differing = 1.0;  // fraction of the reference's dots
    int farFromEdge = -1;    // differing dots with no reference edge within 1 dot
};

// A colour page as the printer got it: the cyan, magenta, yellow and black
// planes, one byte a dot.
struct ColourPage {
    int width = 0;
    int height = 0;
    std::array<std::vector<uint8_t>, 4> ink;
    uint8_t at(int plane, int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return ink[static_cast<size_t>(plane)]
                  [static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    BitPage inked() const
    {
        BitPage page{width, height, std::vector<uint8_t>(ink[0].size())};
        for (size_t i = 0; i < page.ink.size(); ++i) {
            page.ink[i] = (ink[0][i] | ink[1][i] | ink[2][i] | ink[3][i]) != 0 ? 1 : 0;
        }
        return page;
    }
};

// The GS records of a stream, as the printer gets them or as the filter
// writes them (each behind its 4-byte length).
std::vector<Record> recordsOf(std::string_view bytes);
// The pages of set 01 bands (REP3, 64 lines a band).
std::vector<BitPage> decodeMonoPages(const std::vector<Record>& records, std::string* error);
// The pages of set 03's mono form: 'F' page starts, 'L' bands of the black
// plane numbered from 0 at each page, REP3 or raw; a band below the page's
// lines is an error.
std::vector<BitPage> decodeMonoPages03(const std::vector<Record>& records, std::string* error);

// The reference: the page drawn in gray, a dot inked where its gray is below 128.
BitPage thresholdPage(const sheet_render::Raster& gray);
// The page as a gray picture for review: ink black, the rest white.
sheet_render::Raster inkRaster(const BitPage& page);
// Page n (from 1) of the PDF drawn in gray at dpi, its fonts' codes mapped
// through the staged CMap tables as the filter's job maps them, then
// thresholded; nullopt when it cannot be drawn.
std::optional<BitPage> drawnThresholdPage(const std::filesystem::path& pdf, int page, double dpi);
// The page turned a quarter turn clockwise q times.
BitPage turned(const BitPage& in, int q);
Box inkBox(const BitPage& p);
// The printed page against the reference placed so that their inks' boxes meet.
Comparison compare(const BitPage& printed, const BitPage& reference);
// The quarter turns of the reference that match the printed page best.
int bestTurn(const BitPage& printed, const BitPage& reference);
// The closest of the reference's four orientations.
Comparison bestOrientation(const BitPage& printed, const BitPage& reference);

// One plane of a colour band record ('L'): the byte-size table, then the
// plane coded, the X plane packed or another plane raw.
std::optional<std::vector<uint8_t>> decodePlane02(const Record& r, uint32_t W, bool rep);
// The colour pages of a job's records: startPage is the page start record's
// function (its width at 4, its lines at 14).
std::vector<ColourPage> decodeColourPages(const std::vector<Record>& records, uint8_t startPage, std::string* error);
// The one mono page of set 04 records ('H' page start) as black ink: band
// plane 4 holds the band's gray (255 white), and a band sent empty is white.
std::optional<ColourPage> decodeMonoPage04(const std::vector<Record>& records, std::string* error);
// The colour pages of set 00, whose bare records come each behind its
// 4-byte length and carry no plane numbers or byte-size tables: a page
// start (kind 2) gives the planes' dots a line (its band dot width) and the
// page's lines; each band then sends its five planes in position order,
// coded lines each starting on an 8-byte boundary of the plane's data.
// Chunks that are no set-00 record (job-language lines) are passed over.
std::vector<ColourPage> decodeColourPages00(std::string_view stream, std::string* error);
// The stand-in colour module's formula on one RGB pixel: C, M, Y, K.
std::array<uint8_t, 4> standInInk(const uint8_t* rgb);
// The drawn page through the formula.
ColourPage standInPage(const sheet_render::Raster& rgb);
// The planes back through the formula: the RGB picture they were made of,
// for review.
sheet_render::Raster standInPicture(const ColourPage& page);
ColourPage turnedColour(const ColourPage& in, int q);
bool sameInk(const ColourPage& a, int ax, int ay, const ColourPage& b, int bx, int by);
// The printed planes against the reference's, turned as their inks match best.
Comparison compareColour(const ColourPage& printed, const ColourPage& drawn);
// The same with the reference turned q quarter turns clockwise.
Comparison compareColour(const ColourPage& printed, const ColourPage& drawn, int q);

}  // namespace hb_pages
