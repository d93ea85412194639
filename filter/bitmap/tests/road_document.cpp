// A generated page and a document for the end-to-end runs of print mode 4.

#include "road_document.h"

#include <string>

#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"

namespace road_document {

// Builds the PDFs and model text for the end-to-end runs and draws a PDF through the filter's page
// path. Both document makers only choose colours and image data and hand them to roadPage, which
// lays out the page. PdfDocument opens a file over the caller's parameter and job objects, whose
// pointers it passes on, so they must outlive it. Its first draw call also creates the embedded
// fonts that later pages share.
std::string libraryRoadModel(const std::string& shipped, bool colour)
{
    std::string model = shipped;
    const size_t dict = model.find("<dict>");
    if (dict == std::string::npos) {
        return {};
    }
    // The offset 6 is the length of "<dict>", so the new keys become the first entries of the
    // first dictionary.
    model.insert(dict + 6, colour ? "\n\t<key>DumbModeUsesDriverPage</key>\n\t<integer>1</integer>"
                                    "\n\t<key>ColorPrinter</key>\n\t<integer>1</integer>"
                                  : "\n\t<key>DumbModeUsesDriverPage</key>\n\t<integer>1</integer>");
    if (!colour) {
        return model;
    }
    // The colour form keeps the model's own type code (0x8008), whose type flags end in 0xFF and choose the second
    // band callback; a model without it is not the one the road expects.
    if (model.find("<key>DriverPageSupportLevel</key>\n\t<integer>32776</integer>") == std::string::npos) {
        return {};
    }
    return model;
}

pdf_files::PdfBuilder roadPage(const std::string& fill, const std::string& stroke, const std::string& image,
                               const std::string& pixels)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> >>");
    // The text comes before the fill operators and so keeps PDF's default black, whatever colours
    // the caller passes.
    b.stream(4, "",
             "BT /F1 36 Tf 60 740 Td (Vorna road) Tj ET " + fill + " 80 420 200 140 re f " + stroke +
                 " 6 w 320 420 m 520 560 l 520 420 l h S "
                 "q 240 0 0 240 180 100 cm /Im1 Do Q");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    b.stream(6, "/Type /XObject /Subtype /Image " + image, pixels);
    return b;
}

pdf_files::PdfBuilder blackAndWhiteDocument(const std::string& more)
{
    constexpr int kCheckerPixels = 480;
    constexpr int kCheckerCell = 60;
    std::string pixels;
    for (int y = 0; y < kCheckerPixels; ++y) {
        for (int x = 0; x < kCheckerPixels; ++x) {
            // Integer division gives the cell: at x 60, y 0 the sum is 1, odd, so the pixel is
            // white, while x 60, y 60 gives 2 and black.
            pixels += static_cast<char>((x / kCheckerCell + y / kCheckerCell) % 2 == 0 ? 0 : 255);
        }
    }
    return roadPage("0 g " + more, "0 G",
                    "/Width " + std::to_string(kCheckerPixels) + " /Height " + std::to_string(kCheckerPixels) +
                        " /ColorSpace /DeviceGray /BitsPerComponent 8",
                    pixels);
}

pdf_files::PdfBuilder mixedDocument()
{
    std::string pixels;
    for (int i = 0; i < 256; ++i) {
        // Red rises as green falls over a fixed blue: pixel 10 is (10, 245, 60).
        pixels += static_cast<char>(i);
        pixels += static_cast<char>(255 - i);
        pixels += static_cast<char>(60);
    }
    return roadPage("0 0 1 rg", "1 0 0 RG", "/Width 256 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels);
}

PdfDocument::PdfDocument(const std::filesystem::path& pdf, filter::params::PrintParameter* params,
                         filter::job::GlobalVPParams* job)
    : name_(pdf.c_str()), doc_(&name_, nullptr, nullptr, params)
{
    job_.printParams = params;
    job_.jobParams = job;
}

int PdfDocument::pageCount()
{
    return doc_.GetNumPages();
}

int PdfDocument::pageRotate(int page)
{
    return doc_.getPageRotate(page);
}

platform::gfx::Rect PdfDocument::mediaBox(int page)
{
    // The box holds two corners while the rectangle takes an origin and a size, hence the
    // subtractions. The page must exist, as its pointer is used unchecked.
    const PDFRectangle* box = doc_.GetCatalog()->GetPage(page)->GetMediaBox();
    return platform::gfx::Rect::make(box->x1, box->y1, box->x2 - box->x1, box->y2 - box->y1);
}

int PdfDocument::draw(platform::gfx::Context& ctx, int page, const std::function<bool()>& stop)
{
    // Made once, on the first draw. The callback captures this object, so it has to stay at its
    // address while the fonts are in use.
    if (!fonts_) {
        fonts_ = std::make_unique<EmbeddedFont>(
            doc_.GetNumPages(), [this](int n) { return doc_.GetCatalog()->GetPage(n)->resourceDict(); },
            job_.printParams);
        job_.embeddedFonts = fonts_.get();
    }
    // A lambda without captures converts to a plain function pointer, so the caller's function
    // travels separately as the untyped data pointer.
    const auto ask = [](void* data) { return (*static_cast<const std::function<bool()>*>(data))(); };
    return filter::jobrun::drawDocumentPageOnSheet(ctx, doc_.GetCatalog(), page, job_, ask,
                                                   const_cast<std::function<bool()>*>(&stop));
}

}  // namespace road_document
