#pragma once
// Status sheets printed for real in the tests: a private scheduler whose
// queues of the sample models keep each job's PDF in a file, the launch
// records the hosts hand the plug-ins, and the sheet's PDF read back with
// pdfminer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "common/zrk_status.h"
#include "sheet_model.h"
#include "test_support/cupsd.h"

namespace sheet_capture {

// "<root>/.../StatusSheet/Status<ID>.plugin" of the current root.
std::string pluginPath(int32_t printerID);

// The launch record a panel hands the plug-in for a queue.
_LaunchParam3 launchFor(int32_t printerID, const std::string& queue, int32_t mode);

class CaptureScheduler {
public:
    CaptureScheduler();
    bool running() const { return cupsd_->running(); }
    test_support::Cupsd& cupsd() { return *cupsd_; }

    // The sample PPD of a model whose filter copies the job's PDF as it
    // is; its default page size and that size's imageable area ("l b r t"
    // in points) replaced when given.
    std::string passThroughPPD(int model, const std::string& pageSize = {},
                               const std::string& imageableArea = {}) const;
    // A queue whose jobs are written to capture(name); false with the reason.
    bool addQueue(const std::string& name, const std::string& ppdText, std::string* error);
    // The file a queue's device writes.
    std::filesystem::path capture(const std::string& name) const;

private:
    std::unique_ptr<test_support::Cupsd> cupsd_;
    std::filesystem::path folder_;
    std::filesystem::path filter_;
};

// One string of the sheet as drawn: its text, its baseline origin and
// size, in PDF points.
struct DrawnString {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 0;
};

struct SheetReading {
    int pages = 0;
    std::vector<double> mediaBox;
    std::vector<DrawnString> strings;
    std::vector<std::vector<double>> boxes;  // x0 y0 x1 y1 of rectangles and lines
    std::string error;                       // why nothing was read
};

SheetReading readSheet(const std::filesystem::path& pdf);

// Where the print job put the sheet: the imageable area's origin (points),
// the paper shift and the drawing layer's offsets (units).
struct SheetPlacement {
    double imageableLeft = 0;
    double imageableBottom = 0;
    int xPos = 0;
    int yPos = 0;
    int offsetX = 0;
    int offsetY = 0;  // gOffsetY, twice the page's
};

// The placement the job of the queue's PPD paper gives: (70, -208) for
// Letter, the margins' offsets.
SheetPlacement placementFor(const std::string& ppdText);

// A sheet point of the model in PDF points, and back.
struct Point {
    double x;
    double y;
};
Point pdfPoint(const SheetPlacement& at, const statussheets::SheetModel& model, double sheetX, double sheetY);
Point sheetPoint(const SheetPlacement& at, const statussheets::SheetModel& model, double pdfX, double pdfY);

// A text the sheet is to show at a sheet point.
struct Expected {
    std::string text;
    int x;
    int y;
};

// Whether the reading has the text with its origin within one sheet unit
// of the point.
::testing::AssertionResult standsAt(const SheetReading& reading, const SheetPlacement& at,
                                    const statussheets::SheetModel& model, const Expected& e);

// The strings of that text.
std::vector<DrawnString> stringsOf(const SheetReading& reading, const std::string& text);

}  // namespace sheet_capture
