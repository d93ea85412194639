// The tests' private scheduler for status sheets and the sheet read back.

#include "sheet_capture.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/root.h"
#include "platform/printcore/queue_paper.h"
#include "statussheets/status_sheet_plugin.h"
#include "test_support/harness_files.h"
#include "test_support/run_command.h"

namespace sheet_capture {

namespace fs = std::filesystem;

// Gives the tests a real print path with a readable end. CaptureScheduler starts a cupsd, writes a
// filter that only copies its input, and adds queues whose device is a file, so a job's PDF lands
// unchanged where capture(name) points. readSheet turns that PDF into strings and boxes through a
// Python script, and placementFor works out from the same PPD text how far the job shifted the
// sheet. standsAt joins the two: it takes the candidates from stringsOf, maps them back with
// sheetPoint and compares them in sheet units. Read a capture only after its queue has gone idle.
std::string pluginPath(int32_t printerID)
{
    return platform::core::path(std::string(SS_PLUGIN_FOLDER) + "Status" + std::to_string(printerID) + ".plugin");
}

_LaunchParam3 launchFor(int32_t printerID, const std::string& queue, int32_t mode)
{
    // The zeroed record lets each strncpy below stop one byte short of its field and still leave a
    // terminated name; a longer queue name is cut.
    _LaunchParam3 launch{};
    launch.Mode = mode;
    launch.ID = printerID;
    std::strncpy(reinterpret_cast<char*>(launch.PrinterName), queue.c_str(), sizeof launch.PrinterName - 1);
    std::strncpy(reinterpret_cast<char*>(launch.PrinterQueueName), queue.c_str(), sizeof launch.PrinterQueueName - 1);
    std::strncpy(reinterpret_cast<char*>(launch.PrinterNameIOType), queue.c_str(), sizeof launch.PrinterNameIOType - 1);
    // I/O type 4 is the default here; a test that wants another type overwrites the field in the
    // returned record.
    launch.PIOXType = 4;
    launch.Signature = 0x45737461;
    return launch;
}

std::string CaptureScheduler::passThroughPPD(int model, const std::string& pageSize,
                                             const std::string& imageableArea) const
{
    // If the sample cannot be opened, nothing is copied and every replacement below works on empty
    // text, so the result is an empty PPD.
    std::ifstream in(fs::path(VORNA_SAMPLE_PPD_DIR) / ("Printer" + std::to_string(model) + ".ppd"));
    std::stringstream text;
    text << in.rdbuf();
    // CUPS ignores cupsFilter lines when cupsFilter2 lines are present, so these have to go before
    // the pass-through filter can take effect.
    std::string ppd = std::regex_replace(text.str(), std::regex(R"(\*cupsFilter2: [^\n]*\n)"), "");
    // The filter line hangs on cupsModelNumber: $& puts the matched line back and the new one
    // follows it. A PPD without that line gets no pass-through filter.
    ppd = std::regex_replace(ppd, std::regex(R"(\*cupsModelNumber: [^\n]*\n)"),
                             "$&*cupsFilter: \"application/pdf 0 " + filter_.string() + "\"\n");
    if (!pageSize.empty()) {
        ppd = std::regex_replace(ppd, std::regex(R"(\*DefaultPageSize: [^\n]*)"), "*DefaultPageSize: " + pageSize);
        // An area counts only together with a page size, since the size names the line to change.
        if (!imageableArea.empty()) {
            // $1 keeps the optional label, so "*ImageableArea Letter/US Letter:" stays labelled.
            // Requiring a slash or colon after the name keeps A4 from matching A4Small. The page
            // size is pasted into the pattern and is read as regex text.
            ppd = std::regex_replace(ppd, std::regex(R"(\*ImageableArea )" + pageSize + R"((/[^:]*)?: "[^"]*")"),
                                     "*ImageableArea " + pageSize + "$1: \"" + imageableArea + "\"");
        }
    }
    return ppd;
}

CaptureScheduler::CaptureScheduler()
{
    // Comes first because the folder and the filter both live in the scheduler's directory.
    cupsd_ = std::make_unique<test_support::Cupsd>();
    folder_ = cupsd_->dir() / "captured";
    fs::create_directories(folder_);
    // The scheduler's user writes the jobs.
    ::chmod(folder_.c_str(), 0777);
    // The job's file goes to the device as it is.
    filter_ = cupsd_->dir() / "pass-through";
    // CUPS passes a filter the job's file as sixth argument or, without one, the data on standard
    // input; the script serves both. The temporary stream is closed at the end of the statement,
    // so the script is complete before it is made executable.
    std::ofstream(filter_) << "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n";
    ::chmod(filter_.c_str(), 0755);
}

bool CaptureScheduler::addQueue(const std::string& name, const std::string& ppdText, std::string* error)
{
    const fs::path ppd = cupsd_->dir() / (name + ".ppd");
    // The temporary stream closes here, so the PPD is fully on disk when the scheduler is told of
    // it.
    std::ofstream(ppd) << ppdText;
    // The device is one fixed file per queue, shared by all jobs of that queue.
    if (!cupsd_->addQueue(name, "file://" + capture(name).string(), ppd)) {
        *error = cupsd_->error();
        return false;
    }
    return true;
}

fs::path CaptureScheduler::capture(const std::string& name) const
{
    return folder_ / (name + ".pdf");
}

SheetReading readSheet(const fs::path& pdf)
{
    SheetReading reading;
    const test_support::CommandResult read =
        test_support::runCommand({"/usr/bin/python3", VORNA_SHEET_TEXT_SCRIPT, pdf});
    // On failure only the error is set; pages stays 0 and the lists stay empty, so a later
    // standsAt fails rather than crashes.
    if (read.exitCode != 0) {
        reading.error = "pdfminer cannot read " + pdf.string() + ": " + read.err;
        return reading;
    }
    std::istringstream lines(read.out);
    // The script writes one item per line, led by its kind; a line of another kind is skipped.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "pages") {
            fields >> reading.pages;
        } else if (kind == "mediabox" || kind == "box") {
            // Both kinds carry four numbers: each box is appended to the list, while a later
            // mediabox replaces an earlier one.
            std::vector<double> values(4);
            fields >> values[0] >> values[1] >> values[2] >> values[3];
            (kind == "box" ? reading.boxes.emplace_back() : reading.mediaBox) = values;
        } else if (kind == "string") {
            DrawnString s;
            fields >> s.x >> s.y >> s.size;
            // Drops the single separator after the size, so getline keeps any leading spaces that
            // belong to the drawn text.
            fields.get();
            std::getline(fields, s.text);
            reading.strings.push_back(s);
        }
    }
    return reading;
}

SheetPlacement placementFor(const std::string& ppdText)
{
    const std::optional<platform::printcore::QueuePaper> paper = platform::printcore::defaultPaper(ppdText);
    SheetPlacement at;
    // Without a default paper everything stays 0, and sheet units are then only scaled and
    // flipped.
    if (!paper) {
        return at;
    }
    at.imageableLeft = paper->left;
    at.imageableBottom = paper->bottom;
    if (paper->name == "Letter") {
        at.xPos = 70;
        at.yPos = -208;
    }
    // The margins are cut to whole points before scaling. For a 792 point page with its top edge
    // at 780 and left at 18, top is -12 and left is -18.
    const int top = static_cast<int16_t>(-(paper->length - paper->top));
    const int left = static_cast<int16_t>(-paper->left);
    // Converts points to 600 per inch, with the upper margin going to X and the left one to Y: 12
    // points give 100, 18 give 2 * 150 = 300. The division truncates before the doubling, so 17
    // points give 2 * 141 = 282, not 283.
    at.offsetX = (-top * 600) / 72;
    at.offsetY = 2 * ((-left * 600) / 72);
    return at;
}

Point pdfPoint(const SheetPlacement& at, const statussheets::SheetModel& model, double sheetX, double sheetY)
{
    // Shifts are added in sheet units; 0.12 is 72 / 600, the points in one unit.
    const double x = sheetX + at.offsetX + at.xPos;
    // Sheet y grows downwards and PDF y upwards, hence the subtraction from pageTop.
    const double y = model.pageTop - sheetY + at.offsetY + at.yPos;
    return {at.imageableLeft + 0.12 * x, at.imageableBottom + 0.12 * y};
}

Point sheetPoint(const SheetPlacement& at, const statussheets::SheetModel& model, double pdfX, double pdfY)
{
    // Undoes pdfPoint step by step; a change to one must be mirrored in the other.
    const double x = (pdfX - at.imageableLeft) / 0.12 - at.xPos - at.offsetX;
    const double y = model.pageTop + at.offsetY + at.yPos - (pdfY - at.imageableBottom) / 0.12;
    return {x, y};
}

::testing::AssertionResult standsAt(const SheetReading& reading, const SheetPlacement& at,
                                    const statussheets::SheetModel& model, const Expected& e)
{
    // Used only in the failure message, which gives the wanted place in both systems.
    const Point want = pdfPoint(at, model, e.x, e.y);
    std::string near;
    // The same text may be drawn several times; one occurrence in the right place is enough, and
    // the misses are collected for the message.
    for (const DrawnString& s : stringsOf(reading, e.text)) {
        const Point got = sheetPoint(at, model, s.x, s.y);
        // One unit is 0.12 points, which leaves room for rounding in the PDF's numbers.
        if (std::abs(got.x - e.x) <= 1 && std::abs(got.y - e.y) <= 1) {
            return ::testing::AssertionSuccess();
        }
        near += " (" + std::to_string(got.x) + ", " + std::to_string(got.y) + ")";
    }
    return ::testing::AssertionFailure() << "\"" << e.text << "\" not at sheet (" << e.x << ", " << e.y << ") = pdf ("
                                         << want.x << ", " << want.y << ");" << (near.empty() ? " nowhere" : near);
}

std::vector<DrawnString> stringsOf(const SheetReading& reading, const std::string& text)
{
    std::vector<DrawnString> found;
    for (const DrawnString& s : reading.strings) {
        // The whole string must be equal, spaces included, so a text drawn in two pieces is not
        // found.
        if (s.text == text) {
            found.push_back(s);
        }
    }
    return found;
}

}  // namespace sheet_capture
