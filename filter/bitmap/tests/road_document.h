#pragma once
// A generated page and a document for the end-to-end runs of print mode 4:
// text, vector art and an image on A4, the job's PDF drawn through the
// interpreter and the sheet device as the filter's own page path draws it,
// and the host-based set 04 sample model marked for the bitmap-to-library
// road.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "filter/bitmap/cmx_output.h"
#include "filter/core/gstring.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "pdf_files.h"

namespace road_document {

// A4: Helvetica text, a filled and a stroked shape, and a 256-step
// gradient image drawn large (its steps, wherever they fall, change no
// level by more than the end-to-end comparisons' tolerance).
pdf_files::PdfBuilder mixedDocument();

// The same A4 page with the shapes' colour operators (fill, stroke) and the
// image's dictionary after its subtype, with its data.
pdf_files::PdfBuilder roadPage(const std::string& fill, const std::string& stroke, const std::string& image,
                               const std::string& pixels);

// Black and white: the same page in black with a checkered gray image of
// 8 x 8 cells (levels 0 and 255) at about four dots a pixel, so that it
// needs no screen and its dots follow the drawing's threshold; `more` is
// drawn in black before the page's filled shape.
pdf_files::PdfBuilder blackAndWhiteDocument(const std::string& more = {});
// The set 04 sample model, and its model file in an installed tree.
inline constexpr int kLibraryRoadModel = 384;
inline constexpr char kLibraryRoadModelFile[] =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer384.bundle/Contents/Resources/"
    "Printer384.xml";
// The shipped model file sending the bitmap mode through the library; in
// colour, also on the colour form of the model, keeping its own type code.
// Empty when the file lacks what is changed or kept.
std::string libraryRoadModel(const std::string& shipped, bool colour);

// The job's PDF drawn page by page.
class PdfDocument final : public filter::bitmap::CmxDocument {
public:
    PdfDocument(const std::filesystem::path& pdf, filter::params::PrintParameter* params,
                filter::job::GlobalVPParams* job);
    int pageCount() override;
    int pageRotate(int page) override;
    platform::gfx::Rect mediaBox(int page) override;
    int draw(platform::gfx::Context& ctx, int page, const std::function<bool()>& stop) override;

private:
    GString name_;
    PDFReference doc_;
    filter::jobrun::SheetJob job_;
    std::unique_ptr<EmbeddedFont> fonts_;
};

}  // namespace road_document
