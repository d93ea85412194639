// Fixed-seed mutations of a graphics-state dictionary with a soft mask,
// used on a page and inside a transparency group drawn by the sheet device:
// nothing crashes, nothing leaks, and every save and layer is closed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content_stream.h"
#include "filter/bitmap/results.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "filter/bitmap/sheet_output_dev.h"
#include "filter/interp/gfx.h"
#include "pdf_text.h"
#include "platform/gfx/context.h"
#include "test_support/fuzz_run.h"

namespace {

test_support::MutatorOptions smaskOptions()
{
    test_support::MutatorOptions o;
    o.maxEdits = 5;
    o.tokens = {"/S ",
                "/Alpha ",
                "/Luminosity ",
                "/G ",
                "/BC ",
                "[",
                "]",
                "<<",
                ">>",
                "/None ",
                "/SMask ",
                "/BM ",
                "/Hue ",
                "/Screen ",
                "/ca ",
                " -1 ",
                " 0 ",
                " 1e30 ",
                " stream ",
                "endstream",
                " q ",
                " Q ",
                " gs ",
                "/M ",
                " Do ",
                "/Matrix [0 0 0 0 0 0] ",
                "/Group << /S /Transparency >> "};
    return o;
}

std::vector<std::string> seeds()
{
    std::vector<std::string> out;
    for (const test_support::CorpusInput& in : test_support::corpusInputs("smask")) {
        out.push_back(in.bytes);
    }
    return out;
}

TEST(SheetTransparencyFuzz, MutatedSoftMasksDrawAndCloseEveryLayer)
{
    test_support::FuzzRun run("smask", 4817, smaskOptions());
    int parsed = 0;
    const auto check = [&parsed](const std::string& gstate) {
        // The state on the page and inside a group that sets it again.
        pdf_text::Obj res("<< /ExtGState << /M " + gstate +
                          " >> /XObject << /Fm << /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
                          "/Resources << /ExtGState << /M " +
                          gstate + " >> >> >> stream /M gs 0 g 10 10 50 50 re fendstream >> >>");
        if (!res.ok() || !res->isDict()) {
            return;
        }
        ++parsed;
        std::unique_ptr<filter::bitmap::SheetBitmap> sheet;
        ASSERT_EQ(filter::bitmap::SheetBitmap::create(40, 40, filter::bitmap::SheetBitmap::Kind::RGB, &sheet),
                  filter::bitmap::kBitmapOk);
        platform::gfx::Context& ctx = sheet->context();
        ctx.scaleCTM(0.4, 0.4);
        {
            filter::bitmap::SheetOutputDev dev(ctx);
            ContentStream str("q /M gs 0 0 1 rg 0 0 100 100 re f /Fm Do Q /M gs 0 0 50 50 re f /Fm Do");
            const GfxBox box{0, 0, 100, 100};
            Gfx gfx(&dev, 1, res->getDict(), 72, box, 0, box, 0, nullptr);
            gfx.display(&str, 1);
        }
        EXPECT_EQ(ctx.savedStateDepth(), 0u);
        EXPECT_EQ(ctx.openLayers(), 0u);
        sheet->flush();
    };
    EXPECT_EQ(run.run(6000, seeds(), check), test_support::scaledRounds(6000));
    // Mutations that break the text are skipped; enough still parse.
    EXPECT_GT(parsed, 500);
}

}  // namespace
