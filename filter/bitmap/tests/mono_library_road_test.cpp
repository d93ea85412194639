// The mono rendering libraries' roads end to end: the filter run by itself,
// as the scheduler would start it, on the host-based mono sample models
// (TessaHB2: 169 on set 03, 170 on set 01) and the mono p-code model
// (TessaPC2m: 186) in their default print mode, the shipped data and
// libraries. The printed dots are read back from the stream and laid over
// the test's own drawing of the page: an image drawn many dots a pixel, a
// wide stroked circle, and grays under the brightness setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hb_pages.h"
#include "mono_stream/mono_stream.h"
#include "pdf_files.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDpi = 600.0;
constexpr int kBandHeight = 64;
constexpr int kPcodeModel = 186;
constexpr int kSet03Model = 169;

// An 8 x 8 checker of black and white pixels.
std::string checker()
{
    std::string pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels += static_cast<char>((x + y) % 2 == 0 ? 0 : 255);
        }
    }
    return pixels;
}

// A 64-step gray ramp, 64 pixels square.
std::string ramp()
{
    std::string pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            pixels += static_cast<char>(x * 4);
        }
    }
    return pixels;
}

// A4 pages each drawing content, with the image Im1 of the given
// dictionary entries and pixels.
pdf_files::PdfBuilder pages(const std::vector<std::string>& contents, const std::string& image,
                            const std::string& pixels)
{
    pdf_files::PdfBuilder b;
    const int count = static_cast<int>(contents.size());
    std::string kids;
    for (int i = 0; i < count; ++i) {
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    }
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    b.stream(3, "/Type /XObject /Subtype /Image " + image, pixels);
    for (int i = 0; i < count; ++i) {
        b.object(4 + 2 * i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                                std::to_string(5 + 2 * i) + " 0 R /Resources << /XObject << /Im1 3 0 R >> >> >>");
        b.stream(5 + 2 * i, "", contents[static_cast<size_t>(i)]);
    }
    b.trailer("/Root 1 0 R");
    return b;
}

// The checker drawn 144 points wide (150 dots a pixel) at a place off the
// dot grid.
pdf_files::PdfBuilder enlargedImage()
{
    return pages({"q 144 0 0 144 100.3 500.6 cm /Im1 Do Q"},
                 "/Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8", checker());
}

// A circle 100 points round stroked 6 points wide (50 dots), its four
// curves meeting at miter joins.
pdf_files::PdfBuilder wideCircle()
{
    return pages({"0 G 6 w 400 300 m 400 355.23 355.23 400 300 400 c 244.77 400 200 355.23 200 300 c "
                  "200 244.77 244.77 200 300 200 c 355.23 200 400 244.77 400 300 c h S"},
                 "/Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8", checker());
}

// A half-gray rectangle and the gray ramp, both halftoned with the screen.
pdf_files::PdfBuilder grays()
{
    return pages({"0.5 g 80 500 200 200 re f q 200 0 0 200 320 500 cm /Im1 Do Q"},
                 "/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8", ramp());
}

// The job's pages as the printer gets them from the filter run alone for the
// model with the job options.
std::vector<hb_pages::BitPage> printAlone(int model, const fs::path& pdf, const std::string& jobOptions)
{
    const fs::path ppd = fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(model) + ".ppd");
    test_support::RunOptions options;
    options.environment = {"PPD=" + ppd.string(), "DEVICE_URI=tcpipvorna://127.0.0.1:9/?iotype=1",
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
    const test_support::CommandResult run =
        test_support::runCommand({VORNA_FILTER, "1", "tester", "job", "1", jobOptions, pdf.string()}, {}, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    if (model == kPcodeModel) {
        // One page a job here: the p-code reader lays the bands of one page.
        mono_stream::PrintedStream printed = mono_stream::printStream(run.out, kBandHeight);
        EXPECT_TRUE(printed.errors.empty()) << printed.errors.front();
        return {hb_pages::BitPage{printed.width, printed.height, std::move(printed.ink)}};
    }
    std::string error;
    const std::vector<hb_pages::Record> records = hb_pages::recordsOf(run.out);
    std::vector<hb_pages::BitPage> decoded = model == kSet03Model ? hb_pages::decodeMonoPages03(records, &error)
                                                                  : hb_pages::decodeMonoPages(records, &error);
    EXPECT_TRUE(error.empty()) << error;
    return decoded;
}

// The printed dots that differ from the drawing with no drawn edge within
// reach dots, the two laid so that their inks' boxes meet.
int farFromTheDrawnEdges(const hb_pages::BitPage& printed, const hb_pages::BitPage& drawn, int reach)
{
    const hb_pages::Box a = hb_pages::inkBox(printed);
    const hb_pages::Box b = hb_pages::inkBox(drawn);
    if (a.x1 < 0 || b.x1 < 0) {
        return -1;
    }
    const int dx = b.x0 - a.x0;
    const int dy = b.y0 - a.y0;
    int far = 0;
    for (int y = std::max(b.y0 - reach, 0); y <= b.y1 + reach; ++y) {
        for (int x = std::max(b.x0 - reach, 0); x <= b.x1 + reach; ++x) {
            const bool inked = drawn.at(x, y);
            if (printed.at(x - dx, y - dy) == inked) {
                continue;
            }
            bool edge = false;
            for (int v = -reach; v <= reach && !edge; ++v) {
                for (int u = -reach; u <= reach && !edge; ++u) {
                    edge = drawn.at(x + u, y + v) != inked;
                }
            }
            far += edge ? 0 : 1;
        }
    }
    return far;
}

int inkIn(const hb_pages::BitPage& page, const hb_pages::Box& box)
{
    int ink = 0;
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            ink += page.at(x, y) ? 1 : 0;
        }
    }
    return ink;
}

class MonoLibraryRoad : public ::testing::TestWithParam<int> {};

// The image's rows and columns land where the drawing puts them, to a dot
// (they landed up to 12 dots low, the last row as much short); the circle's
// line has no hole, and its dots stay within two of the drawing's edges.
TEST_P(MonoLibraryRoad, AnEnlargedImageAndAWideCircleLandAsDrawn)
{
    const int model = GetParam();
    test_support::TempRoot root;
    struct Page {
        const char* name;
        pdf_files::PdfBuilder pdf;
        int reach;
    };
    for (const Page& page : {Page{"image", enlargedImage(), 1}, Page{"circle", wideCircle(), 2}}) {
        SCOPED_TRACE(page.name);
        const fs::path pdf = root.dir() / (std::string(page.name) + ".pdf");
        page.pdf.write(pdf);
        ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
        const auto drawn = hb_pages::drawnThresholdPage(pdf, 1, kDpi);
        ASSERT_TRUE(drawn);
        const std::vector<hb_pages::BitPage> printed = printAlone(model, pdf, "");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(farFromTheDrawnEdges(printed[0], *drawn, page.reach), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, MonoLibraryRoad, ::testing::Values(169, 170, kPcodeModel));

// The brightness setting reaches the host-based library's tone curve: each
// step darker puts more dots into the gray rectangle and the ramp, and the
// middle step leaves the grays as they are.
TEST(MonoLibraryBrightness, EachStepOfLightDarknessChangesTheDots)
{
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "grays.pdf";
    grays().write(pdf);
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
    for (const int model : {169, 170}) {
        SCOPED_TRACE(model);
        std::vector<int> ink;
        hb_pages::Box box;
        for (const char* setting : {"1", "3", "5"}) {
            const std::vector<hb_pages::BitPage> printed =
                printAlone(model, pdf, std::string("KlxpageLightDarkness=") + setting);
            ASSERT_EQ(printed.size(), 1u);
            if (ink.empty()) {
                box = hb_pages::inkBox(printed[0]);
            }
            ink.push_back(inkIn(printed[0], box));
        }
        EXPECT_LT(ink[0], ink[1]);
        EXPECT_LT(ink[1], ink[2]);
        const std::vector<hb_pages::BitPage> plain = printAlone(model, pdf, "");
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(inkIn(plain[0], box), ink[1]);
    }
}

}  // namespace
