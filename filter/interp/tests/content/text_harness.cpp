// The text tests' harness: the job's font configuration over a staged
// tree, fonts of every kind as page resources, and a run of content into
// the recording device.

#include "text_harness.h"

#include <gtest/gtest.h>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "filter/params/print_parameter.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

// The resource directory handed to the job's print parameters, from which the run takes its font
// and CMap configuration.
constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

// The staged tree with the CMaps composite fonts need, made once.
struct JobEnv {
    // Members are built in the order they are declared, so the staged tree stands before params is
    // constructed, and params is destroyed before the tree goes. Keep root first.
    test_support::TempRoot root;
    filter::params::PrintParameter params{kRc3};
};

// Built on the first call and then shared by every run in the process, so a change made to params
// in one test would be seen by the later ones.
JobEnv& env()
{
    static JobEnv e;
    return e;
}

}  // namespace

// Draws content through a fresh device and Gfx and returns copies of the recorded lines, since the
// device itself ends with the call. Only the environment is shared between runs.
std::vector<std::string> runText(const std::string& content, const std::string& resources, DevOptions opt)
{
    test_support::RecordingOutputDev dev;
    dev.setUseDrawChar(opt.useDrawChar);
    dev.setInterpretType3Chars(opt.interpretType3);
    pdf_text::Obj res(resources);
    // The check does not stop the run: resources that are no dictionary mark the test as failed,
    // and the page is then drawn without any.
    EXPECT_TRUE(res->isDict()) << "resources do not parse";
    ContentStream str(content);
    size_t start = 0;
    {
        // The inner scope destroys Gfx before the lines are collected, so that what it records at
        // the page end is part of the result. The device, the resources and the stream are
        // declared outside because Gfx uses them until then.
        const GfxBox box{0, 0, 100, 100};
        Gfx gfx(&dev, 1, res->isDict() ? res->getDict() : nullptr, 72, box, 0, box, 0, &env().params);
        // The start is kept as an index and not an iterator, because the list of lines grows while
        // the content is drawn and may move in memory.
        start = dev.lines().size();
        // The outer save and restore bracket the content, so state it changes is put back before
        // the page ends.
        gfx.saveState();
        gfx.display(&str, 1);
        gfx.restoreState();
    }
    return {dev.lines().begin() + static_cast<long>(start), dev.lines().end()};
}

// Glyph a uses d0, which sets only the advance, 1000. Glyph b uses d1, which also declares the box
// 0 0 500 500. Under the font matrix 0.001 of T3 they fill squares of 1 and 0.5 text units. That
// font also encodes code 99 as c, for which there is no procedure here.
static std::string glyphProcs()
{
    return "/a << >> stream\n1000 0 d0 0 0 1000 1000 re f\nendstream "
           "/b << >> stream\n500 0 0 0 500 500 d1 0 0 500 500 re f\nendstream ";
}

// Fonts of every kind the interpreter meets, and patterns to fill text.
std::string textResources()
{
    // FW's widths start at code 32, so A, code 65, is entry 33 with width 500. In FC, CIDs 1 and 2
    // are 500 and 600 wide and the rest take the default 1000. TS and TR would recurse without end
    // if the interpreter did not stop a glyph from showing its own font. Each matrix entry of
    // TBad, near 1e300, still fits a double, but the product of two overflows.
    return "<< /Font <<\n"
           "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\n"
           "/FW << /Type /Font /Subtype /Type1 /BaseFont /Custom /FirstChar 32 /LastChar 67 /Widths [250 0 0 0 0 0 0 "
           "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 500 600 700] >>\n"
           "/FC << /Type /Font /Subtype /Type0 /BaseFont /CidSans /Encoding /Identity-H /DescendantFonts [<< /Type "
           "/Font /Subtype /CIDFontType2 /BaseFont /CidSans /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
           "/Supplement 0 >> /DW 1000 /W [1 [500 600]] >>] >>\n"
           "/FV << /Type /Font /Subtype /Type0 /BaseFont /CidSans /Encoding /Identity-V /DescendantFonts [<< /Type "
           "/Font /Subtype /CIDFontType2 /BaseFont /CidSans /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
           "/Supplement 0 >> /DW 1000 /DW2 [880 -1000] >>] >>\n"
           "/T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
           "/FirstChar 97 /LastChar 99 /Widths [1000 500 700] /Encoding << /Differences [97 /a /b /c] >> "
           "/CharProcs << " +
           glyphProcs() +
           ">> >>\n"
           // A glyph that shows itself twice, and two glyphs that show each
           // other, both through the page's font names.
           "/TS << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
           "/FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /CharProcs << /a << >> "
           "stream\n"
           "BT /TS 1 Tf (aa) Tj ET 0 0 10 10 re f\nendstream >> >>\n"
           "/TR << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
           "/FirstChar 97 /LastChar 98 /Widths [1000 1000] /Encoding << /Differences [97 /a /b] >> /CharProcs << "
           "/a << >> stream\nBT /TR 1 Tf (bb) Tj ET\nendstream /b << >> stream\nBT /TR 1 Tf (aa) Tj ET 0 0 1 1 re "
           "f\nendstream "
           ">> >>\n"
           // Type 3 glyphs that use the font's own resources.
           "/TG << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
           "/FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /Resources << /Font << "
           "/Inner << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >> /CharProcs << /a << >> stream\n"
           "1000 0 d0 BT /Inner 500 Tf (x) Tj ET\nendstream >> >>\n"
           "/TBad << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [" +
           std::string(300, '9') + " 0 0 " + std::string(300, '9') +
           " 0 0] "
           "/FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /CharProcs << /a << >> "
           "stream\n"
           "0 0 1 1 re f\nendstream >> >>\n"
           ">>\n"
           "/Pattern <<\n"
           "/PTile << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << "
           ">> >> stream\n0 0 5 5 re f\nendstream\n"
           "/PShade << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 10 0] "
           "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >>\n"
           ">>\n"
           "/ColorSpace << /CSPat [/Pattern] >>\n"
           ">>";
}
