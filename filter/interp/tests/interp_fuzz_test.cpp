// Fixed-seed mutation rounds over colour-space and function parsing, each
// parsed result evaluated on random inputs: no crash, no sanitizer report,
// and every colour a device would read stays in 0 .. 1.0.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "filter/interp/function.h"
#include "filter/interp/gfx_color_space.h"
#include "pdf_text.h"
#include "test_support/fuzz_run.h"

namespace {

// Both tests share these tokens: delimiters, colour space and function keys, boundary integers and
// calculator operators. The spaces around numbers and operators keep them separate when they land
// next to other text.
test_support::MutatorOptions textOptions()
{
    test_support::MutatorOptions options;
    options.tokens = {"[",           "]",
                      "<<",          ">>",
                      "/Indexed",    "/DeviceN",
                      "/Separation", "/ICCBased",
                      "/Pattern",    "/FunctionType",
                      "/Domain",     "/Range",
                      "/Size",       "/BitsPerSample",
                      " 0 ",         " 255 ",
                      " -1 ",        " 2147483647 ",
                      " 32 ",        " { ",
                      " } ",         " if ",
                      " ifelse ",    " roll ",
                      " index ",     " copy ",
                      " idiv ",      " bitshift ",
                      " stream ",    " endstream",
                      " /Identity "};
    return options;
}

// About one draw in four is a special value, including NaN and infinity. The rest run from -0.5 to
// 1.5 in steps of 0.001, so they fall on both sides of the valid 0 .. 1 range.
double fuzzValue(test_support::Mutator& m)
{
    const double specials[] = {0, 1, -1, 0.5, 1e9, -1e9, 255, std::nan(""), HUGE_VAL};
    if (m.below(4) == 0) {
        return specials[m.below(std::size(specials))];
    }
    return static_cast<double>(m.below(2001)) / 1000.0 - 0.5;
}

TEST(InterpFuzz, ColourSpaceParsingAndConversion)
{
    test_support::FuzzRun run("colorspace", 2501, textOptions());
    const auto check = [&run](const std::string& input) {
        pdf_text::Obj obj(input);
        std::unique_ptr<GfxColorSpace> cs(GfxColorSpace::parse(obj.get()));
        if (!cs) {
            return;
        }
        // The conversions run on the copy, so each round tests copy() along with the parser.
        std::unique_ptr<GfxColorSpace> copy(cs->copy());
        for (int k = 0; k < 4; ++k) {
            GfxColor color{};
            for (int i = 0; i < gfxColorMaxComps; ++i) {
                // Drawing from the run's own mutator ties the colours to the fixed seed, so a
                // failing round can be repeated.
                color.c[i] = dblToCol(fuzzValue(run.mutator()));
            }
            GfxRGB rgb;
            GfxCMYK cmyk;
            int gray = 0;
            copy->getRGB(&color, &rgb);
            copy->getCMYK(&color, &cmyk);
            copy->getGray(&color, &gray);
            for (int v : {rgb.r, rgb.g, rgb.b, cmyk.c, cmyk.m, cmyk.y, cmyk.k, gray}) {
                // An ASSERT only returns from the lambda it stands in, which is allowed because
                // the lambda returns nothing.
                ASSERT_GE(v, 0);
                ASSERT_LE(v, gfxColorComp1);
            }
            copy->getDefaultColor(&color);
            // The values are not checked; the buffers hold the maximum component count, so a space
            // that writes more would be caught by a sanitizer.
            double low[gfxColorMaxComps];
            double range[gfxColorMaxComps];
            copy->getDefaultRanges(low, range, 255);
        }
    };
    std::vector<std::string> seeds;
    for (auto& in : test_support::corpusInputs("colorspace")) {
        seeds.push_back(in.bytes);
    }
    // Without corpus files the rounds would have nothing to mutate, so an empty corpus is a
    // failure.
    ASSERT_FALSE(seeds.empty());
    // Comparing with the scaled count makes sure that the run was not cut short.
    EXPECT_EQ(run.run(10000, seeds, check), test_support::scaledRounds(10000));
}

TEST(InterpFuzz, FunctionParsingAndEvaluation)
{
    test_support::FuzzRun run("function", 2502, textOptions());
    const auto check = [&run](const std::string& input) {
        pdf_text::Obj obj(input);
        std::unique_ptr<Function> f(Function::parse(obj.get()));
        if (!f) {
            return;
        }
        std::unique_ptr<Function> copy(f->copy());
        for (int k = 0; k < 4; ++k) {
            // Both buffers have 32 slots, so this relies on parsed functions having no more inputs
            // or outputs than that.
            double in[32];
            double out[32] = {};
            for (double& v : in) {
                v = fuzzValue(run.mutator());
            }
            copy->transform(in, out);
            // Sampled (0) and calculator (4) functions must turn even NaN or infinite inputs into
            // real numbers. For other types it is enough that the evaluation finishes, since a NaN
            // input may pass through.
            if (copy->getType() == 0 || copy->getType() == 4) {
                for (int j = 0; j < copy->getOutputSize(); ++j) {
                    ASSERT_FALSE(std::isnan(out[j]));
                }
            }
        }
    };
    std::vector<std::string> seeds;
    for (auto& in : test_support::corpusInputs("function")) {
        seeds.push_back(in.bytes);
    }
    ASSERT_FALSE(seeds.empty());
    EXPECT_EQ(run.run(10000, seeds, check), test_support::scaledRounds(10000));
}

}  // namespace
