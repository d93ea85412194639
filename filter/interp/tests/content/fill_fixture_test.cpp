// Pattern and shading fills of real documents against a reviewed log: a
// hand-written file with tiling (coloured, uncoloured, stroked) and every
// shading type, and a page of gradients and tiles from cairo's PDF surface.
// VORNA_UPDATE_GOLDEN=1 rewrites the log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/jobrun/pdf_reference.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Every device line of every page, each page headed by its number.
std::string pageLog(const fs::path& path)
{
    std::string log;
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    EXPECT_NE(doc.isOk(), 0) << path;
    // EXPECT_NE records the failure but does not stop, so this return keeps a document that did
    // not open from being walked; its part of the log is then empty.
    if (doc.isOk() == 0) {
        return log;
    }
    PDFCatalog* catalog = doc.GetCatalog();
    for (int n = 1; n <= catalog->GetNumPages(); ++n) {
        PDFPage* page = catalog->GetPage(n);
        test_support::RecordingOutputDev dev;
        {
            // The inner block destroys gfx before the device's lines are read, so whatever its
            // destructor sends to the device is in the log too. Each page gets a fresh device, so
            // no line carries over to the next page.
            Gfx gfx(&dev, n, page, 72, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), page->GetRotate(),
                    nullptr);
            gfx.display(page->GetContents(), 1);
        }
        log += "page " + std::to_string(n) + "\n";
        for (const std::string& line : dev.lines()) {
            log += line + "\n";
        }
    }
    return log;
}

// Packs values of 0 to 255 into raw bytes, one char each. Zero bytes are kept, which the mesh data
// needs because its flags are 0.
std::string bytes(const std::vector<int>& values)
{
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Writes one page per content string, all sharing one resource dictionary. With five strings the
// pages are objects 3 to 7, their contents 8 to 12, the resources 13, the patterns and shadings 14
// to 23 and the type 4 function 24.
fs::path handWritten(const fs::path& folder)
{
    const char* const contents[] = {
        "/Pattern cs /PCol scn 0 0 25 25 re f",
        "/CSUnc cs 0 0.5 1 /PUnc scn 5 5 20 20 re f",
        "/Pattern CS /PCol SCN 4 w 10 10 m 60 60 l S",
        "/ShFunc sh /ShAxial sh /ShRadial sh /ShTri sh /ShLattice sh /ShPatch sh /ShTensor sh",
        "/Pattern cs /PSh scn 10 10 60 60 re f",
    };
    const int pages = static_cast<int>(std::size(contents));
    // The later numbers follow from the page count, so another content string moves them all
    // along; a literal object number in a reference would break then. Only 1 and 2 are fixed.
    const int firstContent = 3 + pages;  // after catalog, pages and the page objects
    const int res = firstContent + pages;
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        kids += std::to_string(3 + i) + " 0 R ";
        b.object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
                            std::to_string(firstContent + i) + " 0 R /Resources " + std::to_string(res) + " 0 R >>");
        b.stream(firstContent + i, "", contents[i]);
    }
    // The page tree comes after the loop because kids is collected there; it reads "3 0 R 4 0 R
    // ..." and must list as many pages as /Count says.
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    const int o = res + 1;
    const auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    b.object(res, "<< /ColorSpace << /CSUnc [/Pattern /DeviceRGB] >> /Pattern << /PCol " + ref(o) + " /PUnc " +
                      ref(o + 1) + " /PSh " + ref(o + 2) + " >> /Shading << /ShFunc " + ref(o + 3) + " /ShAxial " +
                      ref(o + 4) + " /ShRadial " + ref(o + 5) + " /ShTri " + ref(o + 6) + " /ShLattice " + ref(o + 7) +
                      " /ShPatch " + ref(o + 8) + " /ShTensor " + ref(o + 9) + " >> >>");
    // A coloured cell sets its own red and paints a quarter of its 10 x 10 box, so neighbouring
    // squares stay apart.
    b.stream(o, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
             "1 0 0 rg 0 0 5 5 re f");
    // An uncoloured cell names no colour: it takes the components given to scn, 0 0.5 1 on the
    // second page, read in the DeviceRGB space under /CSUnc.
    b.stream(o + 1, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 5 5 re f");
    const std::string mild = "<< /FunctionType 2 /Domain [0 1] /C0 [0.4] /C1 [0.45] /N 1 >>";
    b.object(o + 2, "<< /PatternType 2 /Matrix [1 0 0 1 5 5] /Shading << /ShadingType 2 /ColorSpace /DeviceGray "
                    "/Coords [10 0 60 0] /Function " +
                        mild + " /Background [1] >> >>");
    // The matrix stretches the unit square of the function's inputs over the 100 x 100 page. The
    // function adds both inputs and scales the sum, so gray runs from 0 in one corner to (1 + 1) *
    // 0.01 = 0.02 in the opposite one.
    b.stream(o + 3, "/ShadingType 1 /ColorSpace /DeviceGray /Matrix [100 0 0 100 0 0] /Function " + ref(o + 10), "");
    // A type 4 function is a stream, and a PDF stream has to be an object of its own, so it is
    // referenced while the type 2 ramp is written inline.
    b.stream(o + 10, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ add 0.01 mul }");
    b.object(o + 4, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [10 0 90 0] /Function " + mild +
                        " /Extend [true false] >>");
    b.object(o + 5, "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 0 50 50 30] /Function " + mild +
                        " /Extend [true true] >>");
    // Decoding 0..255 onto 0..255 makes a coordinate byte equal its value in user units, while a
    // colour byte is divided by 255: 102 becomes gray 0.4.
    const std::string mesh = "/BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1]";
    // Four bytes a vertex: flag, x, y, gray. Flag 0 starts a new triangle, here (10,10), (90,10),
    // (50,90).
    b.stream(o + 6, "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerFlag 8 " + mesh,
             bytes({0, 10, 10, 100, 0, 90, 10, 102, 0, 50, 90, 104}));
    // A lattice has no flags, so a vertex takes three bytes; four vertices at two per row make a
    // single cell.
    b.stream(o + 7, "/ShadingType 5 /ColorSpace /DeviceGray /VerticesPerRow 2 " + mesh,
             bytes({10, 10, 100, 90, 10, 101, 10, 90, 102, 90, 90, 103}));
    // Twelve control points run around the square from (10,10) up the left side and back along the
    // bottom. 37 and 63 lie about a third of the way in from each corner, so the edges are
    // straight.
    const std::vector<int> boundary = {10, 10, 10, 37, 10, 63, 10, 90, 37, 90, 63, 90,
                                       90, 90, 90, 63, 90, 37, 90, 10, 63, 10, 37, 10};
    std::vector<int> patch = {0};
    patch.insert(patch.end(), boundary.begin(), boundary.end());
    patch.insert(patch.end(), {100, 101, 102, 103});
    b.stream(o + 8, "/ShadingType 6 /ColorSpace /DeviceGray /BitsPerFlag 8 " + mesh, bytes(patch));
    // The inner points belong between the boundary and the four corner grays, hence end() - 4.
    // This grows the same vector from 29 to 37 bytes, so the type 6 stream has to be written
    // first.
    patch.insert(patch.end() - 4, {37, 37, 37, 63, 63, 63, 63, 37});
    b.stream(o + 9, "/ShadingType 7 /ColorSpace /DeviceGray /BitsPerFlag 8 " + mesh, bytes(patch));
    const fs::path path = folder / "fills.pdf";
    b.write(path);
    return path;
}

fs::path cairoFills(const fs::path& folder)
{
    using namespace platform::gfx;
    const fs::path path = folder / "cairo_fills.pdf";
    auto ctx = Context::createPDF(path.string(), Rect::make(0, 0, 100, 100));
    EXPECT_NE(ctx, nullptr);
    ctx->beginPage();
    Path left;
    left.addRect(Rect::make(5, 5, 40, 40));
    Paint linear;
    // The axis spans exactly the rectangle's width, x 5 to 45, and only red changes along it.
    linear.p0 = {5, 0};
    linear.p1 = {45, 0};
    linear.c0 = {0.4, 0.4, 0.4, 1};
    linear.c1 = {0.45, 0.4, 0.4, 1};
    ctx->fillPath(left, linear);
    Path right;
    right.addRect(Rect::make(55, 5, 40, 40));
    Paint radial;
    radial.kind = Paint::Kind::Radial;
    radial.p0 = {75, 25};
    radial.p1 = {75, 25};
    // The circle touches the middle of each side of the rectangle, so the corners lie beyond the
    // gradient's outer radius.
    radial.r1 = 20;
    radial.c0 = {0.5, 0.5, 0.6, 1};
    radial.c1 = {0.5, 0.5, 0.65, 1};
    ctx->fillPath(right, radial);
    // Red and blue in the first row, green and white in the second. Every alpha is 255, so
    // premultiplied and plain values are the same; a row is 2 * 4 = 8 bytes.
    const uint8_t tile[] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255};
    Paint tiles;
    tiles.kind = Paint::Kind::Tiles;
    tiles.tile = Image::fromPixels(tile, 2, 2, 8, PixelLayout::RGBAPremultipliedLast, false);
    tiles.tileRect = Rect::make(0, 0, 10, 10);
    Path top;
    top.addRect(Rect::make(5, 55, 30, 30));
    ctx->fillPath(top, tiles);
    Path line;
    line.moveTo({50, 60});
    line.lineTo({90, 90});
    ctx->setLineWidth(6);
    ctx->strokePath(line, tiles);
    ctx->endPage();
    // A cairo PDF is completed when its surface is finished, so the context is let go before the
    // path is handed to code that opens the file.
    ctx.reset();
    return path;
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that cannot be opened gives an empty string, so a missing log shows up as a mismatch
    // in the comparison.
    return ss.str();
}

TEST(FillFixtures, FillsOfRealDocumentsMatchTheReviewedLog)
{
    test_support::TempRoot root;
    const fs::path folder = root.dir();
    std::string log;
    for (const fs::path& path : {handWritten(folder), cairoFills(folder)}) {
        SCOPED_TRACE(path.filename().string());
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        // Only the file name goes into the log, not the temporary folder, which would make the
        // text depend on where the test ran.
        log += "# " + path.filename().string() + "\n" + pageLog(path);
    }
    const fs::path golden = fs::path(VORNA_INTERP_GOLDEN_DIR) / "fill_fixtures.log";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << log;
        return;
    }
    EXPECT_EQ(log, readFile(golden));
}

}  // namespace
