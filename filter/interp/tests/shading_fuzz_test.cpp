// Fixed-seed mutation rounds over shading and shading-pattern parsing, with
// every parsed shading's colours and mesh read back, and the bit reader run
// over each input's stream with random widths, 0 and 33 among them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/interp/gfx_shading.h"
#include "pdf_text.h"
#include "test_support/fuzz_run.h"

namespace {

test_support::MutatorOptions shadingOptions()
{
    test_support::MutatorOptions options;
    // The numbers sit at the edges of a 32-bit field width and of int. The spaces around them and
    // around the stream keywords keep each a separate word when it lands next to other text.
    options.tokens = {"[",
                      "]",
                      "<<",
                      ">>",
                      "/ShadingType",
                      "/PatternType",
                      "/Function",
                      "/Identity",
                      "/Decode",
                      "/BitsPerCoordinate",
                      "/BitsPerComponent",
                      "/BitsPerFlag",
                      "/VerticesPerRow",
                      "/ColorSpace",
                      "/DeviceCMYK",
                      " 0 ",
                      " 1 ",
                      " 3 ",
                      " 31 ",
                      " 32 ",
                      " 33 ",
                      " -1 ",
                      " 2147483647 ",
                      " stream ",
                      " endstream"};
    return options;
}

void checkColor(const GfxColor& c)
{
    // A colour is a plain value; reading each component must stay defined.
    volatile int sink = 0;
    for (int v : c.c) {
        // The volatile sink keeps the reads from being optimised away, and masking to one bit
        // keeps the sum too small to overflow.
        sink = sink + (v & 1);
    }
}

void exercise(GfxShading* s, test_support::Mutator& m)
{
    // Everything below reads the copy, so a field that copy() loses or shares wrongly can show up
    // here.
    std::unique_ptr<GfxShading> copy(s->copy());
    GfxColor c;
    // Draws from 0 to 3000 spread t over -1 to 2, so colours are also asked for outside the usual
    // 0 to 1; a draw of 500 gives -0.5.
    const double t = static_cast<double>(m.below(3001)) / 1000.0 - 1.0;
    if (auto* f = dynamic_cast<GfxFunctionShading*>(copy.get())) {
        f->getColor(t, 1 - t, &c);
        checkColor(c);
    } else if (auto* a = dynamic_cast<GfxAxialShading*>(copy.get())) {
        a->getColor(t, &c);
        checkColor(c);
    } else if (auto* r = dynamic_cast<GfxRadialShading*>(copy.get())) {
        r->getColor(t, &c);
        checkColor(c);
    } else if (auto* g = dynamic_cast<GfxGouraudTriangleShading*>(copy.get())) {
        // A fatal assertion returns from this function only; the caller carries on with the
        // pattern and bit-reader checks.
        ASSERT_LE(g->getNVertices(), shadingMaxVertices);
        for (int i = 0; i < g->getNTriangles(); ++i) {
            // The indices are checked before getTriangle is called for the same triangle.
            for (int v : g->getTriangleIndices(i)) {
                ASSERT_GE(v, 0);
                ASSERT_LT(v, g->getNVertices());
            }
            double x[3];
            double y[3];
            GfxColor cs[3];
            g->getTriangle(i, &x[0], &y[0], &cs[0], &x[1], &y[1], &cs[1], &x[2], &y[2], &cs[2]);
            checkColor(cs[2]);
        }
    } else if (auto* p = dynamic_cast<GfxPatchMeshShading*>(copy.get())) {
        ASSERT_LE(p->getNPatches(), shadingMaxPatches);
        for (int i = 0; i < p->getNPatches(); ++i) {
            checkColor(p->getPatch(i)->color[1][1]);
        }
    }
}

TEST(ShadingFuzz, ShadingsMeshesAndTheBitReader)
{
    test_support::FuzzRun run("shading", 2601, shadingOptions());
    const auto check = [&run](const std::string& input) {
        // ok() is not consulted: text that fails to parse leaves a null object, and both parse
        // functions must cope with that as well.
        pdf_text::Obj obj(input);
        test_support::Mutator& m = run.mutator();
        if (std::unique_ptr<GfxShading> s{GfxShading::parse(obj.get())}) {
            exercise(s.get(), m);
        }
        if (std::unique_ptr<GfxPattern> p{GfxPattern::parse(obj.get())}) {
            std::unique_ptr<GfxPattern> copy(p->copy());
            EXPECT_EQ(copy->getType(), p->getType());
        }
        if (obj->isStream()) {
            GfxShadingBitBuf buf(obj->getStream());
            unsigned int v = 0;
            // Each read either takes at least one bit or fails, so this ends.
            for (int k = 0; k < 4096; ++k) {
                // Draws run from 0 to 34, so 0, 33 and 34 turn up as widths outside the valid 1 to
                // 32.
                const int n = static_cast<int>(m.below(35));
                if (m.below(8) == 0) {
                    buf.flushBits();
                }
                // Only a failure at a valid width ends the loop. One at 0, 33 or 34 says nothing
                // about the data left, so reading goes on.
                if (!buf.getBits(n, &v) && n >= 1 && n <= 32) {
                    break;
                }
                // A width of 5 must give a value below 32. Width 32 is left out because shifting a
                // 32-bit value by 32 is undefined.
                if (n >= 1 && n < 32) {
                    ASSERT_LT(v, 1u << n);
                }
            }
        }
    };
    std::vector<std::string> seeds;
    for (auto& in : test_support::corpusInputs("shading")) {
        seeds.push_back(in.bytes);
    }
    // Stops the test when the corpus is missing, so that it cannot pass without any seeds.
    ASSERT_FALSE(seeds.empty());
    EXPECT_EQ(run.run(20000, seeds, check), test_support::scaledRounds(20000));
}

}  // namespace
