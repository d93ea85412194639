/*
 * Builds bands that start out identical, puts one environment state into all of them and compares
 * them after painting. Bands fills its bands with the same random bytes, apply() writes a State
 * into each environment, the test then paints the bands its own way, and expectSame() checks a
 * band against band 0. The state has to be applied before painting, since painters read the raster
 * code, colours and pattern from the environment. Content and states come from the caller's
 * generator, so a fixed seed repeats a run as long as the order of draws stays the same.
 */
#pragma once
// Bands, environment states and records for the painters' tests: a band
// pair (or more) with the same random content and state, one painted by the
// painters and one by the reference painters, compared byte for byte with
// their bounding boxes.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "render/core/band.h"
#include "render/core/replay.h"
#include "render/painters/painters.h"
#include "render_standin/reference_painters.h"
#include "render_standin/render_standin.h"

namespace render::painters::testing {

inline const RenderServices& paintersServices()
{
    static const RenderServices kServices = [] {
        RenderServices s = render_standin::services();
        installPainters(s);
        return s;
    }();
    return kServices;
}

inline const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

// Bands need an output function at InitGBand(). The tests read the buffer directly, so this one
// does nothing.
inline uint32_t noOutput(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// The pattern states a painter is chosen by.
enum class PatternState { None, TransparentBits, OpaqueBits, Image };
constexpr PatternState kPatternStates[] = {PatternState::None, PatternState::TransparentBits, PatternState::OpaqueBits,
                                           PatternState::Image};

// Everything random a paint depends on, applied alike to every band.
struct State {
    bool colour = true;
    uint8_t code = 0xA8;
    PatternState pattern = PatternState::None;
    // Stays empty without a pattern. The other pattern fields have to agree with its size:
    // rowLength counts pixels for images, and for one-bit patterns 32-bit words in colour and
    // bytes in gray.
    std::vector<uint8_t> patternData;
    int32_t patternWidth = 0, patternHeight = 0, patternRowLength = 0, patternOffset = 0;
    uint8_t attributes[5] = {};
    int attributeKind = 1;
    IMRgbColor colours[4] = {};  // source fg, source bg, pattern fg, pattern bg
    int32_t srcMode = 1, xMagnify = 0x10000, yMagnify = 0x10000, byteMask = 0;
};

class Bands {
public:
    Bands(int count, int32_t width, int32_t rows, bool colour, std::mt19937& random)
    {
        // count must be at least 1, as the content is sized by band 0. That size fits the others
        // because all get the same width, rows and space.
        for (int i = 0; i < count; ++i) {
            bands_.push_back(std::make_unique<CGBand>(&paintersServices(), &behaviour()));
            CGBand& b = *bands_.back();
            // EXPECT and not ASSERT, because the fatal form returns from the function and can't be
            // used in a constructor.
            EXPECT_EQ(b.InitGBand(0, noOutput, 0, 0), kOK);
            const uint8_t attributes[5] = {1, 2, 3, 4, 5};
            EXPECT_EQ(b.AllocBuffer(width, rows, colour ? kPageSpaceColour : kPageSpaceGray, 8, attributes, 5), kOK);
        }
        // Drawn once and copied to each band, so any later difference comes from painting.
        std::vector<uint8_t> content(static_cast<size_t>(bands_[0]->GetLength()));
        for (uint8_t& c : content) {
            c = static_cast<uint8_t>(random());
        }
        for (auto& b : bands_) {
            std::memcpy(b->GetBuf(), content.data(), content.size());
        }
    }
    CGBand& operator[](int i) { return *bands_[static_cast<size_t>(i)]; }
    int size() const { return static_cast<int>(bands_.size()); }

    // Puts the state into every band's environment.
    void apply(const State& s)
    {
        for (auto& b : bands_) {
            CEnvironment* env = b->GetEnv();
            // Without a pattern this stays all zero and is still set below, replacing whatever
            // pattern the environment had before.
            IMImage pattern{};
            if (s.pattern != PatternState::None) {
                pattern.data = s.patternData.data();
                pattern.width = s.patternWidth;
                pattern.height = s.patternHeight;
                pattern.rowLength = s.patternRowLength;
                pattern.depth = s.pattern == PatternState::Image ? (s.colour ? 32 : 8) : 1;
            }
            if (s.colour) {
                CRGBXEnvironment* c = b->GetColourEnv();
                // Comes first, so that the values set after it are not lost to the initialisation.
                c->InitEnvironment(b->GetWidth(), b->GetHeight());
                c->SetParamEx(s.attributes, 5);
                c->SelectAttribute(s.attributeKind);
                c->SetLogicalFunc(s.code);
                c->SetSrcFGColor(&s.colours[0]);
                c->SetSrcBGColor(&s.colours[1]);
                c->SetPatFGColor(&s.colours[2]);
                c->SetPatBGColor(&s.colours[3]);
            } else {
                CGrayEnvironment* g = b->GetGrayEnv();
                g->InitEnvironment(b->GetWidth(), b->GetHeight());
                g->SetLogicalFunc(s.code);
                // A gray environment takes one value per colour; red serves for it and green and
                // blue go unused.
                g->SetSrcFGColor(s.colours[0].red);
                g->SetSrcBGColor(s.colours[1].red);
                g->SetPatFGColor(s.colours[2].red);
                g->SetPatBGColor(s.colours[3].red);
            }
            env->SetPattern(&pattern);
            env->SetPatternOffset(s.patternOffset);
            // Mode 0 is for transparent bits only. Opaque bits, images and the state without a
            // pattern all get 1.
            env->SetPatMode(s.pattern == PatternState::TransparentBits ? 0 : 1);
            env->SetSrcMode(s.srcMode);
            env->SetXMagnify(s.xMagnify);
            env->SetYMagnify(s.yMagnify);
            env->SetByteMask(s.byteMask);
        }
    }

    // Band i equals band 0 in every byte and in its bounding box.
    void expectSame(int i)
    {
        CGBand& a = *bands_[0];
        CGBand& b = *bands_[static_cast<size_t>(i)];
        const size_t length = static_cast<size_t>(a.GetLength());
        if (std::memcmp(a.GetBuf(), b.GetBuf(), length) != 0) {
            // The bytes are searched only once memcmp has found a difference, and only the first
            // one is reported. With 80 bytes a row, byte 170 shows up as row 2, byte 10.
            for (size_t k = 0; k < length; ++k) {
                if (a.GetBuf()[k] != b.GetBuf()[k]) {
                    const int32_t row = static_cast<int32_t>(k / static_cast<size_t>(a.GetRowBytes()));
                    ADD_FAILURE() << "band " << i << " differs first at row " << row << " byte "
                                  << k % static_cast<size_t>(a.GetRowBytes()) << ": " << int(a.GetBuf()[k]) << " vs "
                                  << int(b.GetBuf()[k]);
                    break;
                }
            }
        }
        // Compared even when the bytes already differ, so a wrong box and wrong pixels are
        // reported together.
        const CBoundingBox* x = a.GetEnv()->GetBBox();
        const CBoundingBox* y = b.GetEnv()->GetBBox();
        EXPECT_EQ(x->GetLx(), y->GetLx());
        EXPECT_EQ(x->GetRx(), y->GetRx());
        EXPECT_EQ(x->GetTy(), y->GetTy());
        EXPECT_EQ(x->GetDy(), y->GetDy());
    }

private:
    // Held by pointer so that each band keeps its address while the vector grows.
    std::vector<std::unique_ptr<CGBand>> bands_;
};

// A random state of the pattern kind given.
inline State randomState(std::mt19937& random, bool colour, PatternState pattern, uint8_t code)
{
    State s;
    s.colour = colour;
    s.code = code;
    s.pattern = pattern;
    for (uint8_t& a : s.attributes) {
        a = static_cast<uint8_t>(random());
    }
    s.attributeKind = static_cast<int>(random() % 6);
    for (IMRgbColor& c : s.colours) {
        const uint32_t pick = random() % 4;
        const uint8_t v = static_cast<uint8_t>(random());
        // Black and white each come up a quarter of the time, random colours the other half; the
        // fourth byte is random in all of them. The calls inside the braces run from left to
        // right, so the same seed gives the same colours everywhere.
        c = pick == 0   ? IMRgbColor{0, 0, 0, v}
            : pick == 1 ? IMRgbColor{255, 255, 255, v}
                        : IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), v};
    }
    if (pattern != PatternState::None) {
        s.patternHeight = 1 + static_cast<int32_t>(random() % 9);
        if (pattern == PatternState::Image) {
            s.patternWidth = 1 + static_cast<int32_t>(random() % 40);
            s.patternRowLength = s.patternWidth + static_cast<int32_t>(random() % 3);
            s.patternData.resize(static_cast<size_t>(s.patternRowLength * s.patternHeight * (colour ? 4 : 1)));
        } else {
            const int32_t words = 1 + static_cast<int32_t>(random() % 3);
            s.patternWidth = 32 * words;
            // The same row in different units: two words are 64 columns, given as 2 for colour and
            // 8 for gray. The data takes 4 * words bytes a row either way.
            s.patternRowLength = colour ? words : 4 * words;
            s.patternData.resize(static_cast<size_t>(4 * words * s.patternHeight));
        }
        for (uint8_t& b : s.patternData) {
            b = static_cast<uint8_t>(random());
        }
        // Runs from -20 to 279, so negative offsets and ones far beyond the height are both tried.
        s.patternOffset = static_cast<int32_t>(random() % 300) - 20;
    }
    s.srcMode = random() % 2 == 0 ? 1 : 0;
    s.byteMask = static_cast<int32_t>(random() % 8);
    return s;
}

// Raster-operation codes of one run: the shortcut codes and a seeded sample.
inline std::vector<uint8_t> sampledCodes(std::mt19937& random, int extra)
{
    std::vector<uint8_t> codes = {0xF0, 0x5A, 0xFF, 0xCC, 0x66, 0x88, 0xA8, 0xAA, 0x00, 0xEE, 0x15};
    for (int i = 0; i < extra; ++i) {
        // The sampled codes may repeat one another or the fixed ones; that only costs an extra
        // round.
        codes.push_back(static_cast<uint8_t>(random()));
    }
    return codes;
}

// The contexts the painters run in: SSE2 and, where the processor has it, AVX2.
inline std::vector<PainterContext> contexts(std::atomic<uint64_t>* rejected)
{
    std::vector<PainterContext> all = {PainterContext{&sse2Routines(), rejected, false}};
    if (avx2Routines() != nullptr) {
        all.push_back(PainterContext{avx2Routines(), rejected, false});
    }
    return all;
}

}  // namespace render::painters::testing
