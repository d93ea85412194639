#pragma once
// Security marks on the end-to-end roads: the built filter run by itself for
// queues of a private scheduler, blank jobs to carry the marks, the job's
// mark drawer painting them into a sheet of its own, and the comparison of
// a printed mark with that drawing.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "hb_pages.h"
#include "mark_pixels.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "road_scheduler.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace mark_sheets {

using hb_pages::BitPage;
using hb_pages::ColourPage;

// Free texts travel as nibble text.
std::string nibbles(std::string text);

// The sample's model file in the installed tree.
std::string modelFile(int model);

// n blank A6 pages.
pdf_files::PdfBuilder blankPages(int n);

// The ink of a that b lacks.
BitPage inkOnlyIn(const BitPage& a, const BitPage& b);
// The ink both pages hold.
BitPage inkOnBoth(const BitPage& a, const BitPage& b);
// The rows of a page from y0 to y1 (excluded), as a page of their own.
BitPage rowsOf(const BitPage& page, int y0, int y1);

// A printed mark against the drawer's own drawing of it, their inks' boxes
// laid on each other: at most 0.1 % of the mark's box differs, and no
// differing dot lies farther than one dot from an edge of the drawing.
void expectSameMark(const BitPage& printed, const BitPage& drawn);

// The halftone of a job's host-based mono road: its dither record and its
// writer's gamma table, which the road applies to the ink gray of its RGB
// sheet.
struct MonoHalftone {
    std::vector<uint8_t> dither;
    std::array<uint8_t, 256> gamma{};
    int period[2] = {0, 0};  // the threshold grid's width and height
};

// A gray y-up sheet the drawer paints into, thresholded as the host-based
// mono road thresholds its sheets.
struct DrawnSheet {
    int width, height;
    std::vector<uint8_t> rgba;
    std::unique_ptr<platform::gfx::Context> ctx;
    DrawnSheet(int w, int h);
    BitPage thresholded();
    // Halftoned as the mono road halftones a sheet's grays, the threshold
    // grid moved by (x0, y0) dots.
    BitPage halftoned(const MonoHalftone& halftone, int x0, int y0);
    // The ink gray the mono road makes of the sheet and the box of its
    // inked dots, made once for the halftone's phases.
    std::vector<uint8_t> inkGray;
    hb_pages::Box grayBox;
    // The planes the colour roads make of the sheet: the stand-in colour
    // module's formula on its opaque RGB.
    ColourPage planes();
};

// a's options followed by b's.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b);

// Where the picture stamps of the tests stand: 72 points square, its
// origin at (72, 150) points.
std::vector<std::string> pictureStampPlace();

// The stamp files the picture stamps print, in the stamp folder: a PDF
// page (an L of black), a PNG (a black triangle on clear) and a JPEG (flat
// black), each named as an option gives it. Black prints as black on the
// mono road, which halftones grays; a mid-gray PNG (a triangle on clear)
// and JPEG (flat) show its halftone.
struct StampFiles {
    std::string pdf, png, jpeg, grayPng, grayJpeg;
};
StampFiles stageStampFiles(test_support::TempRoot& root);

// Each kind of stamp the drawer makes, as job options: the preset text
// stamp (the user's name), the user text stamp upright and at 30 degrees,
// the PDF, PNG and JPEG pictures, the PDF stamp and the second-generation
// text stamp (at the job's default angle of 45 degrees); and mid-gray PNG
// and JPEG pictures for the mono bitmap road's halftone.
struct StampKind {
    std::string name;  // of its reviewed pictures
    int type;
    std::vector<std::string> options;
    bool gray = false;  // for the mono bitmap road only, halftoned
};
std::vector<StampKind> stampKinds(const StampFiles& files);
// The kind of the name, which the table holds.
const StampKind* kindNamed(const std::vector<StampKind>& kinds, const std::string& name);

// The stamps the vector devices' page pass lays over an area rather than
// in a text's box, which the kinds table leaves to tests of their own (its
// tests take a type above 3 for a picture's box and the rest for a text):
// the preset watermark (mark 5, a PDF the watermark framework names by its
// number) where the picture stamps stand, and the second-generation text
// stamp tiled (a stamp position other than 0) over a rectangle from 100
// points down the page, 150 points high, so that its rows make several
// strips, the last a short one.
std::vector<StampKind> passLaidKinds();

// The user the roads run the filter for.
inline constexpr const char* kRoadJobUser = "tester";

// The PPD of a queue of the sample model as the road scheduler makes it:
// the generated one, with the colour form's defaults where the root holds
// the model's colour form.
std::string queuePpd(int model);

// A job of the sample model with the options over its queue's PPD, for the
// mark drawer, in the print mode: the options as the filter reads them.
std::unique_ptr<filter::job::GlobalVPParams> drawerJob(int model, const std::vector<std::string>& options,
                                                       int printMode);

// The job's stamp as the drawer paints it into a road's sheet, through the
// calls the road makes for its type: a text stamp's record with its font
// size in the job's dots and its angle turned as the road turns it, a
// preset text stamp's record as the drawer makes it, both at a whole dot
// with the stamp colour's alpha on the context; a picture or
// second-generation stamp into its rectangle in the job's dots. The stamp
// starts half an inch from the left and an inch from the bottom of a white
// sheet of four inches by three. The bitmap path (print mode 4) draws
// without antialiasing, all at the scale of the job's first N-up cell (the
// sheet too); the vector devices' mark bitmaps are antialiased, and a text
// stamp's font size and a picture's size come through the page's matrix,
// whose scale beyond the resolution's is pageScale.
class StampDrawer {
public:
    StampDrawer(int model, const std::vector<std::string>& options, int printMode = 4, double pageScale = 1);
    // The preset text stamp fitted to this page rectangle in dots, as the
    // vector devices fit it to their page's, on a sheet wide enough.
    void fitPresetTo(const platform::gfx::Rect& page) { presetPage_ = page; }
    // Moved by a fraction of a dot, and when turned, a quarter turn left on
    // a sheet of three inches by four.
    DrawnSheet draw(double dx = 0, double dy = 0, bool turned = false);
    // The job's halftone on the host-based mono road; no dither record when
    // the road halftones nothing.
    MonoHalftone monoHalftone() const;

private:
    static constexpr uint32_t kPresetText = 2;
    static constexpr uint32_t kUserText = 3;
    static constexpr uint32_t kSecondGenerationText = 8;
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::security::Security> security_;
    int R_ = 0;
    double cellDpi_ = 0;
    int printMode_ = 4;
    double pageScale_ = 1;
    platform::gfx::Rect presetPage_{};
    _UserStampInfo record_{};
};

// The vector devices' mark pass takes its page matrix's coefficients as
// floats: the dots per point of a matrix at the resolution so, and the
// scale beyond the resolution's of one of dotsPerPoint. A 48-point text at
// 300 dpi gets 199 dots, not 200.
double floatDotsPerPoint(int resolution);
double floatScale(double dotsPerPoint, int resolution);
// The scale beyond the resolution's that the mark pass's page matrix has
// for a job, its coefficients as floats.
double passScale(const filter::job::GlobalVPParams& job);
// The rendering libraries' page matrix moves all the filter draws by the
// drawing mode's shift: 10 dots in mode 1, 20 in mode 2, else 40.
int32_t libraryShift(int drawingMode);

// Whether the vector devices' page pass lays a stamp of the type as
// pictureAsLaid does (types 1 and 4 to 8), not as a text's frame.
inline bool laidAsPicture(int type)
{
    return type == 1 || (type >= 4 && type <= 8);
}

// A preset watermark, picture or second-generation stamp (types 1 and 4 to
// 8) as the vector devices' page pass lays it, for a job of the model with
// the options in the print mode: its rectangle through a page matrix of
// dotsPerPoint, a bitmap of the box round the rectangle turned (whole dots)
// centred where the upright rectangle would lie, the watermark or picture
// drawn from the bitmap's corner or the second-generation text, fitted to
// the job's text rectangle, about its centre; a PDF stamp upright in a
// bitmap of its rectangle; a tiled second-generation stamp as
// tiledStampAsLaid's strips together.
// Where the bitmap lies on the sheet (top left, y down, before any move of
// the library's page matrix) and its RGBA, white where nothing is drawn.
struct LaidMark {
    test_support::KLXPageSheet::Area area;
    std::vector<uint8_t> rgba;
};
LaidMark pictureAsLaid(int model, const std::vector<std::string>& options, int printMode, double dotsPerPoint);

// A trust pattern through its palette: R, G, B a dot in colour, else one
// luminance byte a dot; empty when the record's depth has no such form.
struct PatternTile {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> dots;
};
PatternTile patternTile(const TintBlockDataImage& record, bool colour);

// The tint block the job generates, made in the test's own process in rows
// (form 0) as the rendering-library and page-language pre-flights make it;
// empty when it makes none.
PatternTile tintBlockTile(const filter::job::GlobalVPParams& job, bool colour);

// The print dialog's hidden text of a tint block, written into the root's
// mark folder as the dialog leaves it: a page of 2048 points square (one
// dot a point: the tile of size choice 1) holding a black bar. Its name,
// for "KlxpageTrustMarkFile".
std::string stageHiddenText(test_support::TempRoot& root);

// A second-generation text stamp tiled (a stamp position other than 0) as
// the vector devices' page pass lays it on a 1-up upright page of a job of
// the model with the options in the print mode: its rectangle through a
// page matrix of dotsPerPoint; the rows it covers within the printable area
// sent as page-wide strips of at most 256 rows from its first row on, each
// its own mark image, the tiles drawn by the job's drawer into the
// rectangle. The strips' places and sizes (top left, y down, before any
// move of the library's page matrix) and all their rows as one bitmap,
// drawn at once.
struct TiledMark {
    std::vector<test_support::KLXPageSheet::Area> strips;
    LaidMark whole;
};
TiledMark tiledStampAsLaid(int model, const std::vector<std::string>& options, int printMode, double dotsPerPoint);

// The moment pinned for the filter (1700000000, as UTC) and the dates the
// header items print at it.
inline constexpr char kPinnedTime[] = "1700000000";
inline constexpr LocalDateTime kPinnedMoment{2023, 11, 14, 22, 13, 20};

// The header items of a job, left to right, headers then footers: one of
// each kind (user, host, date, date and time, copy number, user).
inline constexpr int16_t kHeaderItems[6] = {2, 3, 4, 5, 6, 2};

// The header items of a sheet of the rendering-library devices as the mark
// pass paints them, each into a bitmap of its own: 9 points of black text
// sized through the page's matrix as floats (pageScale beyond the
// resolution's), framed, placed on the layout's frame inset by the gap and
// moved by the library's page matrix (shift dots), dated kPinnedMoment.
struct PassHeaders {
    mark_pixels::Sheet sheet;  // its context gone
    std::vector<test_support::KLXPageSheet::Area> items;
    int printableWidth = 0;
    int printableHeight = 0;
};
std::unique_ptr<PassHeaders> passHeaders(filter::job::GlobalVPParams& job, double pageScale, int32_t shift,
                                         int32_t width, int32_t height);

// A private root with the stand-in colour module and a scheduler serving
// the sample models' PPDs, shared by a suite's tests; the sheet device is
// the PDF page drawer, so the drawer draws PDF stamps as the filter does.
class FilterRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // The filter run by itself as job `job` of the queue, as the scheduler
    // would start it, with its print data on standard output.
    static test_support::CommandResult standalone(const std::string& queue, size_t job,
                                                  const std::filesystem::path& file,
                                                  const std::vector<std::string>& options);
    // Jobs run by themselves, four at a time; their results in order.
    struct Job {
        std::string queue;
        size_t job;
        std::filesystem::path file;
        std::vector<std::string> options;
    };
    static std::vector<test_support::CommandResult> standaloneAll(const std::vector<Job>& jobs);
    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<road_scheduler::RoadScheduler> scheduler_;
};

}  // namespace mark_sheets
