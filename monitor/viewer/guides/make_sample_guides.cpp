// Writes the sample models' problem-solving guides below a root folder: a
// PDF guide for the ZE C6100 (version 4: a user's guide, a troubleshooting
// manual and a maintenance manual, pages per status and bit) and an HTML
// guide for the ZE M4800 (version 3: "INDEX.HTM" and a page per status and
// bit), each with its "PSOLVER.XML", and the guide register
// "/Library/Preferences/TPMANUAL.plist" naming both.
//
// make_sample_guides <root folder>. Fonts are looked up through the root's
// alias table (VORNA_ROOT).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/utf8_text.h"
#include "platform/cf/plist.h"
#include "platform/gfx/context.h"
#include "platform/text/line.h"

namespace {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
namespace cf = platform::cf;

// Builds two sample guides and then the register that lists them. Each guide writer walks its
// topic table, writes a page or file per topic, and gathers the locations by status code in a map.
// Those groups become index entries through addEntry, and the index is saved after the pages it
// points to. The main function runs the writers in turn and writes the register last, so a guide
// that fails leaves the register untouched. Files already written stay in place after a failure.
constexpr const char* kGuidesFolder = "Library/Printers/VORNA/ZavadEduzero/Guides";
// Both paths are relative on purpose: joining a path that starts with a slash would discard the
// root folder in front of it.
constexpr const char* kRegister = "Library/Preferences/TPMANUAL.plist";
// A4 in points.
constexpr double kPageWidth = 595;
// Page coordinates start at the bottom left, so positions near the top are written as this height
// minus a distance.
constexpr double kPageHeight = 842;
constexpr double kMargin = 56;
// Counts the cover, so the chapters share the remaining 39 pages.
constexpr int kUserGuidePages = 40;

// One problem a guide explains: the status code, its bit (-1: the status as
// a whole) and the text of its page.
struct Topic {
    int status;
    int bit;
    // Counted from 1 and used as an index after subtracting 1, so a PDF topic must not hold 0. The
    // HTML rows carry 0 because their writer does not read it.
    int manual;  // PDF guide: 1 to 3, the manual holding the page
    const char* title;
    std::vector<const char*> steps;
};

// Row order sets the page numbers within each manual, so moving a row renumbers those after it.
// Each pair of status and bit must appear once: for a repeat the page would be drawn, but the
// index would keep the first entry. A status should have either one row with bit -1 or rows with
// bits, as addEntry marks the whole status as one kind.
const std::vector<Topic> kPdfTopics = {
    {2010,
     -1,
     3,
     "Black toner is low",
     {"Have a new black toner cartridge ready.", "Printing goes on until the toner runs out."}},
    {2571, 0, 3, "Yellow toner is low", {"Have a new yellow toner cartridge ready."}},
    {2571, 1, 3, "The waste toner box is nearly full", {"Have a new waste toner box ready."}},
    {2571, 2, 3, "Magenta toner is low", {"Have a new magenta toner cartridge ready."}},
    {2571, 3, 3, "Cyan toner is low", {"Have a new cyan toner cartridge ready."}},
    {2571, 4, 3, "Black toner is low", {"Have a new black toner cartridge ready."}},
    {2571, 20, 3, "The photoconductor is near the end of its life", {"Order a new photoconductor unit."}},
    {2571, 35, 3, "The transfer unit is near the end of its life", {"Order a new transfer unit."}},
    {2017, 5, 3, "Cassette 1 is running out of paper", {"Pull out cassette 1 and add paper."}},
    {2017, 6, 3, "Cassette 2 is running out of paper", {"Pull out cassette 2 and add paper."}},
    {3010, -1, 2, "A cover is open", {"Close every cover of the printer.", "Press each cover until it clicks."}},
    {3020,
     -1,
     2,
     "The paper has run out",
     {"Load paper into the tray or cassette shown.", "Check the paper size guides."}},
    {4023, -1, 2, "The waste toner box is full", {"Replace the waste toner box."}},
    {4030,
     -1,
     2,
     "Paper is jammed",
     {"Open the front cover.", "Pull the jammed paper out slowly with both hands.", "Close the front cover."}},
    {4010, 6, 2, "Fuser error", {"Turn the printer off and wait ten minutes.", "Turn it on again."}},
    {4010, 13, 2, "Transfer error", {"Turn the printer off and on again."}},
    {4236, 4, 2, "The waste toner box is full", {"Replace the waste toner box."}},
    {4236, 13, 2, "The waste toner box is missing", {"Insert the waste toner box."}},
    {4236, 14, 2, "The waste toner box is not set", {"Push the waste toner box in until it locks."}},
    {5050, -1, 2, "Service call", {"Turn the printer off and on again.", "If the message stays, call for service."}},
    {6000, -1, 2, "Service call", {"Call for service."}},
    {6001, -1, 2, "Service call with a code", {"Note the code shown and call for service."}},
};

// Status and bit also form the file name here, so a repeated pair would overwrite the earlier
// page.
const std::vector<Topic> kHtmlTopics = {
    {2017, 5, 0, "Cassette 1 is running out of paper", {"Pull out cassette 1 and add paper."}},
    {2017, 6, 0, "Cassette 2 is running out of paper", {"Pull out cassette 2 and add paper."}},
    {2571, 4, 0, "Black toner is low", {"Have a new black toner cartridge ready."}},
    {2571, 20, 0, "The drum is near the end of its life", {"Order a new drum unit."}},
    {2571, 35, 0, "The transfer unit is near the end of its life", {"Order a new transfer unit."}},
    {3010, -1, 0, "A cover is open", {"Close every cover of the printer."}},
    {3020, -1, 0, "The paper has run out", {"Load paper into the tray or cassette shown."}},
    {4010, 6, 0, "Fuser error", {"Turn the printer off and wait ten minutes.", "Turn it on again."}},
    {4010, 13, 0, "Transfer error", {"Turn the printer off and on again."}},
    {4030, -1, 0, "Paper is jammed", {"Open the front cover and pull the jammed paper out slowly."}},
    {4100, -1, 0, "Paper is jammed inside", {"Open the unit shown and remove the jammed paper."}},
    {6001, -1, 0, "Service call", {"Note the code shown and call for service."}},
};

// This array and the two after it run in parallel: one position gives a manual's index key, file
// name and title. Extend all three together, along with the loops that count to 3.
const char* const kManualKeys[] = {"MNU001", "MNU002", "MNU003"};
const char* const kManualFiles[] = {"UsersGuide.pdf", "Troubleshooting.pdf", "Maintenance.pdf"};
const char* const kManualTitles[] = {"User's Guide", "Troubleshooting", "Maintenance"};

const char* const kChapters[] = {"Before you start", "Setting up the printer", "Loading paper",
                                 "Printing",         "The status monitor",     "Supplies",
                                 "Cleaning",         "Specifications"};

// Draws one manual into one PDF file. Call ok() before the first page, because page() uses the
// context and fonts unchecked, and close() after the last one to learn whether the file was
// finished.
class PdfWriter {
public:
    explicit PdfWriter(const fs::path& file)
        : context_(gfx::Context::createPDF(file.string(), gfx::Rect::make(0, 0, kPageWidth, kPageHeight))),
          body_(platform::text::Font::create("Helvetica", 12)),
          heading_(platform::text::Font::create("Helvetica-Bold", 20))
    {}
    bool ok() const { return context_ && body_ && heading_; }

    // A page: the heading, the numbered lines, a framed box standing for a
    // picture, and the manual's name with the page number at the foot.
    void page(std::string_view manual, int number, std::string_view heading, const std::vector<std::string>& lines)
    {
        context_->beginPage();
        context_->setFillColor({0.15, 0.3, 0.6, 1});
        // The band covers the top 90 points, from 752 to 842, and the white heading sits inside it
        // with its baseline at 784.
        context_->fillRect(gfx::Rect::make(0, kPageHeight - 90, kPageWidth, 90));
        text(heading, heading_, {1, 1, 1, 1}, kMargin, kPageHeight - 58);
        // Lines start at 702 and step down by 22 without wrapping. The box below reaches up to 400
        // and is painted afterwards, so 14 lines fit above it (the last at 416) and a fifteenth at
        // 394 would be covered.
        double y = kPageHeight - 140;
        for (const std::string& line : lines) {
            text(line, body_, {0, 0, 0, 1}, kMargin, y);
            y -= 22;
        }
        context_->setStrokeColor({0.4, 0.4, 0.4, 1});
        context_->strokeRect(gfx::Rect::make(kMargin, 200, kPageWidth - 2 * kMargin, 200));
        context_->setFillColor({0.85, 0.9, 0.95, 1});
        // Inset by one point on each side so that the fill, drawn after the frame, does not paint
        // over its line.
        context_->fillRect(gfx::Rect::make(kMargin + 1, 201, kPageWidth - 2 * kMargin - 2, 198));
        text(std::string(manual) + "  -  " + std::to_string(number), body_, {0.3, 0.3, 0.3, 1}, kMargin, 40);
        context_->endPage();
    }
    bool close() { return context_->close() == 0; }

private:
    void text(std::string_view utf8, const std::shared_ptr<const platform::text::Font>& font, gfx::Color color,
              double x, double baseline)
    {
        // Text that is not valid UTF-8, or that cannot be laid out, is left off the page, and the
        // rest of the page is still drawn.
        const std::optional<std::u16string> units = platform::base::utf16FromUtf8(utf8);
        const std::optional<platform::text::Line> line =
            units ? platform::text::Line::create(*units, {.font = font, .color = color}) : std::nullopt;
        if (line) {
            // The matrix is set for each line, because it alone decides where the text starts.
            context_->setTextMatrix(gfx::AffineTransform::translation(x, baseline));
            line->draw(*context_);
        }
    }

    std::unique_ptr<gfx::Context> context_;
    std::shared_ptr<const platform::text::Font> body_;
    std::shared_ptr<const platform::text::Font> heading_;
};

std::string bitKey(int bit)
{
    // Bit -1 gives "BitNone" and bit 5 gives "Bit5". addEntry looks for the first form to tell the
    // kinds apart, so the two must agree.
    return bit < 0 ? "BitNone" : "Bit" + std::to_string(bit);
}

// The index's status entries: "<code>" names the detail dictionary
// "T<code>"; an entry of one whole-status file is of kind 0, one of bit
// files of kind 1 (the file of the first bit the caller names).
void addEntry(cf::Dict& index, int status, cf::Dict files)
{
    const std::string table = "T" + std::to_string(status);
    // Status 2010 has only "BitNone" and gets kind 0; 2571 has keys such as "Bit0" and "Bit20" and
    // gets kind 1.
    const bool byBits = !files.contains("BitNone");
    files.emplace("kind", cf::Value(byBits ? 1 : 0));
    // Two entries are needed: "2010" leads to the name "T2010", and "T2010" leads to the
    // dictionary itself.
    index.emplace(std::to_string(status), cf::Value(table));
    index.emplace(table, cf::Value(std::move(files)));
}

std::vector<std::string> numbered(const std::vector<const char*>& steps)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Numbers start at 1, so the first step reads "1. ". An empty list gives no lines.
        lines.push_back(std::to_string(i + 1) + ". " + steps[i]);
    }
    return lines;
}

// Writes the three manuals and then the index. Returns false as soon as a manual cannot be opened
// or closed, in which case no index is written.
bool writePdfGuide(const fs::path& folder, std::string_view model)
{
    cf::Dict index{{"version", cf::Value("4")}};
    std::vector<std::unique_ptr<PdfWriter>> manuals;
    // All three manuals stay open together, since the topics switch between them in table order.
    for (int m = 0; m < 3; ++m) {
        index.emplace(kManualKeys[m], cf::Value(kManualFiles[m]));
        manuals.push_back(std::make_unique<PdfWriter>(folder / kManualFiles[m]));
        if (!manuals.back()->ok()) {
            return false;
        }
    }
    const std::string name = std::string(model) + " ";
    // The user's guide: a cover and the chapters' pages.
    manuals[0]->page(name + kManualTitles[0], 1, name + kManualTitles[0],
                     {"Read this guide before you use the printer."});
    for (int n = 2; n <= kUserGuidePages; ++n) {
        // Spreads the 8 chapters over pages 2 to 40 by integer division by 39. Pages 2 to 6 give
        // 0, page 7 gives 40 / 39 = 1, and page 40 gives 304 / 39 = 7, the last valid index.
        const char* chapter = kChapters[(n - 2) * std::size(kChapters) / (kUserGuidePages - 1)];
        manuals[0]->page(name + kManualTitles[0], n, chapter,
                         {"This page explains one step of \"" + std::string(chapter) + "\".",
                          "Follow the steps in order and keep the printer switched on."});
    }
    // The other two manuals: a contents page, then a page per topic.
    int pages[3] = {kUserGuidePages, 1, 1};
    for (int m = 1; m < 3; ++m) {
        manuals[static_cast<size_t>(m)]->page(name + kManualTitles[m], 1, name + kManualTitles[m],
                                              {"Each page explains one message of the status monitor."});
    }
    std::map<int, cf::Dict> entries;
    for (const Topic& topic : kPdfTopics) {
        // The array holds the last page used in each manual, so it is raised before use. The
        // contents page is 1, which puts the first topic of the second and third manuals on page
        // 2. The same number is printed at the foot and stored in the index, so a lookup opens the
        // right page.
        const int page = ++pages[topic.manual - 1];
        manuals[static_cast<size_t>(topic.manual - 1)]->page(name + kManualTitles[topic.manual - 1], page, topic.title,
                                                             numbered(topic.steps));
        // The dictionary for a status is created at its first topic, and later bits of that status
        // join it.
        entries[topic.status].emplace(
            bitKey(topic.bit),
            cf::Value(cf::Dict{{"filename", cf::Value(kManualKeys[topic.manual - 1])}, {"page", cf::Value(page)}}));
    }
    // Every manual is closed before the index is saved, so an index appears only beside finished
    // files.
    for (auto& manual : manuals) {
        if (!manual->close()) {
            return false;
        }
    }
    for (auto& [status, files] : entries) {
        addEntry(index, status, std::move(files));
    }
    return cf::writePlistFile((folder / "PSOLVER.XML").string(), cf::Value(std::move(index))) == 0;
}

bool writeFile(const fs::path& file, const std::string& contents)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
    // A file that could not be opened, or a write that failed, leaves the stream in a failed
    // state, so this one test covers both. Flushing first brings out errors still waiting in the
    // buffer.
    return static_cast<bool>(out.flush());
}

// Title and paragraphs are inserted as they stand, which lets callers pass links as paragraphs.
// Any text containing markup characters must therefore be escaped by the caller.
std::string htmlPage(std::string_view title, const std::vector<std::string>& paragraphs)
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
                       "</title></head>\n<body>\n<h1>" + std::string(title) + "</h1>\n";
    for (const std::string& paragraph : paragraphs) {
        page += "<p>" + paragraph + "</p>\n";
    }
    return page + "</body></html>\n";
}

bool writeHtmlGuide(const fs::path& folder, std::string_view model)
{
    cf::Dict index{{"version", cf::Value("3")}};
    std::map<int, cf::Dict> entries;
    std::vector<std::string> contents;
    for (const Topic& topic : kHtmlTopics) {
        // Status 2017 with bit 5 becomes "S2017_5.HTM", and 3010 with bit -1 becomes "S3010.HTM".
        const std::string file = "S" + std::to_string(topic.status) +
                                 (topic.bit < 0 ? std::string() : "_" + std::to_string(topic.bit)) + ".HTM";
        std::vector<std::string> paragraphs = numbered(topic.steps);
        paragraphs.push_back("<a href=\"INDEX.HTM\">Contents</a>");
        if (!writeFile(folder / file, htmlPage(topic.title, paragraphs))) {
            return false;
        }
        contents.push_back("<a href=\"" + file + "\">" + topic.title + "</a>");
        // Has the same shape as the PDF guide's entries, but names the file directly and carries a
        // priority in place of a page.
        entries[topic.status].emplace(bitKey(topic.bit),
                                      cf::Value(cf::Dict{{"filename", cf::Value(file)}, {"priority", cf::Value(1)}}));
    }
    // The contents page comes after the loop because its links are collected there, one for each
    // page written.
    if (!writeFile(folder / "INDEX.HTM", htmlPage(std::string(model) + " Problem Solving", contents))) {
        return false;
    }
    for (auto& [status, files] : entries) {
        addEntry(index, status, std::move(files));
    }
    return cf::writePlistFile((folder / "PSOLVER.XML").string(), cf::Value(std::move(index))) == 0;
}

// The register's volume path of a guide folder below the root.
std::string volumePath(const std::string& folder)
{
    // Joins the folder's parts with colons, so the PDF guide gives
    // "Root:Library:Printers:VORNA:ZavadEduzero:Guides:C6100:PSOLVER.XML". The folder must be
    // relative, or the leading slash would become a part of its own.
    std::string path = "Root";
    for (const fs::path& part : fs::path(folder)) {
        path += ":" + part.string();
    }
    return path + ":PSOLVER.XML";
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when a guide or the register cannot be written, and 0
// once everything is in place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_guides root-folder\n");
        return 2;
    }
    const fs::path root = argv[1];
    const struct {
        const char* model;
        const char* folder;
        bool pdf;
    } guides[] = {{"ZE C6100", "C6100", true}, {"ZE M4800", "M4800", false}};
    cf::Array registered;
    for (const auto& guide : guides) {
        const std::string folder = std::string(kGuidesFolder) + "/" + guide.folder;
        std::error_code error;
        // A folder that already exists is not an error, so the tool can run again over the same
        // root and replace its files.
        fs::create_directories(root / folder, error);
        // The writer runs only if the folder could be made, as the condition stops at the first
        // true part.
        if (error ||
            !(guide.pdf ? writePdfGuide(root / folder, guide.model) : writeHtmlGuide(root / folder, guide.model))) {
            std::fprintf(stderr, "make_sample_guides: cannot write the guide in %s\n", (root / folder).c_str());
            return 1;
        }
        // The suffix differs in case between the two kinds: "VORNA ZE C6100 Psolver" for the PDF
        // guide and "VORNA ZE M4800 PSolver" for the HTML one.
        const std::string name = std::string("VORNA ") + guide.model + (guide.pdf ? " Psolver" : " PSolver");
        cf::Array entry;
        // Order matters, as the entry is a plain array without keys: the name first, then the
        // path.
        entry.emplace_back(name);
        entry.emplace_back(volumePath(folder));
        registered.emplace_back(std::move(entry));
    }
    std::error_code error;
    // The preferences folder lies outside the guide folders, so nothing before this point has
    // created it.
    fs::create_directories((root / kRegister).parent_path(), error);
    if (error || cf::writePlistFile((root / kRegister).string(),
                                    cf::Value(cf::Dict{{"Psolver", cf::Value(std::move(registered))}})) != 0) {
        std::fprintf(stderr, "make_sample_guides: cannot write the register\n");
        return 1;
    }
    return 0;
}
