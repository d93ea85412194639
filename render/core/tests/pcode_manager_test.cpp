// A band's display list: blocks, size accounting, merging, the line classes
// and the replay loop's stops.

#include <gtest/gtest.h>

#include "band_fixture.h"

namespace render {
namespace {

using testing::BandFixture;
using testing::ListFixture;

// Flattens the blocks into one vector in list order, so a test can compare record kinds without
// caring where a block ends.
std::vector<PcodeKind> kinds(const CPcodeManager& manager)
{
    std::vector<PcodeKind> out;
    for (const CPcodeBlock* b = manager.GetBlockControl()->GetPcodeBlock(); b != nullptr; b = b->GetNextBlock()) {
        for (uint16_t i = 0; i < b->GetRegistNumber(); ++i) {
            out.push_back(b->GetPcode(i)->kind);
        }
    }
    return out;
}

TEST(PcodeManager, TheThousandAndFirstRecordStartsASecondBlock)
{
    ListFixture list;
    // The cast wraps the value, so the record with i = 1000 carries 1000 - 3 * 256 = 232. A record
    // counts 4 bytes, which makes 1001 * 4 = 4004.
    for (int i = 0; i < 1001; ++i) {
        ASSERT_EQ(list.manager.MakePcodeLogicalFunc(static_cast<uint8_t>(i)), kOK);
    }
    const CPcodeBlock* first = list.manager.GetBlockControl()->GetPcodeBlock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRegistNumber(), 1000);
    ASSERT_NE(first->GetNextBlock(), nullptr);
    EXPECT_EQ(first->GetNextBlock()->GetRegistNumber(), 1);
    EXPECT_EQ(static_cast<CPcodeLogicalFunc*>(first->GetNextBlock()->GetPcode(0))->rop, 1000 % 256);
    EXPECT_EQ(list.manager.GetPcodeSize(), 4004u);
}

TEST(PcodeManager, RectanglesMergeOnlyWhenLast)
{
    const PcodeSetsBBA a{0, 10, {}};
    const PcodeSetsBBA below{10, 10, {}};
    ListFixture merged;
    ASSERT_EQ(merged.manager.MakePcodeRectangle(&a, 5, 10, 32, 0), kOK);
    // The first rectangle covers rows 0 to 9 and this one rows 10 to 14 at the same x and width,
    // so the record already there grows to 15 rows and the size stays at the 8 bytes of one
    // rectangle.
    ASSERT_EQ(merged.manager.MakePcodeRectangle(&below, 5, 5, 32, 0), kOK);
    EXPECT_EQ(kinds(merged.manager).size(), 1u);
    EXPECT_EQ(merged.manager.GetPcodeSize(), 8u);

    ListFixture apart;
    ASSERT_EQ(apart.manager.MakePcodeRectangle(&a, 5, 10, 32, 0), kOK);
    // A record in between has to stop the merge, because growing the earlier rectangle would move
    // the second drawing ahead of this change of state.
    ASSERT_EQ(apart.manager.MakePcodeLogicalFunc(0xCC), kOK);
    ASSERT_EQ(apart.manager.MakePcodeRectangle(&below, 5, 5, 32, 0), kOK);
    EXPECT_EQ(kinds(apart.manager).size(), 3u);

    ListFixture cleared;
    ASSERT_EQ(cleared.manager.MakePcodeRectangle(&a, 5, 10, 32, 0), kOK);
    // Makes the manager forget the last rectangle without adding a record, so the next one starts
    // afresh even though it would fit.
    cleared.manager.RectClear();
    ASSERT_EQ(cleared.manager.MakePcodeRectangle(&below, 5, 5, 32, 0), kOK);
    EXPECT_EQ(kinds(cleared.manager).size(), 2u);
}

TEST(PcodeManager, SeparatorTakesTheSizeOfWhatFollows)
{
    ListFixture list;
    ASSERT_EQ(list.manager.MakePcodeCodeSeparator(), kOK);
    ASSERT_EQ(list.manager.MakePcodeMask2(1, 2), kOK);
    ASSERT_EQ(list.manager.MakePcodeOffsetMask(1, 2), kOK);
    ASSERT_EQ(list.manager.MakePcodeByteMask(3), kOK);
    // The separator is recorded before the size of what follows is known. InitSubSize fills it in
    // afterwards and returns the same number, so it has to run once the records are all in.
    EXPECT_EQ(list.manager.InitSubSize(), 24u);
    const auto* separator =
        static_cast<CPcodeCodeSeparator*>(list.manager.GetBlockControl()->GetPcodeBlock()->GetPcode(0));
    EXPECT_EQ(separator->subSize, 24u);
}

TEST(PcodeManager, ListsStartByPageModeAndSpace)
{
    // Modes 8 and 9 open with a separator, and the gray mode 8 list adds a page space record. Mode
    // 2 starts empty even in gray, so both the mode and the space count.
    ListFixture gray8(8, kPageSpaceGray);
    EXPECT_EQ(kinds(gray8.manager), (std::vector<PcodeKind>{PcodeKind::CodeSeparator, PcodeKind::PageSpace}));
    ListFixture colour9(9, kPageSpaceColour);
    EXPECT_EQ(kinds(colour9.manager), (std::vector<PcodeKind>{PcodeKind::CodeSeparator}));
    ListFixture mode2(2, kPageSpaceGray);
    EXPECT_TRUE(kinds(mode2.manager).empty());
}

TEST(PcodeManager, TargetTypeChoosesTheLineClasses)
{
    const PcodeSetsBBA pos{0, 0, {}};
    for (TARGET_TYPE type : {TARGET_LINE, TARGET_FILL, TARGET_OTHER}) {
        SCOPED_TRACE(type);
        ListFixture list;
        // Set before any record is made, because the class is chosen when the record is made.
        list.target.SetTargetType(type);
        const bool line = type == TARGET_LINE;
        ASSERT_EQ(list.manager.MakePcodeLset(1, testing::lineSet({{0, 0, 1}})), kOK);
        // A set with a count of 0 is still recorded and still owns its buffer.
        ASSERT_EQ(list.manager.MakePcodeVset(0, testing::lineSet({})), kOK);
        ASSERT_EQ(list.manager.MakePcodeRectset(0, testing::lineSet({})), kOK);
        auto* runs = static_cast<PcodeCMPLsetData*>(VORAMem_Alloc(4, 0));
        ASSERT_EQ(list.manager.MakePcodeCMPLset(0, 1, runs), kOK);
        ASSERT_EQ(list.manager.MakePcodeRectangle(&pos, 3, 3, 32, 0), kOK);
        const std::vector<PcodeKind> expected =
            line ? std::vector<PcodeKind>{PcodeKind::Lset_L, PcodeKind::Vset_L, PcodeKind::Rectset_L,
                                          PcodeKind::CMPLset_L, PcodeKind::Rectangle_L}
                 : std::vector<PcodeKind>{PcodeKind::Lset, PcodeKind::Vset, PcodeKind::Rectset, PcodeKind::CMPLset,
                                          PcodeKind::Rectangle};
        EXPECT_EQ(kinds(list.manager), expected);
        EXPECT_EQ(list.manager.GetDrawn(), 1);
        // The lists are deleted unreplayed: their buffers go with them.
    }
}

TEST(PcodeManager, ReplayEndsAtTerminationAndStopsAtAFailure)
{
    BandFixture band(16, 4);
    ListFixture ok;
    ASSERT_EQ(ok.manager.MakePcodeLogicalFunc(0xCC), kOK);
    ASSERT_EQ(ok.manager.MakePcodeTermination(), kOK);
    // This record would fail if it were replayed, as the second half shows, so kOK proves that the
    // loop ended at the termination.
    ASSERT_EQ(ok.manager.MakePcodeDeleteImage(1), kOK);
    EXPECT_EQ(ok.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);

    const PcodeSetsBBA pos{0, 0, {}};
    ListFixture bad;
    ASSERT_EQ(bad.manager.MakePcodeRectangle(&pos, 2, 2, 4, 0), kOK);
    ASSERT_EQ(bad.manager.MakePcodeDeleteImage(1), kOK);
    bad.close();
    EXPECT_EQ(bad.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kBadArg);
    // The rectangle came before the failing record, yet a replay that stops does not send the
    // band.
    EXPECT_TRUE(band.callbacks.sent.empty());
}

TEST(PcodeManager, AFailedListTakesNoRecords)
{
    CTargetType target;
    CPcodeManager manager(&target);
    render_standin::failAllocation(1);
    EXPECT_EQ(manager.InitPcodeManager(2, kPageSpaceColour, 0), kMemFull);
    // Switched off before the next call, so the kMemFull below comes from the failure the manager
    // remembers and not from a new one.
    render_standin::failAllocation(0);
    EXPECT_EQ(manager.MakePcodeLogicalFunc(0xCC), kMemFull);
    BandFixture band(16, 4);
    // Replaying a list that never came into being is no error: there is nothing to draw.
    EXPECT_EQ(manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);
}

TEST(PcodeManager, AFailedSetLeavesTheBufferWithTheCaller)
{
    ListFixture list;
    // Made before the failure is armed, because building the set allocates memory too.
    void* data = testing::lineSet({{0, 0, 1}});
    render_standin::failAllocation(1);
    EXPECT_EQ(list.manager.MakePcodeLset(1, data), kMemFull);
    render_standin::failAllocation(0);
    // A failed record leaves the drawn mark and the size as they were, so the list still counts as
    // empty.
    EXPECT_EQ(list.manager.GetDrawn(), 0);
    EXPECT_EQ(list.manager.GetPcodeSize(), 0u);
    // The manager owns the buffer only after kOK; on a failure the caller frees it.
    VORAMem_Free(data);
}

}  // namespace
}  // namespace render
