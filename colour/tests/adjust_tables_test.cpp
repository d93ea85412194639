// CMSettingEnable___ and the tables it builds: input curves, the LUT copy
// and its out-rate scaling, output and gray-path curves, combined curves.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cm_adjust_math.h"
#include "open_handle.h"

namespace colour_test {
namespace {

using colour::kLargeGridNodes;

// True when every level maps to itself, which is what an unadjusted curve must do.
bool isIdentity(const std::array<uint8_t, 256>& curve)
{
    for (int i = 0; i < 256; ++i) {
        if (curve[i] != i) {
            return false;
        }
    }
    return true;
}

TEST(AdjustTables, DefaultsGiveIdentityCurvesAndAnUnscaledLut)
{
    // The entries vary with plane and node and reach at most 3 + 16·3 = 51, so they all fit a byte
    // and a shifted copy of the record would show.
    const Bytes record = lutRecord(17, [](int p, int i, int j, int k) { return static_cast<uint8_t>(p + i + j + k); });
    OpenHandle h(blockWith({record}));
    ASSERT_EQ(h.result(), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(isIdentity(h->inputTables[p]));
    }
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(isIdentity(h->cmykControl[p]));
        EXPECT_TRUE(isIdentity(h->cmykCombined[p]));
    }
    // Compares the whole record, header and levels included, and so also shows that the default
    // out rate leaves the entries alone.
    EXPECT_EQ(std::memcmp(&h->lut, record.data(), record.size()), 0);
}

TEST(AdjustTables, WorkedExamples)
{
    struct Case {
        const char* what;
        uint8_t node;    // every LUT entry
        int rate;        // lutOutRate
        int cyan;        // cyanStrength
        int level;       // where to look
        int expectLut;   // scaled LUT entry
        int expectCyan;  // C control curve at `level`
    };
    // Scaling truncates and then caps: 213·120/100 = 255.6 gives 255, and cyan −50 at 255 gives
    // 127.5, stored as 127. Cyan 50 at 200 would be 300 and is capped at 255.
    const Case cases[] = {
        {"rate 120 turns 213 into 255", 213, 120, 0, 0, 255, 0},
        {"rate 120 turns 100 into 120", 100, 120, 0, 0, 120, 0},
        {"rate 80 turns 255 into 204", 255, 80, 0, 0, 204, 0},
        {"cyan 50 at 200", 10, 100, 50, 200, 10, 255},
        {"cyan 50 at 100", 10, 100, 50, 100, 10, 150},
        {"cyan -50 at 255", 10, 100, -50, 255, 10, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenHandle h(blockWith({flatRecord(c.node)}));
        ASSERT_EQ(h.result(), kCMNoErr);
        ASSERT_EQ(CMSetLutOutRate___(h.get(), c.rate), kCMNoErr);
        ASSERT_EQ(CMSetCyanStrength___(h.get(), c.cyan), kCMNoErr);
        ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
        EXPECT_EQ(h->lut.nodes[0], c.expectLut);
        // This is the last entry of the fourth plane, so the scaling must have run through all
        // four planes and not just the first.
        EXPECT_EQ(h->lut.nodes[4 * kLargeGridNodes - 1], c.expectLut);
        EXPECT_EQ(h->cmykControl[0][c.level], c.expectCyan);
    }
}

// Intent 255 keeps the LUT, and each enable scales the kept one again.
TEST(AdjustTables, KeptLutIsRescaledByEachEnable)
{
    OpenHandle h(blockWith({flatRecord(100)}));
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    // Keeping the LUT needs the enable above: it is what put a record into the handle.
    ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 255), kCMNoErr);
    ASSERT_EQ(CMSetLutOutRate___(h.get(), 120), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    EXPECT_EQ(h->lut.nodes[0], 120);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    // The second scaling starts from the result of the first: 100 becomes 120, and 120·120/100 =
    // 144.
    EXPECT_EQ(h->lut.nodes[0], 144);
}

TEST(AdjustTables, InputCurvesApplyGammaBrightnessContrastAndStrengths)
{
    OpenHandle h(blockWith({flatRecord(0)}));
    ASSERT_EQ(CMSetInputGamma___(h.get(), 250), kCMNoErr);
    ASSERT_EQ(CMSetBrightness___(h.get(), 20), kCMNoErr);
    ASSERT_EQ(CMSetContrast___(h.get(), -10), kCMNoErr);
    ASSERT_EQ(CMSetRedStrength___(h.get(), 30), kCMNoErr);
    ASSERT_EQ(CMSetBlueStrength___(h.get(), -50), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // The order matters, since each step works on the rounded result of the one before: gamma,
        // then brightness, then contrast.
        const int c = colour::IContrast(colour::IBrightness(colour::calcGamma(i, 250), 20), -10);
        // The colour strengths are added last and skip levels 0 and 255, so black and white stay
        // neutral whatever the strengths are.
        const bool end = i == 0 || i == 255;
        EXPECT_EQ(h->inputTables[0][i], colour::clamp255(end ? c : c + 30));
        // Green has no strength set, so its curve shows the three shared steps alone.
        EXPECT_EQ(h->inputTables[1][i], colour::clamp255(c));
        EXPECT_EQ(h->inputTables[2][i], colour::clamp255(end ? c : c - 50));
    }
}

TEST(AdjustTables, CombinedCurvesApplyTheDefaultsAfterTheControlCurves)
{
    // Four default curves in a row, each adding 10 and capped at 255, so that their effect can be
    // told apart from that of the control curves.
    Bytes darker(1024);
    for (std::size_t i = 0; i < darker.size(); ++i) {
        darker[i] = static_cast<uint8_t>(std::min<std::size_t>(255, (i % 256) + 10));
    }
    BlockSpec shape;
    shape.records = {flatRecord(0)};
    shape.curves = {darker};
    OpenHandle h(makeBlock(shape).bytes);
    ASSERT_EQ(CMSetMagentaStrength___(h.get(), 50), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    uint8_t out[4];
    // Cyan, yellow and black have identity control curves here, so only magenta is changed twice:
    // 100 becomes 150 through its strength and 160 through the default curve.
    ASSERT_EQ(CMCMYKControl___(h.get(), 100, 100, 250, 0, &out[0], &out[1], &out[2], &out[3]), kCMNoErr);
    EXPECT_EQ(out[0], 110);  // 100, then +10
    EXPECT_EQ(out[1], 160);  // 150, then +10
    EXPECT_EQ(out[2], 255);  // 250, then capped
    EXPECT_EQ(out[3], 10);
    EXPECT_EQ(CMCMYKControl___(nullptr, 0, 0, 0, 0, &out[0], &out[1], &out[2], &out[3]), kCMParamErr);
}

// The black curve read off the gray diagonal, with the truncating steps of
// its rounding, checked at hand-computed levels.
TEST(AdjustTables, GrayPathCurvesFollowTheDiagonalWithItsRounding)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> diagonal;  // black at the nodes, from white
        int level;                      // curve level (from no ink)
        int expected;
    };
    // The whole fall lies in the first cell, which spans 31 levels on this grid, not 32.
    std::vector<uint8_t> falling9 = {255, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> rising17(17);
    for (int i = 0; i < 17; ++i) {
        // Integer division gives 0, 15, 31 and so on up to 255, the same numbers as the curve
        // levels of the nodes, so the expected curve is close to the identity.
        rising17[i] = static_cast<uint8_t>(i * 255 / 16);
    }
    std::vector<uint8_t> step17(17, 0);
    // With a single node above 0, the curve is 0 up to level 239 and rises within the last cell
    // alone.
    step17[16] = 100;
    // The last case sits 15 levels above node 239: (6250·15 + 500)/1000 = 94.25, cut to 94. It
    // would reach 100 at level 255.
    const Case cases[] = {
        // s = −255000/31 = −8225; (−8225 + 500)/1000 = −7 toward zero: 248, not 247.
        {"9-point falling, one above node 0", falling9, 1, 248},
        {"9-point falling, node 0", falling9, 0, 255},
        {"9-point falling, node 31", falling9, 31, 0},
        // (−8225·15 + 500)/1000 = −122.875 → −122: 133.
        {"9-point falling, level 15", falling9, 15, 133},
        {"17-point rising, node 15", rising17, 15, 15},
        // 15 to 31 over 16 levels: s = 1000; (1000·8 + 500)/1000 = 8: 23.
        {"17-point rising, level 23", rising17, 23, 23},
        {"17-point rising, node 255", rising17, 255, 255},
        // 0 to 100 over 16 levels: s = 6250; (6250·1 + 500)/1000 = 6.
        {"17-point last cell, one above node 239", step17, 240, 6},
        {"17-point last cell, level 254", step17, 254, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenHandle h(blockWith({diagonalRecord(c.diagonal)}));
        // 0x80 is intent 0 with the top bit set; that bit selects the gray path.
        ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 0x80), kCMNoErr);
        ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
        uint8_t gray[256];
        ASSERT_EQ(CMGetGrayTable___(h.get(), gray), kCMNoErr);
        // The gray table counts from white: gray[i] = curve[255 − i].
        EXPECT_EQ(gray[255 - c.level], c.expected);
        // On the gray path the cyan, magenta and yellow planes carry the same curve as black.
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(std::memcmp(h->cmykControl[p].data(), gray, 256), 0);
        }
    }
}

TEST(AdjustTables, GrayPathIgnoresBlackStrengthWithoutBrightnessOrContrast)
{
    std::vector<uint8_t> diagonal(17);
    for (int i = 0; i < 17; ++i) {
        // Black falls from 255 to 15 in steps of 15, so the curve is far from flat and a strength
        // that was applied would change it.
        diagonal[i] = static_cast<uint8_t>(255 - i * 15);
    }
    OpenHandle plain(blockWith({diagonalRecord(diagonal)}));
    OpenHandle strong(blockWith({diagonalRecord(diagonal)}));
    for (CMControl* h : {plain.get(), strong.get()}) {
        ASSERT_EQ(CMSetColorMatchIntent___(h, 0x80), kCMNoErr);
    }
    ASSERT_EQ(CMSetBlackStrength___(strong.get(), 50), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(plain.get()), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(strong.get()), kCMNoErr);
    // The strength of 50 is stored in one handle and not in the other, yet all four control curves
    // must be equal.
    EXPECT_EQ(plain->cmykControl, strong->cmykControl);

    // With brightness set, the strength applies.
    ASSERT_EQ(CMSetBrightness___(strong.get(), 1), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(strong.get()), kCMNoErr);
    EXPECT_NE(plain->cmykControl, strong->cmykControl);
}

// Every brightness, contrast and gamma keeps the gray path's index inside
// the curve (the sanitizers watch the reads).
TEST(AdjustTables, GrayPathAdjustedIndexStaysInsideTheCurve)
{
    // The diagonal is flat because the test is about which entries are read, not about their
    // values.
    OpenHandle h(blockWith({diagonalRecord(std::vector<uint8_t>(9, 200))}));
    ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 0x80), kCMNoErr);
    // Runs 5·11·11 = 605 combinations on one handle, including both ends of each setting's range.
    for (int gamma : {1, 150, 180, 220, 900}) {
        for (int b = -50; b <= 50; b += 10) {
            for (int c = -50; c <= 50; c += 10) {
                ASSERT_EQ(CMSetInputGamma___(h.get(), gamma), kCMNoErr);
                ASSERT_EQ(CMSetBrightness___(h.get(), b), kCMNoErr);
                ASSERT_EQ(CMSetContrast___(h.get(), c), kCMNoErr);
                ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
            }
        }
    }
}

// The gray path builds no input curves, yet a handle with adjustments set
// sends pixels through them: they start as identities.
TEST(AdjustTables, GrayPathHandleHasIdentityInputCurves)
{
    OpenHandle h(blockWith({flatRecord(0, 9)}));
    // 129 is 0x81: intent 1 in the low 7 bits, with the gray path bit on top.
    ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 129), kCMNoErr);
    ASSERT_EQ(CMSetBrightness___(h.get(), 20), kCMNoErr);
    ASSERT_EQ(CMSetContrast___(h.get(), 20), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    // Makes sure the adjustments really are flagged; without that the identity check below would
    // not cover the case described above.
    EXPECT_NE(h->adjustFlags, 0);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(isIdentity(h->inputTables[p]));
    }
}

TEST(AdjustTables, MalformedLutIsRefusedAndTheHandleKept)
{
    // `at` is a byte offset into the record: 0 is the plane count, 1 the grid size, and the node
    // levels start at 3. Each case breaks a single byte of a good record.
    struct Case {
        const char* what;
        std::size_t at;
        uint8_t value;
    };
    const Case cases[] = {
        {"grid 200", 1, 200},
        {"grid 5", 1, 5},
        {"planes 3", 0, 3},
        {"levels falling", 3 + 2, 10},
        {"level repeated", 3 + 2, 15},
        {"last level not 255", 3 + 16, 250},
        {"first level not 0", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes record = flatRecord(7);
        record[c.at] = c.value;
        OpenHandle h(blockWith({flatRecord(9), record}));
        // Opening still succeeds with a malformed second record: the refusal comes from the enable
        // that selects it.
        ASSERT_EQ(h.result(), kCMNoErr);
        // The first enable loads the good record, so the handle holds a working LUT and built
        // curves that a failed enable could damage.
        ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
        ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 1), kCMNoErr);
        ASSERT_EQ(CMSetBrightness___(h.get(), 10), kCMNoErr);
        // The copy is taken after the setters, so the new intent and brightness belong to the
        // state that must survive; a refused enable does not roll them back.
        std::vector<uint8_t> before(sizeof(CMControl));
        std::memcpy(before.data(), h.get(), before.size());
        EXPECT_EQ(CMSettingEnable___(h.get()), kCMCalcErr);
        EXPECT_EQ(std::memcmp(before.data(), h.get(), before.size()), 0);
    }
}

TEST(AdjustTables, FreshHandleHoldsNoLutToKeep)
{
    OpenHandle h(blockWith({flatRecord(1)}));
    // Intent 255 is accepted by the setter at any time. It is the enable that fails, because no
    // LUT has been loaded or changed in this handle yet.
    ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 255), kCMNoErr);
    EXPECT_EQ(CMSettingEnable___(h.get()), kCMCalcErr);
}

TEST(AdjustTables, ChangedLutIsKeptByIntent255)
{
    OpenHandle h(blockWith({flatRecord(1)}));
    // The largest entry is 3·50 + 8·3 = 174, so none wraps in a byte, and the planes lie 50 apart.
    const Bytes source =
        lutRecord(9, [](int p, int i, int j, int k) { return static_cast<uint8_t>(p * 50 + i + j + k); });
    // Offsets 20 and 3 are where a record keeps its entries and its node levels, so the source
    // record can be passed on without copying.
    const uint8_t* planes = source.data() + 20;
    const uint8_t* nodes = source.data() + 3;
    // The refused calls come before the good one and share its arguments except for the one under
    // test.
    EXPECT_EQ(CMChangeLUT___(h.get(), 5, planes, nodes), kCMParamErr);
    EXPECT_EQ(CMChangeLUT___(h.get(), 200, planes, nodes), kCMParamErr);
    EXPECT_EQ(CMChangeLUT___(nullptr, 9, planes, nodes), kCMParamErr);
    EXPECT_EQ(CMChangeLUT___(h.get(), 9, nullptr, nodes), kCMParamErr);
    ASSERT_EQ(CMChangeLUT___(h.get(), 9, planes, nodes), kCMNoErr);
    ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 255), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    EXPECT_EQ(h->lut.gridSize, 9);
    // 729 is 9³. The entries come back unscaled because the out rate was left at its default.
    EXPECT_EQ(std::memcmp(h->lut.nodes, planes, 4 * 729), 0);
}

// The multi-level enable: each of the four handles takes its own settings
// as CMSettingEnable___ would make it, colour and gray path alike.
TEST(AdjustTables, MultiLevelEnableSetsUpEveryHandle)
{
    // Black ink falls along the gray diagonal from the black node to white.
    const Bytes colourRecord = diagonalRecord({255, 252, 250, 248, 245, 240, 235, 230, 220, 190, 160, 130, 100, 70, 40,
                                               10, 0});
    const Bytes other = flatRecord(9);
    // Called twice to get two equal sets: one is enabled handle by handle as the reference, the
    // other by the single call under test.
    const auto open = [&] {
        std::vector<std::unique_ptr<OpenHandle>> out;
        for (int i = 0; i < 4; ++i) {
            out.push_back(std::make_unique<OpenHandle>(blockWith({colourRecord, other})));
            // EXPECT and not ASSERT: the ASSERT macros return without a value, which a lambda that
            // returns a vector cannot do.
            EXPECT_EQ(out.back()->result(), kCMNoErr);
        }
        // Text and graphics on the colour path with different LUTs, the
        // image with a brightness, line art on the gray path.
        EXPECT_EQ(CMSetColorMatchIntent___(out[1]->get(), 1), kCMNoErr);
        EXPECT_EQ(CMSetBrightness___(out[2]->get(), 20), kCMNoErr);
        EXPECT_EQ(CMSetColorMatchIntent___(out[3]->get(), 0x80), kCMNoErr);
        return out;
    };
    const auto handles = open();
    const auto expected = open();
    for (const auto& h : expected) {
        ASSERT_EQ(CMSettingEnable___(h->get()), kCMNoErr);
    }
    ASSERT_EQ(CMSettingEnableForXNbit___(handles[0]->get(), handles[1]->get(), handles[2]->get(), handles[3]->get()),
              kCMNoErr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The first star goes through the unique_ptr, the second through the OpenHandle to its
        // control block.
        const CMControl& got = **handles[i];
        const CMControl& want = **expected[i];
        EXPECT_EQ(std::memcmp(&got.lut, &want.lut, sizeof(colour::LutRecord)), 0);
        EXPECT_EQ(got.inputTables, want.inputTables);
        EXPECT_EQ(got.cmykControl, want.cmykControl);
        EXPECT_EQ(got.cmykCombined, want.cmykCombined);
    }
    // The gray path's table follows the diagonal: no ink at white, full at black.
    uint8_t gray[256];
    ASSERT_EQ(CMGetGrayTable___(handles[3]->get(), gray), kCMNoErr);
    // The gray table reads the curve backwards: gray[0] is curve level 255, where the diagonal
    // ends at 0, and gray[255] is level 0, where it starts at 255.
    EXPECT_EQ(gray[0], 0);
    EXPECT_EQ(gray[255], 255);
    // Handle 1 was set to intent 1, so it must hold the flat record: the call may not give all
    // four handles the LUT of the first.
    EXPECT_EQ((*handles[1])->lut.nodes[0], 9);
}

// A null handle or one malformed LUT refuses the call and changes none of
// the four.
TEST(AdjustTables, MultiLevelEnableChangesNothingWhenOneHandleFails)
{
    Bytes broken = flatRecord(7);
    broken[1] = 5;  // grid size 5
    std::vector<std::unique_ptr<OpenHandle>> handles;
    for (int i = 0; i < 4; ++i) {
        handles.push_back(std::make_unique<OpenHandle>(blockWith({flatRecord(3), broken})));
        ASSERT_EQ(handles.back()->result(), kCMNoErr);
        // The brightness is stored but not yet enabled, so an enable that got through to a handle
        // would rebuild its curves and show up in the comparison.
        ASSERT_EQ(CMSetBrightness___(handles.back()->get(), 10), kCMNoErr);
    }
    // The failing handle is the third, so the first two are good and come before it: they must not
    // have been written by the time the failure is found.
    ASSERT_EQ(CMSetColorMatchIntent___(handles[2]->get(), 1), kCMNoErr);
    std::vector<std::vector<uint8_t>> before;
    for (const auto& h : handles) {
        before.emplace_back(sizeof(CMControl));
        std::memcpy(before.back().data(), h->get(), sizeof(CMControl));
    }
    EXPECT_EQ(CMSettingEnableForXNbit___(handles[0]->get(), handles[1]->get(), handles[2]->get(), handles[3]->get()),
              kCMCalcErr);
    // Handle 2 still selects the broken record, yet the result is the parameter error: the null
    // test comes before any LUT is looked at.
    EXPECT_EQ(CMSettingEnableForXNbit___(handles[0]->get(), nullptr, handles[2]->get(), handles[3]->get()),
              kCMParamErr);
    // One comparison serves both refused calls, since neither may leave a trace in the handles
    // passed to it.
    for (std::size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(before[i].data(), handles[i]->get(), sizeof(CMControl)), 0);
    }
}

}  // namespace
}  // namespace colour_test
