// Writes the status sheets' template pages ("STATUS.pdf" of every plug-in,
// at its template size), the hosts' low-amount picture "PICT_-10100.pdf"
// and the mono diagnosis sheet "MonoDiagSeet.pdf" through the platform's
// PDF context: frames, rules and headings only; the plug-ins write every
// value and label over them.
//
// sheet_templates <output folder>: writes <folder>/Status<N>/STATUS.pdf
// and the two pictures into the folder. Fonts are looked up through the
// root's alias table.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/utf8_text.h"
#include "platform/gfx/context.h"
#include "platform/text/line.h"
#include "sheet_model.h"

namespace {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

// Pages are drawn in sheet units (1/600 inch); the page box is in points.
constexpr double kUnit = 0.12;
constexpr gfx::Color kBlack{0, 0, 0, 1};
constexpr gfx::Color kRuleGray{0.35, 0.35, 0.35, 1};

// A document of one page whose art box is width x height units, drawn in
// units by draw.
template <class Draw>
bool writePage(const fs::path& file, double width, double height, Draw draw)
{
    fs::create_directories(file.parent_path());
    const std::unique_ptr<gfx::Context> context =
        gfx::Context::createPDF(file.string(), gfx::Rect::make(0, 0, width * kUnit, height * kUnit));
    if (!context) {
        return false;
    }
    context->beginPage();
    context->scaleCTM(kUnit, kUnit);
    draw(*context);
    context->endPage();
    return context->close() == 0;
}

// Text at a baseline point; align 0 left, 1 right of x.
bool drawText(gfx::Context& context, std::string_view utf8, const char* font, double size, double x, double y,
              double align = 0)
{
    platform::text::TextAttributes attributes;
    attributes.font = platform::text::Font::create(font, size);
    attributes.color = kBlack;
    if (!attributes.font) {
        std::fprintf(stderr, "sheet_templates: no font for %s\n", font);
        return false;
    }
    const std::optional<std::u16string> units = platform::base::utf16FromUtf8(utf8);
    const std::optional<platform::text::Line> line =
        units ? platform::text::Line::create(*units, attributes) : std::nullopt;
    if (!line) {
        return false;
    }
    const double width = line->typographicBounds().width;
    context.setTextMatrix(gfx::AffineTransform::translation(x - align * width, y));
    line->draw(context);
    return true;
}

void rule(gfx::Context& context, double x1, double x2, double y, double width)
{
    context.setStrokeColor(kRuleGray);
    context.setLineWidth(width);
    gfx::Path path;
    path.moveTo({x1, y});
    path.lineTo({x2, y});
    context.strokePath(path);
}

constexpr double kSheetLeft = statussheets::kSheetShownLeft;
constexpr double kSheetRight = statussheets::kSheetShownRight;
constexpr double kSheetTop = statussheets::kSheetShownTop;
constexpr double kSheetBottom = statussheets::kSheetShownBottom;

// The frame round the part of the sheet every paper shows, the heading band
// with the sheet's name and the model's, and the rule above the footer;
// placed in sheet coordinates, drawn in the template's own.
bool writeTemplate(const statussheets::SheetModel& model, const fs::path& file)
{
    const auto x = [&](double sheetX) { return sheetX - model.dx; };
    const auto y = [&](double sheetY) { return model.pageTop - sheetY - model.dy; };
    bool ok = true;
    const bool written = writePage(file, model.width, model.height, [&](gfx::Context& context) {
        context.setStrokeColor(kBlack);
        context.setLineWidth(10);
        context.strokeRect(
            gfx::Rect::make(x(kSheetLeft), y(kSheetBottom), kSheetRight - kSheetLeft, kSheetBottom - kSheetTop));
        ok = drawText(context, "Status Sheet", "Helvetica-Bold", 110, x(kSheetLeft + 80), y(kSheetTop + 170)) && ok;
        ok = drawText(context, model.modelName, "Helvetica", 90, x(kSheetRight - 80), y(kSheetTop + 170), 1) && ok;
        rule(context, x(kSheetLeft), x(kSheetRight), y(kSheetTop + 250), 12);
        rule(context, x(kSheetLeft), x(kSheetRight), y(model.footerY - 110), 6);
    });
    return written && ok;
}

// A warning triangle with an exclamation mark, 100 x 100 units.
bool writeLowAmountPicture(const fs::path& file)
{
    return writePage(file, 100, 100, [](gfx::Context& context) {
        gfx::Path triangle;
        triangle.moveTo({50, 96});
        triangle.lineTo({96, 6});
        triangle.lineTo({4, 6});
        triangle.closeSubpath();
        context.setFillColor(kBlack);
        context.fillPath(triangle);
        context.setFillColor({1, 1, 1, 1});
        context.fillRect(gfx::Rect::make(44, 38, 12, 38));
        context.fillRect(gfx::Rect::make(44, 16, 12, 12));
    });
}

// The mono diagnosis sheet's page: frame, heading and a row of gray patches
// from white to black, at the template size of the mono models.
bool writeMonoDiagnosisSheet(const fs::path& file)
{
    constexpr double w = 5080;
    constexpr double h = 7136;
    bool ok = true;
    const bool written = writePage(file, w, h, [&](gfx::Context& context) {
        context.setStrokeColor(kBlack);
        context.setLineWidth(10);
        context.strokeRect(gfx::Rect::make(150, 150, w - 300, h - 300));
        ok = drawText(context, "Mono Diagnosis Sheet", "Helvetica-Bold", 150, 300, h - 420) && ok;
        rule(context, 150, w - 150, h - 560, 14);
        constexpr int kPatches = 6;
        const double patch = (w - 600) / kPatches;
        for (int i = 0; i < kPatches; ++i) {
            const double level = 1.0 - static_cast<double>(i) / (kPatches - 1);
            context.setFillColor({level, level, level, 1});
            context.fillRect(gfx::Rect::make(300 + i * patch, h - 1900, patch, 1000));
        }
        context.setStrokeColor(kBlack);
        context.setLineWidth(4);
        context.strokeRect(gfx::Rect::make(300, h - 1900, w - 600, 1000));
    });
    return written && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sheet_templates <output folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    for (const statussheets::SheetModel& model : statussheets::kSheetModels) {
        const fs::path file = out / ("Status" + std::to_string(model.printerID)) / "STATUS.pdf";
        if (!writeTemplate(model, file)) {
            std::fprintf(stderr, "sheet_templates: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    if (!writeLowAmountPicture(out / "PICT_-10100.pdf") || !writeMonoDiagnosisSheet(out / "MonoDiagSeet.pdf")) {
        std::fprintf(stderr, "sheet_templates: cannot write the pictures in %s\n", out.c_str());
        return 1;
    }
    return 0;
}
