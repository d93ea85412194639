// The text operators against reviewed logs of the recording device (simple,
// composite and Type 3 fonts, TJ, spacing, render modes, pattern text),
// and the behaviours that must hold whatever the log: advances, the
// nesting limit of glyph procedures, and hostile operands.
// VORNA_UPDATE_GOLDEN=1 rewrites the logs (review them before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_resources.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "pdf_files.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"
#include "text_harness.h"

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) {
        out += l + "\n";
    }
    return out;
}

// Lines that start with op.
std::vector<std::string> linesOf(const std::vector<std::string>& lines, const std::string& op)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.compare(0, op.size() + 1, op + " ") == 0 || l == op) {
            out.push_back(l);
        }
    }
    return out;
}

// The device x and y after "at" on a line.
std::pair<double, double> at(const std::string& line)
{
    const size_t p = line.rfind(" at ");
    EXPECT_NE(p, std::string::npos) << line;
    std::istringstream in(line.substr(p + 4));
    double x = 0;
    double y = 0;
    in >> x >> y;
    return {x, y};
}

struct Case {
    const char* name;
    const char* content;
    DevOptions opt{};
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"text_simple", "BT /F1 12 Tf 10 20 Td (Hello World) Tj 14 TL T* (AB) Tj (C) ' 0 -20 TD (D) Tj T* ET\n"
                        "BT /FW 10 Tf 2 0 0 2 5 5 Tm (ABC) Tj 3 4 (A C) \" ET"},
        {"text_tj_adjust", "BT /FW 10 Tf 10 50 Td [(A) 1000 (B) -500 (C) /x (D) [1] ] TJ ET\n"
                           "BT /FW -12 Tf 10 30 Td [(A) 1000 (B)] TJ ET"},
        {"text_spacing", "BT /FW 10 Tf 10 10 Td 2 Tc 5 Tw (A A) Tj 3 Ts (B) Tj 50 Tz (AB) Tj -2 Tc (C) Tj ET"},
        {"text_render_modes", "BT /FW 10 Tf 0 Tr (A) Tj 1 Tr (A) Tj 2 Tr (A) Tj 3 Tr (A) Tj 4 Tr (A) Tj 5 Tr (A) Tj "
                              "6 Tr (A) Tj 7 Tr (A) Tj 8 Tr (B) Tj -1 Tr (B) Tj 12 Tr (B) Tj 0 Tr (C) Tj ET"},
        {"text_cid", "BT /FC 10 Tf 10 80 Td <000100020003> Tj [<0001> 500 <0002>] TJ 1 Tc 4 Tw <0020> Tj ET\n"
                     "BT /FV 10 Tf 50 90 Td <00010002> Tj [<0001> 500 <0002>] TJ ET"},
        {"text_type3", "BT /T3 20 Tf 10 10 Td (abca) Tj ET\n"
                       "q 0 1 -1 0 80 10 cm BT /T3 10 Tf 50 Tz 2 Ts (b) Tj ET Q\n"
                       "BT /TG 10 Tf 40 40 Td (a) Tj (a) Tj ET"},
        {"text_type3_recursion", "BT /TS 10 Tf 10 10 Td (a) Tj ET BT /TR 10 Tf 10 40 Td (a) Tj ET"},
        {"text_pattern", "/CSPat cs /PTile scn BT /FW 10 Tf 10 10 Td 2 Tr (A) Tj (B) Tj 0 Tr (C) Tj ET\n"
                         "/PShade scn BT /FW 10 Tf 10 30 Td (A) Tj 3 Tr (B) Tj ET"},
        {"text_by_char",
         "BT /FW 10 Tf 10 10 Td 1 Tc 2 Ts (A B) Tj ET BT /FV 10 Tf 50 90 Td <00010002> Tj ET",
         {true, true}},
        {"text_type3_as_string", "BT /T3 10 Tf 10 10 Td (ab) Tj ET", {false, false}},
    };
    return all;
}

std::filesystem::path goldenPath(const std::string& name)
{
    return std::filesystem::path(VORNA_INTERP_GOLDEN_DIR) / (name + ".log");
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(GfxText, EveryTextContentStreamMatchesItsReviewedLog)
{
    const std::string resources = textResources();
    const bool update = std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string got = joined(runText(c.content, resources, c.opt));
        const std::filesystem::path path = goldenPath(c.name);
        if (update) {
            std::string header = c.content;
            for (char& ch : header) {
                ch = ch == '\n' ? ' ' : ch;
            }
            std::ofstream(path, std::ios::binary) << "# " << header << "\n" << got;
            continue;
        }
        const std::string want = readFile(path);
        const size_t body = want.find('\n');
        ASSERT_NE(body, std::string::npos) << path;
        EXPECT_EQ(got, want.substr(body + 1));
    }
}

TEST(GfxText, AStringBeforeAnyFontDrawsNothingAndDoesNotMove)
{
    const auto lines =
        runText("BT 10 10 Td (A) Tj (B) ' 1 2 (C) \" [(D) 500] TJ /Nope 12 Tf (E) Tj ET 0 0 1 1 re f", textResources());
    EXPECT_TRUE(linesOf(lines, "drawString").empty());
    EXPECT_TRUE(linesOf(lines, "updateTextShift").empty());
    EXPECT_TRUE(linesOf(lines, "updateWordSpace").empty());
    EXPECT_EQ(linesOf(lines, "fill").size(), 1u);
}

TEST(GfxText, TJNumbersMoveByThousandthsOfTheSignedFontSize)
{
    struct Row {
        const char* size;
        double dx;
    };
    // "A" is 500 units wide.
    for (const Row& r : {Row{"12", 6 - 12}, Row{"-12", -6 + 12}}) {
        SCOPED_TRACE(r.size);
        const auto lines =
            runText(std::string("BT /FW ") + r.size + " Tf 10 50 Td [(A) 1000 (A)] TJ ET", textResources());
        const auto drawn = linesOf(lines, "drawString");
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_NEAR(at(drawn[1]).first - at(drawn[0]).first, r.dx, 1e-9);
    }
}

TEST(GfxText, HorizontalScalingMarksTheFontForUpdateBeforeTheNextString)
{
    const auto lines = runText("BT /FW 10 Tf (A) Tj 50 Tz (A) Tj (A) Tj ET", textResources());
    ASSERT_EQ(linesOf(lines, "updateFont").size(), 2u);
    std::vector<std::string> order;
    for (const std::string& l : lines) {
        if (l.rfind("updateFont", 0) == 0 || l.rfind("drawString", 0) == 0 || l.rfind("updateHorizScaling", 0) == 0) {
            order.push_back(l.substr(0, l.find(' ')));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"updateFont", "drawString", "updateHorizScaling", "updateFont",
                                               "drawString", "drawString"}));
}

TEST(GfxText, PatternTextIsPathThenStrokeAndKeepsItsRenderMode)
{
    const auto lines =
        runText("/CSPat cs /PTile scn BT /FW 10 Tf 2 Tr (A) Tj (A) Tj 1 Tr (A) Tj 0 Tr (A) Tj ET", textResources());
    std::vector<std::string> modes;
    for (const std::string& l : linesOf(lines, "drawString")) {
        const size_t p = l.find(" mode ");
        modes.push_back(l.substr(p + 6, l.find(' ', p + 6) - p - 6));
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"10", "1", "10", "1", "9", "1", "8"}));
}

TEST(GfxText, AType3GlyphShowingItsOwnFontStopsAndTheStringStillAdvances)
{
    for (const char* font : {"TS", "TR"}) {
        SCOPED_TRACE(font);
        const auto lines = runText(std::string("BT /") + font + " 10 Tf 10 10 Td (aa) Tj (a) Tj ET", textResources());
        const size_t begins = linesOf(lines, "beginType3Char").size();
        EXPECT_EQ(begins, linesOf(lines, "endType3Char").size());
        // Each glyph runs its procedure at most down to the nesting limit.
        EXPECT_GE(begins, 3u);
        EXPECT_LE(begins, 3u * (Gfx::formNestingLimit + 2));
    }
    // The glyph width of 1000 units at size 10 moves the next glyph by 10.
    const auto lines = runText("BT /T3 10 Tf 10 10 Td (ca) Tj ET", textResources());
    const auto glyphs = linesOf(lines, "beginType3Char");
    ASSERT_EQ(glyphs.size(), 2u);  // c has no procedure and still counts
    EXPECT_NE(glyphs[1].find("ctm [0.01 0 0 0.01 17 10]"), std::string::npos) << glyphs[1];
}

TEST(GfxText, HorizontalScalingOfAType3GlyphFollowsTheTextOnARotatedPage)
{
    // Text running up the page: 50 % scaling shortens the glyph along the
    // text (device y), not across it.
    const auto lines = runText("0 1 -1 0 80 10 cm BT /T3 10 Tf 50 Tz (b) Tj ET", textResources());
    const auto glyphs = linesOf(lines, "beginType3Char");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_NE(glyphs[0].find("ctm [0 0.005 -0.01 0 80 10]"), std::string::npos) << glyphs[0];
}

TEST(GfxText, TheOuterFontIsAnnouncedAgainAfterAGlyphAnnouncedItsOwn)
{
    std::vector<std::string> fonts;
    for (const std::string& l : runText("BT /TG 10 Tf (a) Tj (a) Tj /T3 10 Tf (a) Tj (a) Tj ET", textResources())) {
        if (l.rfind("updateFont", 0) == 0) {
            fonts.push_back(l.substr(11));
        }
    }
    // The T3 glyphs announce nothing, so T3 is announced once.
    EXPECT_EQ(fonts, (std::vector<std::string>{"TG 10", "Inner 500", "TG 10", "Inner 500", "T3 10"}));
}

// Fonts C1 .. Cn whose glyph "a" shows "a" in the next font, and forms
// Fm1 .. Fm10 that each use the next and the last of which shows "a" in C1.
std::string chainResources(int n)
{
    std::string fonts;
    for (int i = 1; i <= n; ++i) {
        fonts += "/C" + std::to_string(i) +
                 " << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                 "/FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /CharProcs << /a << "
                 ">> stream\nBT /C" +
                 std::to_string(i + 1) + " 1000 Tf (a) Tj ET\nendstream >> >>\n";
    }
    std::string forms;
    for (int i = 1; i <= 10; ++i) {
        forms += "/Fm" + std::to_string(i) + " << /Subtype /Form /BBox [0 0 100 100] >> stream\n" +
                 (i < 10 ? "/Fm" + std::to_string(i + 1) + " Do" : std::string("BT /C1 10 Tf (a) Tj ET")) +
                 "\nendstream\n";
    }
    return "<< /Font << " + fonts + ">> /XObject << " + forms + ">> >>";
}

TEST(GfxText, GlyphProceduresShareTheNestingLimitWithForms)
{
    const std::string res = chainResources(40);
    struct Row {
        const char* content;
        size_t procedures;  // glyph procedures that ran
    };
    // Every glyph is begun and ended; its procedure runs only within the
    // limit, and the forms around the text take their share of it.
    for (const Row& r :
         {Row{"BT /C1 10 Tf (a) Tj ET", Gfx::formNestingLimit + 1}, Row{"/Fm1 Do", Gfx::formNestingLimit + 1 - 10}}) {
        SCOPED_TRACE(r.content);
        const auto lines = runText(r.content, res);
        size_t fontsAnnounced = 0;
        for (const std::string& l : lines) {
            fontsAnnounced += l.rfind("updateFont C", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(linesOf(lines, "beginType3Char").size(), r.procedures + 1);
        EXPECT_EQ(linesOf(lines, "endType3Char").size(), r.procedures + 1);
        // The outermost string and one string inside each procedure.
        EXPECT_EQ(fontsAnnounced, r.procedures + 1);
    }
}

// The same through a real file: the font's own resources name the font
// itself, and the glyph shows it twice.
TEST(GfxText, ASelfShowingType3FontInAFileStopsAtOnce)
{
    test_support::TempRoot root;
    const std::string longName(300, 'N');
    pdf_files::PdfBuilder b = pdf_files::onePage("BT /TS 10 Tf 10 10 Td (aa) Tj /FL 12 Tf (x) Tj ET");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /Font 8 0 R "
                ">> >>");
    b.object(8, "<< /TS 5 0 R /FL 7 0 R /FD << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>");
    b.object(5, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                "/FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /CharProcs << /a 6 0 "
                "R >> /Resources << /Font << /TS 5 0 R >> >> >>");
    b.stream(6, "", "BT /TS 1 Tf (aa) Tj ET 0 0 1000 1000 re f");
    b.object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /" + longName + " >>");
    const std::filesystem::path file = root.dir() / "self.pdf";
    b.write(file);
    ASSERT_TRUE(pdf_files::qpdfCheck(file));

    GString name(file.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    ASSERT_EQ(doc.isOk(), 1);
    PDFPage* page = doc.GetCatalog()->GetPage(1);
    test_support::RecordingOutputDev dev;
    {
        Gfx gfx(&dev, 1, page, 72, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), page->GetRotate(),
                nullptr);
        gfx.saveState();
        gfx.display(page->GetContents(), 1);
        gfx.restoreState();
    }
    // Two outer glyphs, each showing two glyphs whose procedure is already
    // running; each outer glyph's own square is filled.
    EXPECT_EQ(linesOf(dev.lines(), "beginType3Char").size(), 6u);
    EXPECT_EQ(linesOf(dev.lines(), "fill").size(), 2u);
    // A font of a 300-character name still shows its text.
    const auto drawn = linesOf(dev.lines(), "drawString");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], "drawString <78> FL 12 mode 0 at 30 10");

    // Fonts are told apart by their objects; a direct entry by its Font
    // dictionary's.
    GfxResources* res = page->GetResources();
    ASSERT_NE(res, nullptr);
    ASSERT_NE(res->lookupFont("FL"), nullptr);
    EXPECT_EQ(res->lookupFont("FL")->getID()->num, 7);
    ASSERT_NE(res->lookupFont("FD"), nullptr);
    EXPECT_EQ(res->lookupFont("FD")->getID()->gen, GfxFontDict::kDirectFontGenBase + 8);
}

TEST(GfxText, HostileTextOperandsNeverCrashOrReachTheDeviceUnplaceable)
{
    // Numbers near the largest double: every product with them overflows.
    const std::string big(300, '9');
    const std::string nbig = "-" + big;
    const std::vector<std::string> contents = {
        "BT /F1 " + big + " Tf " + big + " " + big + " Td (AAAA) Tj " + big + " Tz (A) Tj ET",
        "BT /F1 12 Tf " + big + " 0 0 " + big + " " + big + " " + big + " Tm [(A) " + big + " (B) " + nbig +
            "] TJ T* (A) ' ET",
        "BT /TBad " + big + " Tf (aa) Tj ET",
        "BT /T3 " + big + " Tf " + big + " Tz (ab) Tj 0 0 0 0 0 0 Tm (a) Tj ET",
        "BT /F1 (x) Tf 12 /F1 Tf /F1 12 12 Tf 1.5 Tr (x) Tr [] TJ [[(A)] << >>] TJ (A) 3 Tw /x Tc Tj ET",
        "BT 1 2 3 4 5 Tm 1 Td 1 TD d0 1 2 d0 1 2 3 4 5 6 d1 1 2 3 d1 ET ET ET BT BT",
        "BT /FC 10 Tf <00> Tj <000100> Tj () Tj [()] TJ ET BT /FV " + big + " Tf <0001> Tj ET",
        "BT /TG " + big + " Tf (a) Tj ET",
        big + " " + big + " " + big + " " + big + " 0 0 cm BT /T3 " + big + " Tf (a) Tj /F1 1 Tf (A) Tj ET",
    };
    for (const std::string& c : contents) {
        SCOPED_TRACE(c);
        for (const std::string& l : runText(c, textResources())) {
            if (l.rfind("drawString", 0) == 0 || l.rfind("beginType3Char", 0) == 0) {
                EXPECT_EQ(l.find("inf"), std::string::npos) << l;
                EXPECT_EQ(l.find("nan"), std::string::npos) << l;
            }
        }
    }
}

}  // namespace
