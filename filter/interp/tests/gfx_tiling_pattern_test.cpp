// Tiling patterns parsed from their streams: defaults, partial arrays, the
// kinds of object refused, and deep copies.

#include "filter/interp/gfx_tiling_pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filter/pdf/dict.h"
#include "pdf_text.h"

namespace {

// The parsed object is gone when this returns, so the pattern must hold its own hold on the
// dictionary and stream. Null means the object was refused; otherwise release() passes the sole
// ownership on to the narrower pointer type.
std::unique_ptr<GfxTilingPattern> parseTiling(const std::string& text)
{
    pdf_text::Obj obj(text);
    EXPECT_TRUE(obj.ok()) << text;
    std::unique_ptr<GfxPattern> p(GfxPattern::parse(obj.get()));
    if (!p) {
        return nullptr;
    }
    EXPECT_EQ(p->getType(), 1);
    return std::unique_ptr<GfxTilingPattern>(static_cast<GfxTilingPattern*>(p.release()));
}

TEST(GfxTilingPattern, DefaultsWhenTheDictionaryIsBare)
{
    auto p = parseTiling("<< /PatternType 1 >> stream 0 0 1 1 re f endstream");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPaintType(), 1);
    EXPECT_EQ(p->getTilingType(), 1);
    const double box[4] = {0, 0, 1, 1};
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(p->getBBox()[i], box[i]);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(p->getMatrix()[i], identity[i]);
    }
    EXPECT_DOUBLE_EQ(p->getXStep(), 1);
    EXPECT_DOUBLE_EQ(p->getYStep(), 1);
    // Missing resources come back as null, not as an empty dictionary, so users of the pattern
    // have to check.
    EXPECT_EQ(p->getResDict(), nullptr);
    EXPECT_TRUE(p->getContentStream()->isStream());
}

TEST(GfxTilingPattern, ValuesArePartialArraysAndKeptAsGiven)
{
    struct Case {
        const char* keys;
        double bbox2;
        double matrix4;
        double xStep;
    };
    // An array that is too short counts for nothing, so the 5 in a three-entry /BBox is dropped
    // for the default 1. In a full-length array, an entry that is not a number keeps its default.
    // Zero and negative steps are stored as given, so code that divides by a step must deal with
    // them itself.
    const Case cases[] = {
        {"/BBox [0 0 5] /Matrix [1 0 0 1 7]", 1, 0, 1},
        {"/BBox [0 0 /a 10] /Matrix [1 0 0 1 /b 3]", 1, 0, 1},
        {"/BBox [0 0 4 10] /Matrix [1 0 0 1 7 3] /XStep 0", 4, 7, 0},
        {"/XStep -2.5 /PaintType 2 /TilingType 7", 1, 0, -2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        auto p = parseTiling(std::string("<< /PatternType 1 ") + c.keys + " >> stream endstream");
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->getBBox()[2], c.bbox2);
        EXPECT_DOUBLE_EQ(p->getMatrix()[4], c.matrix4);
        EXPECT_DOUBLE_EQ(p->getXStep(), c.xStep);
    }
    // The tiling type is not range-checked either: 7 is kept.
    auto p = parseTiling("<< /PatternType 1 /PaintType 2 /TilingType 7 >> stream endstream");
    EXPECT_EQ(p->getPaintType(), 2);
    EXPECT_EQ(p->getTilingType(), 7);
}

TEST(GfxTilingPattern, ObjectsThatAreNoTilingPattern)
{
    // In order: a dictionary without a stream, another pattern type, a type that is not a number,
    // and an object that is no dictionary at all.
    for (const char* text : {"<< /PatternType 1 /XStep 2 >>", "<< /PatternType 3 >> stream endstream",
                             "<< /PatternType /One >> stream endstream", "[1 2]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseTiling(text), nullptr);
    }
}

TEST(GfxTilingPattern, CopyKeepsResourcesAndContent)
{
    auto p = parseTiling("<< /PatternType 1 /Resources << /Font << >> >> /YStep 3 >> stream "
                         "0 0 m endstream");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getResDict(), nullptr);
    std::unique_ptr<GfxPattern> copy(p->copy());
    // The source is destroyed before the copy is read, so a copy that merely pointed into it would
    // show up under a sanitizer.
    p.reset();
    auto* t = static_cast<GfxTilingPattern*>(copy.get());
    ASSERT_NE(t->getResDict(), nullptr);
    EXPECT_EQ(t->getResDict()->getLength(), 1);
    EXPECT_DOUBLE_EQ(t->getYStep(), 3);
    EXPECT_TRUE(t->getContentStream()->isStream());
}

}  // namespace
