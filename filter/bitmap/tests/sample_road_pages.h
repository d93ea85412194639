#pragma once
// The sample roads' page and its reading: an A6 page of text, a filled and
// a stroked shape and an image in plain inks, the ink planes a road put on
// the sheet, and their overlay on the page drawn through cairo.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hb_pages.h"
#include "pdf_files.h"
#include "sheet_render.h"
#include "test_support/klxpage_decoder.h"

namespace sample_roads {

inline constexpr std::array<const char*, 4> kPlaneNames = {"cyan", "magenta", "yellow", "black"};

// Which inks each dot carries: cyan, magenta, yellow, black (1 or 0). A
// mono page has black alone.
struct InkPage {
    int width = 0;
    int height = 0;
    bool colour = false;
    std::array<std::vector<uint8_t>, 4> ink;

    bool at(size_t plane, int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height &&
               ink[plane][static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
    }
    // Ink planes of levels (host-based colour planes, set 04's gray as black).
    static InkPage fromPlanes(const hb_pages::ColourPage& page, bool colour = true);
    static InkPage fromBits(const hb_pages::BitPage& page);
    // A drawn or printed RGB (or gray) raster: an ink where its light is
    // below half, black where all three are.
    static InkPage fromPicture(const sheet_render::Raster& picture, bool colour);
};

// The page: Helvetica text in black, a filled rectangle and a stroked
// triangle, and an 8 x 8 image drawn 144 points wide; in red, blue and the
// eight plain inks on a colour page, in black and a black and white checker
// on a mono one.
pdf_files::PdfBuilder roadPage(bool colour);
// The page drawn through cairo at dpi, its inks.
std::optional<InkPage> drawnPage(const std::filesystem::path& pdf, bool colour, double dpi);

// A page-language stream's first page: its images and bands painted by the
// tests' rasteriser, then its paths (filled and stroked through cairo) and
// glyphs over them.
std::optional<InkPage> readPageLanguage(const std::string& stream, bool colour, std::string* error);
// The paths and glyphs of a decoded stream's first page painted over an RGB
// sheet: paths in dots ("bgpG" to "drpG", lines and curves, the line of
// "lwG" and "mlG"), glyphs registered ("db{F", "db{I") and drawn ("dbF",
// "dbI") or drawn at once ("bi{F", "bi{I") at the current "X", "Y", each in
// its object kind's colour ("fpE" and "cpE", or "ccE"). Clips are not
// applied. False, with the reason, for a glyph block that does not decode
// or a glyph drawn before it is registered.
bool paintVectors(const test_support::KLXPageDecoded& decoded, sheet_render::Raster& sheet, std::string* error);
// A colour p-code stream's page replayed: fills, bitmaps and glyph cells in
// their band's fore colour, images in their own. The records are replayed
// colour by colour, not in stream order: a reader for pages whose objects do
// not overlap.
std::optional<InkPage> readColourPcode(const std::string& stream, std::string* error);

struct PlaneOverlay {
    size_t wanted = 0;       // dots of the drawing with this ink
    size_t inked = 0;        // of those, dots the sheet has inked
    size_t differing = 0;    // dots where the two differ
    size_t farFromEdge = 0;  // of those, dots more than two dots from an edge of the drawing
    std::string firstFar;    // "x,y" of the first
};

// The printed page laid over the drawing where their inks' boxes meet (the
// printable area's offset is the printer's business). On a colour page the
// drawing's black dots may carry any colour ink besides black.
struct Overlay {
    bool aligned = false;
    std::string alignment;  // the two boxes when they do not meet
    // The drawing's dot (x, y) lies at (x - dx, y - dy) on the sheet.
    int dx = 0;
    int dy = 0;
    std::vector<PlaneOverlay> planes;
};
Overlay overlay(const InkPage& printed, const InkPage& drawn);
// Dots of a page: x0, y0 inclusive, x1, y1 not.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool holds(int x, int y) const { return x >= x0 && y >= y0 && x < x1 && y < y1; }
};
// The share of the area's dots that carry any ink, the area moved by
// (-dx, -dy) onto the page; dots off the page count as bare.
double inkedShare(const InkPage& page, const Area& area, int dx = 0, int dy = 0);

}  // namespace sample_roads
