// Generated A4 documents for the whole-job tests and benchmark.

#include "documents.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

namespace pagedev_documents {
namespace {

constexpr const char* kEmbeddedFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string readBinary(const char* path)
{
    // Stream-buffer iterators copy every byte, white space included, and binary mode keeps line
    // ends as they are. A path that cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An 8x8 image's samples: components per pixel from a simple gradient.
std::string samples(int components, int bitsPerComponent)
{
    std::string out;
    for (int y = 0; y < 8; ++y) {
        // At one bit a sample, a row of eight pixels is a single byte, so the image is 8 bytes
        // long and components plays no part. 0xaa and 0x55 alternate by row, which makes a
        // checkerboard.
        if (bitsPerComponent == 1) {
            out += static_cast<char>(y % 2 == 0 ? 0xaa : 0x55);
            continue;
        }
        // One byte per component at every other depth. At 8 bits the sum wraps at 256: x = 7, y =
        // 7, c = 2 gives 224 + 28 + 160 = 412, stored as 156. Otherwise the byte is (x + c) % 4,
        // so 0 to 3.
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < components; ++c)
                out += static_cast<char>(bitsPerComponent == 8 ? (x * 32 + y * 4 + c * 80) & 0xff : (x + c) % 4);
    }
    return out;
}

// One 8x8 image XObject with the given colour entries and samples.
void image(pdf_files::PdfBuilder& pdf, int num, const std::string& entries, std::string_view data)
{
    pdf.stream(num, "/Type /XObject /Subtype /Image /Width 8 /Height 8 " + entries, data);
}

// The resources every page of the test documents shares (object 3): a
// standard font the printer does not hold and an embedded TrueType font,
// every image kind, a photograph-like image and two tiling patterns.
void sharedResources(pdf_files::PdfBuilder& pdf)
{
    // The numbers named here must match the objects written below. They stay under 100 because
    // pages() numbers its pages and contents from 100 up, and takes 1 and 2 for itself.
    pdf.object(3, "<< /Font << /F1 20 0 R /F2 21 0 R >> /XObject << /Rgb 30 0 R /Gray 31 0 R /Bits 32 0 R "
                  "/Indexed 33 0 R /Stencil 34 0 R /Soft 35 0 R /Keyed 37 0 R /Photo 38 0 R >> /Pattern << "
                  "/Coloured 40 0 R /Uncoloured 41 0 R >> /ColorSpace << /UP [/Pattern /DeviceRGB] >> >>");
    pdf.object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string widths;
    // 95 entries, one for each code from FirstChar 32 to LastChar 126; the three have to change
    // together.
    for (int c = 32; c <= 126; ++c)
        widths += "600 ";
    pdf.object(21, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 /Widths [" +
                       widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 22 0 R >>");
    pdf.object(22,
               "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] /Ascent 928 "
               "/Descent -236 /ItalicAngle 0 /StemV 80 /CapHeight 729 /FontFile2 23 0 R >>");
    const std::string font = readBinary(kEmbeddedFontFile);
    pdf.stream(23, "/Length1 " + std::to_string(font.size()) + " /Filter /FlateDecode", pdf_files::deflate(font));

    image(pdf, 30, "/ColorSpace /DeviceRGB /BitsPerComponent 8", samples(3, 8));
    image(pdf, 31, "/ColorSpace /DeviceGray /BitsPerComponent 8", samples(1, 8));
    image(pdf, 32, "/ColorSpace /DeviceGray /BitsPerComponent 1", samples(1, 1));
    // The palette has four entries (highest index 3) and samples(1, 2) gives bytes 0 to 3, so each
    // index is used and none lies outside, though the image itself is 8 bits deep.
    image(pdf, 33, "/ColorSpace [/Indexed /DeviceRGB 3 <ff0000 00ff00 0000ff 202020>] /BitsPerComponent 8",
          samples(1, 2));
    image(pdf, 34, "/ImageMask true /BitsPerComponent 1 /Decode [1 0]", samples(1, 1));
    image(pdf, 35, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 36 0 R", samples(3, 8));
    image(pdf, 36, "/ColorSpace /DeviceGray /BitsPerComponent 8", samples(1, 8));
    // The key hides red 0 to 100 with green and blue at whatever value. Red is x * 32 + y * 4, so
    // at x = 3 rows 0 and 1 (96, 100) drop out and row 2 (104) shows.
    image(pdf, 37, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 100 0 255 0 255]", samples(3, 8));
    // A 96x64 "photograph": smooth colour with fixed-seed grain.
    std::string photo;
    uint32_t seed = 3501;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245u + 12345u;
                // The top four bits of the seed add 0 to 15 of grain. The sum can reach 190 + 189
                // + 15 = 394, so it is clamped; a plain cast would wrap bright pixels to dark.
                photo += static_cast<char>(std::clamp(x * 2 + y * (c + 1) + static_cast<int>(seed >> 28), 0, 255));
            }
    pdf.stream(38, "/Type /XObject /Subtype /Image /Width 96 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8",
               photo);

    pdf.stream(40,
               "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
               "/Resources << >>",
               "1 0 0 rg 0 0 10 10 re f 0 0.6 0 rg 10 10 10 10 re f\n");
    pdf.stream(41,
               "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 12 12] /XStep 12 /YStep 12 "
               "/Resources << >>",
               "0 0 m 12 6 l 0 12 l h f\n");
}

// Words for generated text, picked from a fixed seed.
std::string line(uint32_t& seed, size_t words)
{
    static const char* const kWords[] = {"printer", "queue", "paper",  "tray",   "duplex", "colour", "the",
                                         "a",       "job",   "status", "driver", "page",   "toner",  "of",
                                         "Manual",  "Setup", "(4.2)",  "and",    "with",   "sheet"};
    std::string out;
    for (size_t i = 0; i < words; ++i) {
        // The caller's seed moves on with each word, so successive calls differ while the whole
        // document is the same on every run. The low bits of such a generator repeat after short
        // cycles, hence the shift.
        seed = seed * 1103515245u + 12345u;
        out += std::string(i == 0 ? "" : " ") + kWords[(seed >> 16) % std::size(kWords)];
    }
    return out;
}

}  // namespace

pdf_files::PdfBuilder pages(const std::vector<std::pair<std::string, std::string>>& contentAndResources)
{
    pdf_files::PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < contentAndResources.size(); ++i) {
        // Page i is object 100 + 2i and its content stream the odd number after it: 100 and 101,
        // then 102 and 103.
        const int page = 100 + 2 * static_cast<int>(i);
        kids += std::to_string(page) + " 0 R ";
        pdf.object(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources " +
                             contentAndResources[i].second + " >>");
        pdf.stream(page + 1, "", contentAndResources[i].first);
    }
    pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contentAndResources.size()) +
                      " /MediaBox [0 0 595 842] >>");
    return pdf;
}

pdf_files::PdfBuilder document(const std::vector<std::string>& contents)
{
    std::vector<std::pair<std::string, std::string>> withShared;
    for (const std::string& c : contents)
        withShared.emplace_back(c, "3 0 R");
    pdf_files::PdfBuilder pdf = pages(withShared);
    sharedResources(pdf);
    return pdf;
}

pdf_files::PdfBuilder manual(int pages)
{
    std::vector<std::string> contents;
    uint32_t seed = 35;
    for (int p = 0; p < pages; ++p) {
        std::string c =
            "BT /F1 16 Tf 72 780 Td (Chapter " + std::to_string(p + 1) + ") Tj ET\nBT /F1 9 Tf 11 TL 72 750 Td\n";
        // The ' operator first moves down by the leading of 11, so the lines run from 739 to 750 -
        // 56 * 11 = 134, and the small F2 line follows at 123, still on the page.
        for (int l = 0; l < 56; ++l) {
            c += "(" + line(seed, 12) + ") '\n";
        }
        c += "/F2 6 Tf (" + line(seed, 14) + ") '\nET\n";
        contents.push_back(std::move(c));
    }
    return document(contents);
}

pdf_files::PdfBuilder colourDocument(int pages)
{
    std::vector<std::string> contents;
    uint32_t seed = 36;
    for (int p = 0; p < pages; ++p) {
        // The photograph shifts by 0 to 40 points over five pages and the second image alternates,
        // so the layout repeats after ten pages.
        const std::string shift = std::to_string(p % 5 * 10);
        contents.push_back("q 300 0 0 200 " + shift +
                           " 560 cm /Photo Do Q\n"
                           "q 150 0 0 100 360 600 cm /" +
                           (p % 2 == 0 ? "Rgb" : "Indexed") +
                           " Do Q\n"
                           "0.2 0.4 0.8 rg 72 300 200 160 re f 1 0 0 RG 2 w 300 300 m 400 460 l 520 320 l S\n"
                           "0 0.5 0 rg 80 100 m 180 250 380 250 480 100 c h f\n"
                           "BT 0 g /F1 10 Tf 72 530 Td (" +
                           line(seed, 10) + ") Tj ET\n");
    }
    return document(contents);
}

}  // namespace pagedev_documents
