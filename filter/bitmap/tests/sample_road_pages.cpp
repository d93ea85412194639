// The sample roads' page, the ink planes read off a road, and their overlay
// on the drawing.

#include "sample_road_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "filter/params/print_parameter.h"
#include "platform/gfx/context.h"
#include "test_codecs/run_length_decoder.h"
#include "test_support/image_records.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/klxpage_raster.h"
#include "test_support/pcode_replay.h"

namespace sample_roads {
namespace {

// Brings printed output and the PDF's own drawing to one form, an InkPage of four planes with a
// flag per dot, and compares the two. Page language is decoded, its images rasterised and its
// paths and glyphs painted on top; colour p-code is replayed one colour at a time; both end as an
// RGB picture that fromPicture cuts into planes. Planes and bits read elsewhere enter through
// fromPlanes and fromBits. The overlay function then lines the pages up by their ink boxes and
// counts differing dots, and inkedShare measures an area with the same shift. Planes 0 to 2 follow
// red, green and blue, and plane 3 is black.
constexpr size_t kBlack = 3;
// A level plane's dot carries ink from this level on: the plain inks of the
// page give none or far more.
constexpr uint8_t kInkLevel = 48;
constexpr uint8_t kHalfLight = 128;
// How far from a drawn edge a printed dot may differ.
constexpr int kEdgeReach = 2;
// A6 at 600 dpi, with room around it: page-language coordinates start at
// the printable area.
constexpr int32_t kSheetWidth = 2600;
// The page's 420 points are 3500 dots at 600 dpi, which leaves 200 rows to spare.
constexpr int32_t kSheetHeight = 3700;

// The box of the dots that carry any ink.
hb_pages::Box inkBox(const InkPage& page)
{
    hb_pages::BitPage inked{page.width, page.height, std::vector<uint8_t>(page.ink[0].size())};
    for (size_t i = 0; i < inked.ink.size(); ++i) {
        // The four planes are merged, so a dot inked in a single plane still widens the box.
        inked.ink[i] = (page.ink[0][i] | page.ink[1][i] | page.ink[2][i] | page.ink[3][i]) != 0 ? 1 : 0;
    }
    return hb_pages::inkBox(inked);
}

std::string boxText(const hb_pages::Box& b)
{
    // A negative x1 marks a box without ink; overlay relies on the same sign.
    return b.x1 < 0 ? std::string("no ink")
                    : std::to_string(b.x0) + "," + std::to_string(b.y0) + " to " + std::to_string(b.x1) + "," +
                          std::to_string(b.y1);
}

InkPage blankPage(int width, int height, bool colour)
{
    InkPage page;
    page.width = width;
    page.height = height;
    page.colour = colour;
    for (auto& plane : page.ink) {
        // All four planes get their full size even on a mono page, so code that reads across the
        // planes needs no case for it.
        plane.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    return page;
}

// True when the drawing has the other value within reach of the dot.
bool nearEdge(const InkPage& drawn, size_t plane, int x, int y, bool value)
{
    // The window is 5 by 5 dots around the given one. If a blank dot is at x 10 and ink starts at
    // x 12, the edge is in reach; if it starts at x 13, it is not.
    for (int v = -kEdgeReach; v <= kEdgeReach; ++v) {
        for (int u = -kEdgeReach; u <= kEdgeReach; ++u) {
            if (drawn.at(plane, x + u, y + v) != value) {
                return true;
            }
        }
    }
    return false;
}

using RGB = std::array<uint8_t, 3>;

// The page language's graphics state as far as the page's paths and glyphs
// need it: the colour of each object kind (1 text, 2 lines, 3 fills), set by
// "fpE" and "cpE" on a colour page and by "ccE" on a mono one, and the line.
struct VectorState {
    RGB current{0, 0, 0};
    // Indexed directly by object kind, so entry 0 stays unused. Kinds that no record has set are
    // black.
    std::array<RGB, 4> kinds{};
    double lineWidth = 1;
    platform::gfx::LineCap cap = platform::gfx::LineCap::Butt;
    platform::gfx::LineJoin join = platform::gfx::LineJoin::Miter;
    double miterLimit = 10;
};

platform::gfx::Color colourOf(const RGB& c)
{
    return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1};
}

// A glyph bitmap: rows of whole bytes.
struct Glyph {
    std::vector<uint8_t> rows;
    int32_t height = 0;
};

// The glyph's set bits in the colour at (x, y) of an RGBX sheet.
void paintGlyph(std::vector<uint32_t>& pixels, int32_t width, int32_t height, const Glyph& glyph, long long x,
                long long y, const RGB& colour)
{
    // Besides skipping empty glyphs, this keeps the division by the height below from dividing by
    // zero.
    if (glyph.height <= 0 || glyph.rows.empty()) {
        return;
    }
    uint32_t word = 0;
    // Copying bytes puts red, green and blue first in memory on either byte order, as the RGBX
    // layout wants; the spare byte stays 0.
    std::memcpy(&word, colour.data(), colour.size());
    // The row length comes from the data and not from a stated width: 12 bytes over 4 rows are 3
    // bytes, or 24 dots, a row. Padding bits count as dots if they are set.
    const size_t rowBytes = glyph.rows.size() / static_cast<size_t>(glyph.height);
    for (int32_t v = 0; v < glyph.height; ++v) {
        for (size_t u = 0; u < rowBytes * 8; ++u) {
            const long long px = x + static_cast<long long>(u);
            const long long py = y + v;
            // The highest bit is the leftmost dot: u 10 reads byte 1 shifted right by 5. The
            // position is checked in 64 bits before it becomes an index, so a glyph that hangs
            // over the sheet's edge is clipped.
            if ((glyph.rows[static_cast<size_t>(v) * rowBytes + u / 8] >> (7 - u % 8) & 1) != 0 && px >= 0 && py >= 0 &&
                px < width && py < height) {
                pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] = word;
            }
        }
    }
}

// The colour p-code records the page reader follows.
constexpr int32_t kColourPageMode = 0;
// Rows in one band; the sheet's height and both replays must use the same value.
constexpr int32_t kPcodeBandHeight = 64;
constexpr uint8_t kImageFore = 0xA6;
constexpr uint8_t kPatternFore = 0xA8;
constexpr uint8_t kCellDownload = 0xC0;

// A colour record's RRGGBB, which the record's line gives as its last word.
RGB colourOfRecord(const test_support::PcodeRecord& r)
{
    // With no entries the word behind the name's last blank is used. A name without a blank is
    // taken whole, because npos plus one wraps to 0.
    const std::string hex = !r.entries.empty() ? r.entries.back() : r.name.substr(r.name.find_last_of(' ') + 1);
    // "FF8000" becomes 255, 128, 0. Text that is not hexadecimal reads as 0 and so as black.
    const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// A glyph cell's rows from its run-length code (the bytes behind its length
// word), through the reference decoder of the record.
std::optional<std::vector<uint8_t>> cellRows(const std::vector<uint8_t>& code, int32_t width, int32_t height)
{
    // The decoder expects the length word in front, and that length counts its own four bytes: 10
    // code bytes make a record of 14.
    std::vector<uint8_t> record(4 + code.size());
    const auto length = static_cast<uint32_t>(record.size());
    std::memcpy(record.data(), &length, sizeof length);
    std::copy(code.begin(), code.end(), record.begin() + 4);
    // Rows are rounded up to whole bytes, so a cell 13 dots wide has 2 bytes a row.
    return test_codecs::decodeMonoRunLength(record, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                            static_cast<uint32_t>((width + 7) / 8));
}

}  // namespace

// Walks the decoded lines as a small interpreter, keeping position, colours, line style, path and
// registered glyphs between them. The sheet is written only at the end, so on failure it keeps
// what it held.
bool paintVectors(const test_support::KLXPageDecoded& decoded, sheet_render::Raster& sheet, std::string* error)
{
    // The sheet as cairo's RGBX, drawn in dots from the top left; points are
    // shifted half a dot so that cairo's pixel-centre rule paints the dots
    // a path covers from its corner.
    std::vector<uint32_t> pixels(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height));
    // Widens three bytes a pixel to four for the drawing context; the loop at the end narrows them
    // again.
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::memcpy(&pixels[i], sheet.pixels.data() + i * 3, 3);
    }
    auto ctx = platform::gfx::Context::createBitmap(pixels.data(), sheet.width, sheet.height, sheet.width * 4,
                                                    platform::gfx::PixelLayout::RGBX);
    if (ctx == nullptr) {
        *error = "no drawing context for the sheet";
        return false;
    }
    // Together these map y to the height minus y, so that row 0 of the page language is the
    // sheet's top row.
    ctx->translateCTM(0, sheet.height);
    ctx->scaleCTM(1, -1);
    // Each touched dot takes its full colour. Blended edge levels would otherwise fall on either
    // side of the half-light threshold.
    ctx->setShouldAntialias(false);
    const auto point = [](long long x, long long y) {
        return platform::gfx::Point{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
    };
    VectorState st;
    platform::gfx::Path path;
    std::map<long long, Glyph> glyphs;  // by identifier
    long long x = 0;
    long long y = 0;
    // The next block not yet paired with a line.
    size_t block = 0;
    for (const std::string& line : decoded.lines) {
        if (line == "FF") {
            break;  // the first page only
        }
        // A line is a mnemonic, a blank and fields parted by semicolons; what follows a second
        // blank is not parsed.
        const size_t blank = line.find(' ');
        const std::string mnemonic = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        std::vector<long long> p;
        // "12;5;300 note" gives 12, 5 and 300. An empty field between semicolons reads as 0, and a
        // closing semicolon adds no field.
        for (std::string_view text = std::string_view(rest).substr(0, rest.find(' ')); !text.empty();) {
            const size_t end = text.find(';');
            p.push_back(std::atoll(std::string(text.substr(0, end)).c_str()));
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        const test_support::KLXPageBlock* b = nullptr;
        // Lines with a brace own a data block, and blocks are consumed in line order. Image blocks
        // are consumed too, though nothing is painted for them here, or later glyphs would get the
        // wrong data. If the mnemonics disagree, b stays null and the block waits.
        if (mnemonic.find('{') != std::string::npos && block < decoded.blocks.size() &&
            decoded.blocks[block].mnemonic == mnemonic) {
            b = &decoded.blocks[block++];
        }
        if (mnemonic == "X" && !p.empty()) {
            // The position serves the glyphs; path records carry their own coordinates.
            x = p[0];
        } else if (mnemonic == "Y" && !p.empty()) {
            y = p[0];
        } else if (mnemonic == "fpE" && p.size() >= 6) {
            // This colour reaches no object until a "cpE" assigns it to a kind.
            st.current = {static_cast<uint8_t>(p[3]), static_cast<uint8_t>(p[4]), static_cast<uint8_t>(p[5])};
        } else if (mnemonic == "cpE" && !p.empty() && p[0] >= 1 && p[0] <= 3) {
            // The range test above keeps the index inside the four entries.
            st.kinds[static_cast<size_t>(p[0])] = st.current;
        } else if (mnemonic == "ccE" && p.size() >= 3) {
            // 1;selector;gray: selector 0 the fills', 1 the others'.
            const auto g = static_cast<uint8_t>(p[2]);
            const RGB gray{g, g, g};
            if (p[1] == 0) {
                st.kinds[3] = gray;
            } else {
                st.kinds[1] = st.kinds[2] = gray;
            }
        } else if (mnemonic == "lwG" && p.size() >= 3) {
            // A width of 0 is raised to one dot so that the line still leaves a mark.
            st.lineWidth = static_cast<double>(std::max<long long>(p[0], 1));
            st.cap = p[1] == 1   ? platform::gfx::LineCap::Round
                     : p[1] == 2 ? platform::gfx::LineCap::Square
                                 : platform::gfx::LineCap::Butt;
            st.join = p[2] == 1   ? platform::gfx::LineJoin::Round
                      : p[2] == 2 ? platform::gfx::LineJoin::Bevel
                                  : platform::gfx::LineJoin::Miter;
        } else if (mnemonic == "mlG" && p.size() >= 2) {
            st.miterLimit = static_cast<double>(p[1]);
        } else if (mnemonic == "bgpG") {
            // The path is dropped here and not after painting, so one path can be filled and then
            // stroked.
            path = {};
        } else if (mnemonic == "mvpG" && p.size() >= 3) {
            path.moveTo(point(p[1], p[2]));
        } else if (mnemonic == "lnpG" && p.size() >= 2) {
            // The second field counts the points and the pairs start at index 2: a count of 2
            // reads indices 2 to 5. The loop also stops before a pair that is cut short.
            for (size_t i = 2; i + 1 < p.size() && i < 2 + 2 * static_cast<size_t>(p[1]); i += 2) {
                path.lineTo(point(p[i], p[i + 1]));
            }
        } else if (mnemonic == "bzpG" && p.size() >= 8) {
            // Two control points, then the end point; the curve starts where the path stands.
            path.curveTo(point(p[2], p[3]), point(p[4], p[5]), point(p[6], p[7]));
        } else if (mnemonic == "clpG") {
            path.closeSubpath();
        } else if (mnemonic == "drpG" && p.size() >= 2) {
            // 0;m: m 1 fills non-zero, 2 even-odd, 0 strokes.
            if (p[1] == 0) {
                // Colours and line style are handed over only at painting time, so the state
                // records may come in any order before it.
                ctx->setStrokeColor(colourOf(st.kinds[2]));
                ctx->setLineWidth(st.lineWidth);
                ctx->setLineCap(st.cap);
                ctx->setLineJoin(st.join);
                ctx->setMiterLimit(st.miterLimit);
                ctx->strokePath(path);
            } else {
                ctx->setFillColor(colourOf(st.kinds[3]));
                ctx->fillPath(path, p[1] == 2 ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
            }
        } else if ((mnemonic == "db{F" || mnemonic == "db{I") && p.size() >= 4 && b != nullptr && b->decoded) {
            // Registers the glyph without painting it. A second glyph with the same identifier
            // replaces the first.
            glyphs[p[1]] = {b->data, static_cast<int32_t>(p[3])};
        } else if ((mnemonic == "bi{F" || mnemonic == "bi{I") && p.size() >= 3 && b != nullptr && b->decoded) {
            // This form is painted at once at the current position and is not kept for reuse.
            paintGlyph(pixels, sheet.width, sheet.height, {b->data, static_cast<int32_t>(p[2])}, x, y, st.kinds[1]);
        } else if ((mnemonic == "dbF" || mnemonic == "dbI") && !p.empty()) {
            const auto glyph = glyphs.find(p[0]);
            // Failing here names the cause, where a missing glyph would otherwise only show later
            // as missing ink.
            if (glyph == glyphs.end()) {
                *error = "glyph " + std::to_string(p[0]) + " drawn before it was registered";
                return false;
            }
            // The text colour is the one in force now, not the one at registration.
            paintGlyph(pixels, sheet.width, sheet.height, glyph->second, x, y, st.kinds[1]);
        } else if (mnemonic.find('{') != std::string::npos &&
                   (mnemonic.starts_with("db") || mnemonic.starts_with("bi"))) {
            *error = "a glyph block that does not decode: " + line;
            // Glyph lines arrive here when their block is unpaired, did not decode or has too few
            // fields.
            return false;
        }
    }
    // The context draws into the pixels, so it is released before they are copied back.
    ctx.reset();
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::memcpy(sheet.pixels.data() + i * 3, &pixels[i], 3);
    }
    return true;
}

InkPage InkPage::fromPlanes(const hb_pages::ColourPage& page, bool colour)
{
    InkPage out = blankPage(page.width, page.height, colour);
    for (size_t p = 0; p < 4; ++p) {
        // Level 47 is no ink and 48 is ink. The source planes may not hold more than width times
        // height values, since the output is not grown.
        std::transform(page.ink[p].begin(), page.ink[p].end(), out.ink[p].begin(),
                       [](uint8_t level) { return static_cast<uint8_t>(level >= kInkLevel ? 1 : 0); });
    }
    return out;
}

InkPage InkPage::fromBits(const hb_pages::BitPage& page)
{
    InkPage out = blankPage(page.width, page.height, false);
    // Replaces the whole plane, so the bits must already be one value a dot; the colour planes
    // stay blank.
    out.ink[kBlack] = page.ink;
    return out;
}

InkPage InkPage::fromPicture(const sheet_render::Raster& picture, bool colour)
{
    InkPage out = blankPage(picture.width, picture.height, colour);
    const size_t dots = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < dots; ++i) {
        const uint8_t* px = picture.pixels.data() + i * static_cast<size_t>(picture.pixelBytes);
        // A one-byte picture fills just the black plane, even when colour was asked for.
        if (picture.pixelBytes == 1) {
            out.ink[kBlack][i] = px[0] < kHalfLight ? 1 : 0;
            continue;
        }
        if (!colour) {
            // The mean decides: blue (0, 0, 255) gives 85 and is ink, yellow (255, 255, 0) gives
            // 170 and is not.
            out.ink[kBlack][i] = (px[0] + px[1] + px[2]) / 3 < kHalfLight ? 1 : 0;
            continue;
        }
        bool all = true;
        for (size_t c = 0; c < 3; ++c) {
            // A dark channel means its complementary ink: red (255, 0, 0) sets planes 1 and 2.
            // Black sets all three, and then plane 3 as well.
            out.ink[c][i] = px[c] < kHalfLight ? 1 : 0;
            all = all && out.ink[c][i] != 0;
        }
        out.ink[kBlack][i] = all ? 1 : 0;
    }
    return out;
}

pdf_files::PdfBuilder roadPage(bool colour)
{
    // The eight plain inks (white among them) of the colour image, one a
    // pixel along its diagonals.
    static constexpr uint8_t kInks[8][3] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},   {0, 0, 0},
                                            {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    std::string pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (colour) {
                // Each row starts one ink further on: the first begins red, green, blue, the
                // second green, blue, black.
                for (const uint8_t c : kInks[(x + y) % 8]) {
                    pixels += static_cast<char>(c);
                }
            } else {
                pixels += static_cast<char>((x + y) % 2 == 0 ? 0 : 255);
            }
        }
    }
    const std::string fill = colour ? "1 0 0 rg" : "0 g";
    const std::string stroke = colour ? "0 0 1 RG" : "0 G";
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] /Contents 4 0 R "
                "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> >>");
    // The objects do not overlap, and the readers below depend on it because they do not keep the
    // painting order. The image's 144 points are 1200 dots at 600 dpi, or 150 dots a pixel, so its
    // areas are far wider than the edge tolerance.
    b.stream(4, "",
             "BT /F1 24 Tf 20 380 Td (Vorna road) Tj ET " + fill + " 20 230 110 90 re f " + stroke +
                 " 6 w 150 230 m 270 320 l 270 230 l h S q 144 0 0 144 80 40 cm /Im1 Do Q");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    b.stream(6,
             std::string("/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace ") +
                 (colour ? "/DeviceRGB" : "/DeviceGray"),
             pixels);
    return b;
}

std::optional<InkPage> drawnPage(const std::filesystem::path& pdf, bool colour, double dpi)
{
    filter::params::PrintParameter params(
        "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3");
    sheet_render::RenderOptions options;
    // A mono road is compared with a gray drawing. The parameters are passed by address and live
    // until the render call returns.
    options.gray = !colour;
    options.params = &params;
    const auto drawn = sheet_render::renderPage(pdf, 1, dpi, options);
    if (!drawn) {
        return std::nullopt;
    }
    return InkPage::fromPicture(*drawn, colour);
}

std::optional<InkPage> readPageLanguage(const std::string& stream, bool colour, std::string* error)
{
    const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(stream);
    if (!decoded.ok) {
        *error = decoded.error + " at " + std::to_string(decoded.errorOffset);
        return std::nullopt;
    }
    const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(decoded, kSheetWidth, kSheetHeight);
    // Anything the rasteriser passed over fails the read, so the comparison never runs on an
    // incomplete page.
    if (!sheet.skipped.empty()) {
        *error = "passed over: " + sheet.skipped.front();
        return std::nullopt;
    }
    sheet_render::Raster picture{sheet.width, sheet.height, sheet.rgb, 3};
    // Images are already on the sheet, so vectors land above them whatever their order in the
    // stream.
    if (!paintVectors(decoded, picture, error)) {
        return std::nullopt;
    }
    return InkPage::fromPicture(picture, colour);
}

std::optional<InkPage> readColourPcode(const std::string& stream, std::string* error)
{
    std::optional<test_support::ColourPcodePage> read =
        test_support::readColourPcodePage(stream, kColourPageMode, error);
    if (!read) {
        return std::nullopt;
    }
    const std::vector<test_support::PcodeRecord>& records = read->records;
    const int32_t width = read->width;
    // The height is whole bands, so it is a multiple of 64 and can exceed the page: 55 bands are
    // 3520 rows.
    const int32_t height = read->bands * kPcodeBandHeight;
    sheet_render::Raster sheet{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0xFF), 3};
    const auto put = [&sheet](size_t i, const RGB& colour) {
        std::copy(colour.begin(), colour.end(), sheet.pixels.begin() + static_cast<std::ptrdiff_t>(i * 3));
    };
    // A band's fills, bitmaps and glyph cells take its fore colour, black at
    // the band's start. The drawing records are replayed colour by colour,
    // each colour's over the page at once (the page's objects do not
    // overlap); downloaded cells and each band's image phases (Mask2) go
    // with every replay.
    std::vector<test_support::PcodeRecord> kept;
    // Drawing records grouped by the fore colour in force when they were read, in stream order
    // within each colour.
    std::map<RGB, std::vector<test_support::PcodeRecord>> byColour;
    RGB fore{0, 0, 0};
    int32_t band = -1;
    for (const test_support::PcodeRecord& r : records) {
        // Without this reset a colour set in one band would leak into the next: a fill in a band
        // with no colour record of its own must count as black.
        if (r.band != band) {
            band = r.band;
            fore = {0, 0, 0};
        }
        if (r.opcode == kPatternFore || r.opcode == kImageFore) {
            fore = colourOfRecord(r);
        } else if (r.opcode == kCellDownload || r.name == "Mask2") {
            kept.push_back(r);
        } else {
            byColour[fore].push_back(r);
        }
    }
    for (const auto& [colour, drawn] : byColour) {
        const render_standin::reference::PixelSet fills =
            test_support::replayFills(drawn, width, height, kPcodeBandHeight);
        // Kept records go first, so a cell is downloaded before a drawing record asks for it.
        std::vector<test_support::PcodeRecord> withKept = kept;
        withKept.insert(withKept.end(), drawn.begin(), drawn.end());
        const test_support::ReplayedImage images =
            test_support::replayImages(withKept, width, height, kPcodeBandHeight, cellRows);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                const int64_t v = images.values[i];
                // A fill or a bitmap value of 1 takes the group's colour. Other painted values
                // carry their own colour in the upper three of four bytes: 0xFF800000 is 255, 128,
                // 0. Unpainted dots keep what earlier colours left.
                if (fills.at(x, y) || v == 1) {
                    put(i, colour);
                } else if (v != test_support::ReplayedImage::kUnpainted) {
                    put(i,
                        {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8)});
                }
            }
        }
    }
    return InkPage::fromPicture(sheet, true);
}

Overlay overlay(const InkPage& printed, const InkPage& drawn)
{
    Overlay o;
    const hb_pages::Box a = inkBox(printed);
    const hb_pages::Box b = inkBox(drawn);
    const bool both = a.x1 >= 0 && b.x1 >= 0;
    // Compares the boxes' sizes and not their places, since the printed page may start at another
    // origin; each side may differ by 2 dots.
    o.aligned = both && std::abs((a.x1 - a.x0) - (b.x1 - b.x0)) <= kEdgeReach &&
                std::abs((a.y1 - a.y0) - (b.y1 - b.y0)) <= kEdgeReach;
    o.alignment = "printed ink " + boxText(a) + ", drawn ink " + boxText(b);
    // The shift from printed to drawn coordinates: printed ink from x 100 and drawn ink from x 140
    // give 40, so drawn x 140 is compared with printed x 100. Without ink on both sides nothing is
    // shifted.
    const int dx = both ? b.x0 - a.x0 : 0;
    const int dy = both ? b.y0 - a.y0 : 0;
    o.dx = dx;
    o.dy = dy;
    const size_t planes = drawn.colour ? 4 : 1;
    for (size_t n = 0; n < planes; ++n) {
        // A mono drawing is compared in the black plane alone.
        const size_t p = drawn.colour ? n : kBlack;
        PlaneOverlay po;
        const auto differ = [&](int x, int y, bool want) {
            ++po.differing;
            if (!nearEdge(drawn, p, x, y, want)) {
                // The old count is tested, so just the first far dot is noted, in the drawing's
                // coordinates.
                if (po.farFromEdge++ == 0) {
                    po.firstFar = std::to_string(x) + "," + std::to_string(y);
                }
            }
        };
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = 0; x < drawn.width; ++x) {
                const bool want = drawn.at(p, x, y);
                // The drawing's black may be printed with colour inks besides.
                if (p != kBlack && drawn.at(kBlack, x, y)) {
                    // Such dots count neither as wanted nor as differing in a colour plane; the
                    // black plane still checks them.
                    continue;
                }
                const bool got = printed.at(p, x - dx, y - dy);
                // Wanted counts the drawn dots and inked those of them that were printed, so their
                // ratio shows how much of the plane arrived.
                po.wanted += want ? 1 : 0;
                po.inked += want && got ? 1 : 0;
                if (got != want) {
                    differ(x, y, want);
                }
            }
        }
        // Ink the sheet has beyond the drawing's page.
        for (int y = 0; y < printed.height; ++y) {
            for (int x = 0; x < printed.width; ++x) {
                const int rx = x + dx;
                const int ry = y + dy;
                // The pass above visits the drawing's dots only. Printed ink that the shift puts
                // outside them would go uncounted, so it is added here as ink where none was
                // wanted.
                const bool beyond = rx < 0 || ry < 0 || rx >= drawn.width || ry >= drawn.height;
                if (beyond && printed.at(p, x, y)) {
                    differ(rx, ry, false);
                }
            }
        }
        o.planes.push_back(po);
    }
    return o;
}

// The area is in the drawing's coordinates with its right and bottom ends excluded, and dx and dy
// are the shift overlay found. A dot inked in several planes counts once, and an empty area gives
// 0.
double inkedShare(const InkPage& page, const Area& area, int dx, int dy)
{
    size_t dots = 0;
    size_t inked = 0;
    for (int y = area.y0; y < area.y1; ++y) {
        for (int x = area.x0; x < area.x1; ++x) {
            ++dots;
            const int px = x - dx;
            const int py = y - dy;
            inked += page.at(0, px, py) || page.at(1, px, py) || page.at(2, px, py) || page.at(3, px, py) ? 1 : 0;
        }
    }
    return dots == 0 ? 0.0 : static_cast<double>(inked) / static_cast<double>(dots);
}

}  // namespace sample_roads
