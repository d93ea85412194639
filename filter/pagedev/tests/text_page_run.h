#pragma once
// The text tests' page runs: a one-page document with the given fonts and
// content through the interpreter into a device that hands its text to
// KLXTextOutput, the stream decoded into glyph commands, and the same page
// through the recording device for the interpreter's character positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "filter/clip/clip.h"
#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagedev/text_glyph_walk.h"
#include "filter/pagedev/text_output.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "glyph_fixture.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/recording_output_dev.h"

namespace text_page_test {

using filter::pagedev::KLXTextOutput;
using glyphs_test::Doc;
using pdffonts_test::fontPage;
using pdffonts_test::openFontPage;

inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;

inline const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// A simple TrueType font whose code 66 has a name without Unicode value.
inline const char* const kNoUnicodeB =
    "<< /Type /Font /Subtype /TrueType /BaseFont /NoSuchSans /FirstChar 65 /LastChar 66 /Widths [600 700] "
    "/Encoding << /Type /Encoding /Differences [66 /zzqq] >> /FontDescriptor << /Type /FontDescriptor /FontName "
    "/NoSuchSans /Flags 32 /FontBBox [0 -200 1000 900] /Ascent 900 /Descent -200 /ItalicAngle 0 /StemV 80 "
    "/CapHeight 700 >> >>";

// The frame geometry of one string, from a renderer of its own, and the box
// of each drawn glyph's ink in the frame (fill mode).
struct Frame {
    double offsetX = 0;
    double offsetY = 0;
    int height = 0;
    int width = 0;
    std::vector<GlyphBox> inks;
};

// The box of the ink in the renderer's current bitmap (all 0 when blank).
inline GlyphBox inkBox(DrawTextImage& d)
{
    const unsigned char* bits = d.GetBasePtr();
    int x0 = d.GetWidth();
    int y0 = d.GetFrameHeight();
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; bits != nullptr && y < d.GetFrameHeight(); ++y)
        for (int x = 0; x < d.GetWidth(); ++x)
            if ((bits[y * d.GetByteWidth() + x / 8] & (0x80 >> (x % 8))) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    return {static_cast<short>(x0), static_cast<short>(y0), static_cast<short>(x1 - x0 + 1),
            static_cast<short>(y1 - y0 + 1)};
}

// Hands text to the component; the rest is recorded as by the recording
// device. Each string's frame and, in clip modes, the clip box after it
// are kept for the checks.
class TextDevice : public test_support::RecordingOutputDev {
public:
    TextDevice(KLXTextOutput& text, filter::clip::DeviceGState& gstate, EmbeddedFont* embedded)
        : text_(text), gstate_(gstate), embedded_(embedded)
    {}
    void drawString(GfxState* state, GString* s) override
    {
        if (state->getFont() != nullptr) {
            DrawTextImage probe(state, state->getFont(), s, nullptr, embedded_, nullptr, s->getLength(), 1);
            Frame frame{
                probe.getOriginOffsetX(), probe.getOriginOffsetY(), probe.GetFrameHeight(), probe.GetWidth(), {}};
            if (probe.IsOk() && state->getRender() == 0) {
                filter::pagedev::walkShownString(
                    state, state->getFont(), s->getCString(), s->getLength(), probe,
                    filter::pagedev::OutlineOrigin::Fixed, [] { return false; },
                    [&](DrawTextImage& g, filter::pagedev::ShownGlyph& c) {
                        g.SetData(c.code, c.unicode, c.unicodeCount, c.bytes, c.dx, c.dy);
                        g.MakeFontImageData(0);
                        frame.inks.push_back(inkBox(g));
                        return true;
                    });
            }
            frames.push_back(std::move(frame));
        }
        text_.drawString(state, s);
        if (state->getRender() >= 8) {
            noteClip(state);
        }
    }
    void endTextObject(GfxState* state) override
    {
        if (text_.clipsAtTextEnd()) {
            text_.endTextObject(state);
            noteClip(state);
        }
    }
    void noteClip(GfxState* state)
    {
        if (gstate_.clipPolygons != nullptr) {
            double x0 = 1e300;
            double x1 = -1e300;
            for (_PolyStorage* p = gstate_.clipPolygons; p != nullptr; p = p->next)
                for (int i = 0; i < p->count; ++i) {
                    x0 = std::min(x0, p->points[i].x);
                    x1 = std::max(x1, p->points[i].x);
                }
            clipBoxes.push_back({x0, x1});
            pathLeft.push_back(state->isPath());
        }
    }
    void updateRender(GfxState* state) override { text_.updateRender(state); }
    void type3D0(GfxState* state, double wx, double wy) override { text_.type3D0(state, wx, wy); }
    void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) override
    {
        text_.type3D1(state, wx, wy, llx, lly, urx, ury);
    }

    std::vector<Frame> frames;
    std::vector<std::pair<double, double>> clipBoxes;
    std::vector<bool> pathLeft;

private:
    KLXTextOutput& text_;
    filter::clip::DeviceGState& gstate_;
    EmbeddedFont* embedded_;
};

// The state cache, with a log of the calls the text makes.
class LoggingCache : public PrinterCStatus {
public:
    using PrinterCStatus::PrinterCStatus;
    void SetColor(RGBColor c, long kind, long patternState, unsigned char flag) override
    {
        log.push_back("SetColor " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
                      std::to_string(kind));
        PrinterCStatus::SetColor(c, kind, patternState, flag);
    }
    void Opacity(double alpha, long kind) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "Opacity %g %ld", alpha, kind);
        log.emplace_back(line);
        PrinterCStatus::Opacity(alpha, kind);
    }
    void ResetOpacity() override
    {
        log.emplace_back("ResetOpacity");
        PrinterCStatus::ResetOpacity();
    }
    std::vector<std::string> log;
};

// One glyph command of the stream.
struct GlyphOp {
    std::string mnemonic;  // "db{I", "dbI", "bi{I" and the "F" forms
    std::vector<long long> params;
    long long x = 0;  // the "X" and "Y" before a placement
    long long y = 0;
};

inline std::vector<long long> paramsOf(const std::string& line)
{
    std::vector<long long> out;
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return out;
    std::stringstream in(line.substr(space + 1));
    std::string item;
    while (std::getline(in, item, ';'))
        out.push_back(std::stoll(item));
    return out;
}

// One character position of the interpreter, in device dots (y up).
struct CharAt {
    unsigned code;
    double x;
    double y;
};

struct PageRun {
    std::vector<std::string> lines;
    std::vector<test_support::KLXPageBlock> blocks;
    std::vector<GlyphOp> ops;
    std::vector<Frame> frames;
    std::vector<std::pair<double, double>> clipBoxes;
    std::vector<bool> pathLeft;
    std::vector<CharAt> chars;  // from the recording device, glyph by glyph
    std::vector<std::string> cacheLog;
    int resolution = 0;
    int type3ShapeOnly = 0;
    filter::pagedev::Type3Metrics metrics;

    size_t count(const std::string& mnemonic) const
    {
        return static_cast<size_t>(
            std::count_if(ops.begin(), ops.end(), [&](const GlyphOp& o) { return o.mnemonic == mnemonic; }));
    }
    std::vector<GlyphOp> placements() const
    {
        std::vector<GlyphOp> out;
        for (const GlyphOp& o : ops)
            if (o.mnemonic != "db{I" && o.mnemonic != "db{F")
                out.push_back(o);
        return out;
    }
};

struct Options {
    bool colour = false;
    bool alphaBlend = false;
    std::string resources;  // more entries of the page's Resources
    std::string cell;       // content of the tiling pattern object 20, when any
    bool qpdfCheck = true;  // off for mutated content
};

// The page with the fonts F1, F2 ... (dictionaries as given) showing the content.
inline PageRun runPage(const std::vector<std::string>& fonts, const std::string& content, const std::string& name,
                       Options opt = {})
{
    PageRun run;
    std::string entries;
    for (size_t i = 0; i < fonts.size(); ++i)
        entries += "/F" + std::to_string(i + 1) + " " + std::to_string(5 + i) + " 0 R ";
    pdf_files::PdfBuilder b = fontPage(entries, content);
    for (size_t i = 0; i < fonts.size(); ++i)
        b.object(static_cast<int>(5 + i), fonts[i]);
    if (!opt.cell.empty())
        b.stream(20, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
                 opt.cell);
    if (!opt.resources.empty())
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << " +
                        entries + " >> " + opt.resources + " >> >>");
    Doc doc(openFontPage(b, name, opt.qpdfCheck));

    auto job = filter::job::testing::makeOfflineJob();
    if (opt.colour)
        job->userParams().record().printCommon.colorMode = 1;
    run.resolution = job->getResolution();
    filter::pagelang::testing::MemoryWriter writer(job.get());
    Clip clip;
    const double scale = run.resolution / 72.0;
    filter::clip::DeviceGState gstate(&writer, &clip, false, kPageWidth * scale, kPageHeight * scale);
    gstate.startPage(static_cast<float>(kPageWidth * scale), static_cast<float>(kPageHeight * scale));
    LoggingCache cache(&writer, *job, opt.alphaBlend ? 1 : 0);
    auto glyphCache = KLXTextOutput::makeGlyphCache(run.resolution);
    KLXTextOutput text(writer, gstate, cache, *job, *glyphCache, doc.embedded.get(), opt.alphaBlend);
    text.setPageNumber(1);
    TextDevice dev(text, gstate, doc.embedded.get());
    const GfxBox box{0, 0, kPageWidth, kPageHeight};
    {
        PDFStream contents(doc.page->doc.pages()[0], "Contents");
        Gfx gfx(&dev, 1, doc.resources.getDict(), run.resolution, box, 0, box, 0, &pdffonts_test::env().params);
        gfx.display(&contents, 1);
    }
    run.frames = dev.frames;
    run.clipBoxes = dev.clipBoxes;
    run.pathLeft = dev.pathLeft;
    run.type3ShapeOnly = text.type3ShapeOnly();
    run.cacheLog = cache.log;
    run.metrics = text.type3Metrics();

    const auto decoded = test_support::decodeKLXPage(writer.bytes());
    EXPECT_TRUE(decoded.ok) << decoded.error;
    run.lines = decoded.lines;
    run.blocks = decoded.blocks;
    long long x = 0;
    long long y = 0;
    for (const std::string& line : decoded.lines) {
        const std::string mnemonic = line.substr(0, line.find(' '));
        const auto p = paramsOf(line);
        if (mnemonic == "X" && !p.empty()) {
            x = p[0];
        } else if (mnemonic == "Y" && !p.empty()) {
            y = p[0];
        } else if (mnemonic.rfind("db", 0) == 0 || mnemonic.rfind("bi{", 0) == 0) {
            run.ops.push_back({mnemonic, p, x, y});
        }
    }

    // The interpreter's own character positions, glyph by glyph.
    test_support::RecordingOutputDev peer;
    peer.setUseDrawChar(true);
    {
        PDFStream contents(doc.page->doc.pages()[0], "Contents");
        Gfx gfx(&peer, 1, doc.resources.getDict(), run.resolution, box, 0, box, 0, &pdffonts_test::env().params);
        gfx.display(&contents, 1);
    }
    for (const std::string& line : peer.lines()) {
        if (line.rfind("drawChar ", 0) != 0)
            continue;
        CharAt c{};
        c.code = static_cast<unsigned>(std::stoul(line.substr(9)));
        const size_t at = line.find(" at ");
        std::sscanf(line.c_str() + at + 4, "%lf %lf", &c.x, &c.y);
        run.chars.push_back(c);
    }
    return run;
}

// Every placement against the interpreter's position of its character:
// the frame's left edge and top, within a dot; a glyph of a frame larger
// than the glyph cache takes is placed at its ink within that frame.
inline void expectAtInterpreterPositions(const PageRun& run, const std::vector<size_t>& charOfPlacement,
                                         const std::vector<size_t>& frameOfPlacement)
{
    const auto placed = run.placements();
    ASSERT_EQ(placed.size(), charOfPlacement.size());
    const double pageHeight = kPageHeight * run.resolution / 72.0;
    std::map<size_t, size_t> glyphsOfFrame;
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("placement " + std::to_string(i));
        ASSERT_LT(charOfPlacement[i], run.chars.size());
        ASSERT_LT(frameOfPlacement[i], run.frames.size());
        const CharAt& c = run.chars[charOfPlacement[i]];
        const Frame& f = run.frames[frameOfPlacement[i]];
        const size_t glyph = glyphsOfFrame[frameOfPlacement[i]]++;
        GlyphBox ink;
        if (f.width > run.resolution / 4 || f.height > run.resolution / 4) {
            ASSERT_LT(glyph, f.inks.size());
            ink = f.inks[glyph];
        }
        EXPECT_NEAR(static_cast<double>(placed[i].x - ink.left) + f.offsetX, c.x, 1.0);
        EXPECT_NEAR(static_cast<double>(placed[i].y - ink.top) + f.height - f.offsetY, pageHeight - c.y, 1.0);
    }
}

inline std::vector<size_t> iota(size_t n, size_t from = 0)
{
    std::vector<size_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + i;
    return v;
}

}  // namespace text_page_test
