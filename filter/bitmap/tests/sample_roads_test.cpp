// Every sample model prints a page in every print mode its PPD offers.
// The filter runs by itself as the scheduler runs it (the queue's PPD named
// in $PPD, print data on its output), with the shipped model files and the
// shipped colour module; what it writes is read back with the tests' own
// readers of each road (host-based records and plane codes, mono p-code,
// page-language commands) and laid over the same page drawn through cairo
// at the printer's resolution: every dot that differs lies within two dots
// of an edge of the drawing, on each ink plane of a colour page.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hb_pages.h"
#include "mono_stream/mono_stream.h"
#include "sample_road_pages.h"
#include "scan_pieces.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDpi = 600.0;
constexpr int kBandHeight = 64;

// How a road's print data is read back.
enum class Reader { Set00, Set01, Set02, Set03, Set04, MonoPcode, ColourPcode, PageLanguage };

struct SampleModel {
    int id;
    bool colour;
    // The reader of the model's own road (print mode 2 or 3); print mode 4
    // goes out as host-based records on host-based models and as
    // page-language raster on the others.
    Reader road;
    bool hostBased;
};

constexpr SampleModel kModels[] = {
    {160, true, Reader::Set00, true},         {165, true, Reader::ColourPcode, false},
    {167, true, Reader::Set02, true},         {169, false, Reader::Set03, true},
    {170, false, Reader::Set01, true},        {178, false, Reader::PageLanguage, false},
    {179, true, Reader::PageLanguage, false}, {181, true, Reader::PageLanguage, false},
    {183, true, Reader::PageLanguage, false}, {186, false, Reader::MonoPcode, false},
    {189, true, Reader::PageLanguage, false}, {196, false, Reader::PageLanguage, false},
    {197, true, Reader::PageLanguage, false}, {198, false, Reader::PageLanguage, false},
    {384, false, Reader::Set04, true},        {385, false, Reader::Set04, true},
    {386, false, Reader::Set04, true},        {387, false, Reader::Set04, true},
    {388, false, Reader::Set04, true},
};

struct Row {
    SampleModel model;
    int mode;
};

fs::path ppdOf(int id)
{
    return fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(id) + ".ppd");
}

// The print modes a PPD offers, its default first.
std::vector<int> offeredModes(int id)
{
    std::ifstream in(ppdOf(id));
    std::vector<int> modes;
    int fallback = 0;
    const std::regex choice(R"(^\*KlxpagePrintingMode (\d+)/)");
    const std::regex byDefault(R"(^\*DefaultKlxpagePrintingMode: (\d+))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, choice)) {
            modes.push_back(std::stoi(m[1]));
        } else if (std::regex_search(line, m, byDefault)) {
            fallback = std::stoi(m[1]);
        }
    }
    const auto at = std::find(modes.begin(), modes.end(), fallback);
    if (at != modes.end()) {
        std::rotate(modes.begin(), at, at + 1);
    }
    return modes;
}

std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const SampleModel& m : kModels) {
        for (const int mode : offeredModes(m.id)) {
            out.push_back({m, mode});
        }
    }
    return out;
}

Reader readerOf(const Row& row)
{
    if (row.mode != 4) {
        return row.model.road;
    }
    return row.model.hostBased ? row.model.road : Reader::PageLanguage;
}

test_support::CommandResult printAlone(const Row& row, const fs::path& pdf, const std::string& more = {})
{
    test_support::RunOptions options;
    options.environment = {"PPD=" + ppdOf(row.model.id).string(), "DEVICE_URI=tcpipvorna://127.0.0.1/",
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
    const std::string jobOptions =
        "KlxpagePrintingMode=" + std::to_string(row.mode) + " PageSize=A6" + (more.empty() ? "" : " " + more);
    return test_support::runCommand({VORNA_FILTER, "1", "tester", "job", "1", jobOptions, pdf.string()}, {}, options);
}

// The page as the printer got it, read by the road's reader.
std::optional<sample_roads::InkPage> readBack(Reader reader, bool colour, const std::string& out, std::string* error)
{
    using sample_roads::InkPage;
    switch (reader) {
    case Reader::Set00: {
        const auto pages = hb_pages::decodeColourPages00(out, error);
        if (pages.size() != 1) {
            *error += " (" + std::to_string(pages.size()) + " pages)";
            return std::nullopt;
        }
        return InkPage::fromPlanes(pages[0]);
    }
    case Reader::Set01:
    case Reader::Set03: {
        const auto records = hb_pages::recordsOf(out);
        const auto pages = reader == Reader::Set01 ? hb_pages::decodeMonoPages(records, error)
                                                   : hb_pages::decodeMonoPages03(records, error);
        if (pages.size() != 1) {
            *error += " (" + std::to_string(pages.size()) + " pages)";
            return std::nullopt;
        }
        return InkPage::fromBits(pages[0]);
    }
    case Reader::Set02: {
        const auto pages = hb_pages::decodeColourPages(hb_pages::recordsOf(out), 'F', error);
        if (pages.size() != 1) {
            *error += " (" + std::to_string(pages.size()) + " pages)";
            return std::nullopt;
        }
        return InkPage::fromPlanes(pages[0]);
    }
    case Reader::Set04: {
        const auto page = hb_pages::decodeMonoPage04(hb_pages::recordsOf(out), error);
        if (!page) {
            return std::nullopt;
        }
        return InkPage::fromPlanes(*page, false);
    }
    case Reader::MonoPcode: {
        mono_stream::PrintedStream printed = mono_stream::printStream(out, kBandHeight);
        if (!printed.errors.empty()) {
            *error = printed.errors.front();
            return std::nullopt;
        }
        return InkPage::fromBits(hb_pages::BitPage{printed.width, printed.height, std::move(printed.ink)});
    }
    case Reader::ColourPcode:
        return sample_roads::readColourPcode(out, error);
    case Reader::PageLanguage:
        return sample_roads::readPageLanguage(out, colour, error);
    }
    return std::nullopt;
}

class SampleRoad : public testing::TestWithParam<Row> {};

// A page drawn through cairo, printed on a row's road and read back.
struct RoadRun {
    test_support::CommandResult run;
    std::optional<sample_roads::InkPage> drawn;
    std::optional<sample_roads::InkPage> printed;
    std::string error;  // why the print data did not read back
};

RoadRun printRow(const Row& row, const fs::path& pdf)
{
    RoadRun r;
    r.drawn = sample_roads::drawnPage(pdf, row.model.colour, kDpi);
    r.run = printAlone(row, pdf);
    r.printed = readBack(readerOf(row), row.model.colour, r.run.out, &r.error);
    return r;
}

TEST_P(SampleRoad, ThePageReachesTheSheetWithItsInk)
{
    const Row& row = GetParam();
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "page.pdf";
    sample_roads::roadPage(row.model.colour).write(pdf);
    const RoadRun r = printRow(row, pdf);
    const auto& [run, drawn, printed, error] = r;
    ASSERT_TRUE(drawn);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PAGE: 1 1\n"), std::string::npos) << run.err;
    ASSERT_TRUE(printed) << error;
    const sample_roads::Overlay o = sample_roads::overlay(*printed, *drawn);
    for (size_t p = 0; p < o.planes.size(); ++p) {
        SCOPED_TRACE(o.planes.size() == 4 ? sample_roads::kPlaneNames[p] : "black");
        EXPECT_GT(o.planes[p].wanted, 0u) << "the drawing has no ink of this plane";
        EXPECT_EQ(o.planes[p].farFromEdge, 0u)
            << o.planes[p].differing << " dots differ, first far from an edge at " << o.planes[p].firstFar;
        EXPECT_GT(o.planes[p].inked, o.planes[p].wanted / 2) << "the printed plane lost its ink";
    }
    EXPECT_TRUE(o.aligned) << o.alignment;
}

std::string rowName(const testing::TestParamInfo<Row>& info)
{
    return "Printer" + std::to_string(info.param.model.id) + "Mode" + std::to_string(info.param.mode);
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedMode, SampleRoad, testing::ValuesIn(rows()), rowName);

// The scanned page of scan_documents.py: four images of 160 x 96 pixels,
// each drawn 120 x 72 points with its top-left and bottom-right quarters
// black: JBIG2 with global symbols, JBIG2 of one generic region, a gray
// JPEG 2000 codestream and an RGB JP2 file.
class ScanRoad : public testing::TestWithParam<Row> {};

struct ScanQuarter {
    std::string name;
    sample_roads::Area area;  // its inner part, on the drawing at kDpi
    bool black;
};

std::vector<ScanQuarter> scanQuarters()
{
    static constexpr const char* kImages[] = {"JBIG2 text", "JBIG2 generic", "JPEG 2000 gray", "JPEG 2000 RGB"};
    static constexpr int kPlaces[4][2] = {{20, 320}, {158, 320}, {20, 220}, {158, 220}};
    const auto dots = [](double points) { return static_cast<int>(points * kDpi / 72.0); };
    std::vector<ScanQuarter> out;
    for (int i = 0; i < 4; ++i) {
        for (int q = 0; q < 4; ++q) {
            const bool right = q % 2 == 1;
            const bool bottom = q >= 2;
            // A quarter is 60 x 36 points; a tenth of it in from each side.
            const double x0 = kPlaces[i][0] + (right ? 60 : 0) + 6;
            const double top = kPlaces[i][1] + 72 - (bottom ? 36 : 0) - 3.6;
            out.push_back({std::string(kImages[i]) + (bottom ? " bottom" : " top") + (right ? " right" : " left"),
                           {dots(x0), dots(420 - top), dots(x0 + 48), dots(420 - top + 28.8)},
                           right == bottom});
        }
    }
    return out;
}

TEST_P(ScanRoad, ScannedImagesReachTheSheet)
{
    const Row& row = GetParam();
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "scan.pdf";
    const std::string made = scan_pieces::writeTestPage(pdf);
    ASSERT_TRUE(made.empty()) << made;
    const RoadRun r = printRow(row, pdf);
    const auto& [run, drawn, printed, error] = r;
    ASSERT_TRUE(drawn);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WARNING:"), std::string::npos) << run.err;
    ASSERT_TRUE(printed) << error;
    const sample_roads::Overlay o = sample_roads::overlay(*printed, *drawn);
    EXPECT_TRUE(o.aligned) << o.alignment;
    for (const ScanQuarter& q : scanQuarters()) {
        SCOPED_TRACE(q.name);
        const double wantDrawn = sample_roads::inkedShare(*drawn, q.area);
        const double wantPrinted = sample_roads::inkedShare(*printed, q.area, o.dx, o.dy);
        if (q.black) {
            EXPECT_GT(wantDrawn, 0.98);
            EXPECT_GT(wantPrinted, 0.95);
        } else {
            EXPECT_LT(wantDrawn, 0.02);
            EXPECT_LT(wantPrinted, 0.05);
        }
    }
}

std::vector<Row> scanRows()
{
    // Page language, every rendering library and the bitmap paths.
    std::vector<Row> out;
    for (const Row& r : rows()) {
        const int id = r.model.id;
        if (id == 179 || id == 165 || id == 167 || id == 170 || id == 186) {
            out.push_back(r);
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(ImageRoads, ScanRoad, testing::ValuesIn(scanRows()), rowName);

// What a job's marks add to the sheet of the same job without them.
struct AddedInk {
    size_t added = 0;   // dots inked only with the marks
    size_t lost = 0;    // dots inked only without them
    size_t middle = 0;  // added dots outside the sheet's top and bottom tenths
    int top = 0;        // added dots in the top tenth
    int bottom = 0;     // added dots in the bottom tenth
};

AddedInk addedInk(const sample_roads::InkPage& plain, const sample_roads::InkPage& marked)
{
    AddedInk a;
    const auto inked = [](const sample_roads::InkPage& page, int x, int y) {
        return page.at(0, x, y) || page.at(1, x, y) || page.at(2, x, y) || page.at(3, x, y);
    };
    for (int y = 0; y < marked.height; ++y) {
        for (int x = 0; x < marked.width; ++x) {
            const bool before = inked(plain, x, y);
            const bool after = inked(marked, x, y);
            a.lost += before && !after ? 1 : 0;
            if (after && !before) {
                ++a.added;
                a.top += y < marked.height / 10 ? 1 : 0;
                a.bottom += y >= marked.height - marked.height / 10 ? 1 : 0;
                a.middle += y >= marked.height / 10 && y < marked.height - marked.height / 10 ? 1 : 0;
            }
        }
    }
    return a;
}

// The marks asked for on the colour library road of the sample that prints
// them (160 refuses them) reach the sheet: headers and footers in the
// sheet's top and bottom tenths, a text stamp inside the page, and the
// page's own ink stays (a header may overlap a dot or two).
TEST(SampleRoads, HeadersAndAStampReachTheSheetOnTheColourLibraryRoad)
{
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "page.pdf";
    sample_roads::roadPage(true).write(pdf);
    const std::string headers = "KlxpagePrintHeader=1 KlxpageHeaderLeft=2 KlxpageHeaderCenter=1 KlxpageHeaderRight=6 "
                                "KlxpageFooterLeft=3 KlxpageFooterCenter=6 KlxpageFooterRight=1";
    // "Vorna 76" in nibble text.
    const std::string stamp = "KlxpageStampMarkSwitch=1 KlxpageStampType=3 KlxpageStampTextString=566?726>61203736 "
                              "KlxpageStampTextFontName=LiberationSans KlxpageStampTextFontSize=24 "
                              "KlxpageStampOriginX=72 KlxpageStampOriginY=150 KlxpageStampOnlyOne=1";
    const auto m =
        std::find_if(std::begin(kModels), std::end(kModels), [](const SampleModel& s) { return s.id == 167; });
    ASSERT_NE(m, std::end(kModels));
    const Row row{*m, 2};
    const auto read = [&](const std::string& marks) -> std::optional<sample_roads::InkPage> {
        const test_support::CommandResult run = printAlone(row, pdf, marks);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string error;
        auto page = readBack(m->road, true, run.out, &error);
        EXPECT_TRUE(page) << error;
        return page;
    };
    const auto plain = read("");
    const auto withHeaders = read(headers);
    const auto withStamp = read(stamp);
    ASSERT_TRUE(plain && withHeaders && withStamp);
    const AddedInk h = addedInk(*plain, *withHeaders);
    EXPECT_GT(h.top, 0);
    EXPECT_GT(h.bottom, 0);
    EXPECT_EQ(h.middle, 0u);
    EXPECT_LE(h.lost, 16u);
    const AddedInk st = addedInk(*plain, *withStamp);
    EXPECT_GT(st.middle, 1000u);
    EXPECT_EQ(st.top + st.bottom, 0);
    EXPECT_EQ(st.lost, 0u);
}

// Every sample model's PPD is in the table, offers at least one print mode
// and offers its default: every row above stands for a choice a user meets.
TEST(SampleRoads, EveryPPDIsInTheTableAndOffersItsDefaultMode)
{
    for (const auto& entry : fs::directory_iterator(VORNA_PPD_DIR)) {
        const std::string name = entry.path().filename().string();
        std::smatch id;
        if (std::regex_match(name, id, std::regex(R"(Printer(\d+)\.ppd)"))) {
            EXPECT_TRUE(std::any_of(std::begin(kModels), std::end(kModels), [&](const SampleModel& m) {
                return m.id == std::stoi(id[1]);
            })) << name;
        }
    }
    for (const SampleModel& m : kModels) {
        SCOPED_TRACE(m.id);
        std::ifstream in(ppdOf(m.id));
        std::stringstream text;
        text << in.rdbuf();
        std::smatch match;
        const std::string ppd = text.str();
        ASSERT_TRUE(std::regex_search(ppd, match, std::regex(R"(\*DefaultKlxpagePrintingMode: (\d+))")));
        const std::vector<int> modes = offeredModes(m.id);
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front(), std::stoi(match[1]));
    }
}

}  // namespace
