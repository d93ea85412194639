// A page of text and vector paths through the whole device: the general
// paths decode back to the recording device's polygons within one dot, and
// each distinct glyph goes to the printer exactly once.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "device_fixture.h"
#include "documents.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/params/print_parameter.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

using device_test::DeviceTest;

namespace {

constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

// The numbers of "a;b;c" parameter text.
std::vector<double> numbersOf(const std::string& text)
{
    // Empty text gives an empty list, and a separator at the end adds no entry. std::stod throws
    // on a token that does not start with a number, so block text such as " [n bytes hash]" has to
    // be cut off by the caller where it matters.
    std::vector<double> out;
    std::istringstream in(text);
    for (std::string token; std::getline(in, token, ';');)
        out.push_back(std::stod(token));
    return out;
}

}  // namespace

// The same page is run twice, into a recording device and into the device under test, at the same
// resolution. The decoded stream is then compared with the recording for the paths, and with
// counts taken while the text was built for the glyphs.
TEST_F(DeviceTest, APageOfTextAndPathsKeepsItsPolygonsAndRegistersEachGlyphOnce)
{
    test_support::TempRoot root;
    filter::params::PrintParameter params(kRc3);
    // One size per font, so a glyph is a font and a character code.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"F1", "the printer queue and the paper tray"},
        {"F1", "status of the driver (4.2)"},
        {"F2", "toner sheet, toner page"},
    };
    // One stroked line and two filled shapes, which makes the three polygons expected at the end.
    std::string content = "1 0 0 RG 3 w 72 400 m 300 560 l 500 420 l S\n"
                          "0 0 1 rg 50 50 m 450 80 l 250 450 l h f\n"
                          "0 g 100 700 m 150 780 l 220 760 l 260 690 l 180 650 l h f\n";
    std::set<std::pair<std::string, char>> glyphs;
    size_t characters = 0;
    double y = 760;
    for (const auto& [font, text] : strings) {
        std::string escaped;
        for (char c : text) {
            // A set, so "t" counts once for F1 although both of its strings use it, and once more
            // for F2. Spaces count as glyphs as well.
            glyphs.insert({font, c});
            // Parentheses delimit a PDF string and need a backslash inside one. The backslash is
            // no character on the page, so the sum below uses the length of the unescaped text.
            escaped += c == '(' || c == ')' ? std::string("\\") + c : std::string(1, c);
        }
        characters += text.size();
        content += "BT /" + font + (font == "F1" ? " 9" : " 6") + " Tf 72 " + std::to_string(y) + " Td (" + escaped +
                   ") Tj ET\n";
        y -= 14;
    }
    const auto path = root.dir() / "page.pdf";
    pagedev_documents::document({content}).write(path);

    auto job = makeJob(model());
    // The global has to point at the job while the document is read and run. It is cleared again
    // below, because the job is a local of this test.
    globalVPParams = job.get();
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, &params);
    ASSERT_TRUE(doc.isOk());
    test_support::RecordingOutputDev recording;
    doc.ProcessingPages(&recording, 1, 1, job->getResolution(), 0);
    int32_t pageHeight = 0;
    {
        filter::pagedev::KLXPageOutputDev dev(documentSetup(*job, doc, params));
        ASSERT_TRUE(dev.isOk());
        doc.ProcessingPages(&dev, 1, 1, job->getResolution(), 0);
        // Copied out while the device still exists; it is destroyed at the end of this block,
        // before decoded() is read.
        pageHeight = dev.pageHeight;
    }
    globalVPParams = nullptr;

    std::vector<std::vector<double>> written;
    std::vector<double> points;
    std::set<long> registered;
    size_t registrations = 0;
    size_t placements = 0;
    for (const std::string& line : decoded()) {
        const std::string mnemonic = line.substr(0, line.find(' '));
        const std::string parameters = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        if (mnemonic == "db{I") {
            ++registrations;
            registered.insert(std::lround(numbersOf(parameters.substr(0, parameters.find(' '))).at(1)));
        } else if (mnemonic == "dbI") {
            ++placements;
            EXPECT_EQ(registered.count(std::lround(numbersOf(parameters).at(0))), 1u) << "placed unregistered";
        } else if (line == "bgpG 0") {
            // Starts a new path. Points are kept only when drpG follows, so a path that served as
            // a clip is dropped here.
            points.clear();
        } else if (line.rfind("mvpG 0;", 0) == 0 || line.rfind("lnpG 0;1;", 0) == 0) {
            const std::vector<double> v = numbersOf(parameters);
            points.push_back(v[v.size() - 2]);
            points.push_back(v[v.size() - 1]);
        } else if (mnemonic == "drpG") {
            written.push_back(points);
        }
        EXPECT_NE(mnemonic, "bi{I") << "every glyph here fits the glyph memory";
    }
    EXPECT_EQ(registrations, glyphs.size());
    // Compared as well as the number of registrations: together they show that no glyph was sent
    // twice and no number was given to two glyphs.
    EXPECT_EQ(registered.size(), glyphs.size());
    EXPECT_EQ(placements, characters);

    std::vector<std::vector<double>> recorded;
    for (const std::string& line : recording.lines()) {
        if (line.rfind("fill ", 0) != 0 && line.rfind("stroke ", 0) != 0) {
            continue;
        }
        std::vector<double> p;
        std::istringstream in(line.substr(line.find(" M ")));
        for (std::string token; in >> token;) {
            if (token == "M" || token == "L") {
                double px = 0;
                double py = 0;
                in >> px >> py;
                p.push_back(px);
                // The recording counts y from the opposite edge of the page, so it is turned over
                // with the device's page height.
                p.push_back(pageHeight - py);
            }
        }
        recorded.push_back(p);
    }
    ASSERT_EQ(written.size(), 3u);
    ASSERT_EQ(written.size(), recorded.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(written[i].size(), recorded[i].size());
        for (size_t k = 0; k < written[i].size(); ++k) {
            // The lists hold x and y in turn, so an even k in the message is an x and an odd one a
            // y.
            EXPECT_LE(std::abs(written[i][k] - recorded[i][k]), 1.0) << k;
        }
    }
}
