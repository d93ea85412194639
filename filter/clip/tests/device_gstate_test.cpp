// The device's graphics state and clip commands, written through the
// page-language writer into memory and read back with the tests' decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clip_test_lists.h"
#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "test_support/klxpage_decoder.h"

using filter::clip::DeviceGState;
using filter::pagelang::testing::MemoryWriter;

namespace {

// Drives the device through interpreter state and compares the decoded commands and its public
// clip fields with expected values. Clips follow one of two routes: the host intersects polygons
// itself and sends the outcome at the next drawing, or the printer intersects and each clip is
// written at once. The tests share a fixture whose clip engine can be told to fail an allocation,
// which shows that saves, restores and clips stay consistent when memory runs out. Reading the
// commands also empties the writer, so each check sees what was written since the previous one.
constexpr double kPage = 1000;

class Device : public ::testing::Test {
protected:
    // May be called repeatedly within a test: each call replaces the device by a fresh one on the
    // same writer and clip engine. The clear comes last, so output from setting up the new device
    // or dropping the old one does not reach the first check.
    void make(bool printerIntersect)
    {
        device_ = std::make_unique<DeviceGState>(&writer_, &clip_, printerIntersect, kPage, kPage);
        // User space maps to dots with y flipped once more by the device,
        // so that commands carry the user coordinates.
        state_.setCTM(1, 0, 0, -1, 0, kPage);
        writer_.clear();
    }

    // The path is built in the shared state and must be cleared afterwards, or the next clip would
    // still contain this rectangle.
    void clipRect(double x0, double y0, double x1, double y1, bool evenOdd = false)
    {
        GfxPath* path = state_.getPath();
        path->moveTo(x0, y0);
        path->lineTo(x1, y0);
        path->lineTo(x1, y1);
        path->lineTo(x0, y1);
        path->close();
        if (evenOdd)
            device_->eoClip(&state_);
        else
            device_->clip(&state_);
        state_.clearPath();
    }

    std::vector<std::string> commands()
    {
        auto decoded = test_support::decodeKLXPage(writer_.bytes());
        EXPECT_TRUE(decoded.ok) << decoded.error;
        writer_.clear();
        return decoded.lines;
    }

    // Returns the first polygon alone and needs a non-empty list; with printer intersection
    // clipPolygons is null and this must not be called.
    cliptest::Poly current() { return cliptest::toPolys(device_->clipPolygons, 1)[0]; }

    MemoryWriter writer_;
    Clip clip_;
    GfxState state_{72, 72, 0, 0, kPage, kPage, 0, 1};
    std::unique_ptr<DeviceGState> device_;
};

// The host form of the box (10,10)-(20,20): a move to the first corner, then one line command
// whose 4 is the number of points that follow, starting with that same corner.
const std::vector<std::string> kClip10 = {"cmE 2", "bgpG 0", "mvpG 0;10;10", "lnpG 0;4;10;10;20;10;20;20;10;20",
                                          "clpG",  "enpG",   "capG 0;1"};

}  // namespace

TEST_F(Device, HostClipIsSentOnceForTwoDrawings)
{
    make(false);
    clipRect(10, 10, 20, 20);
    EXPECT_TRUE(commands().empty());
    device_->sendCurrentGState(&state_);
    EXPECT_EQ(commands(), kClip10);
    device_->sendCurrentGState(&state_);
    EXPECT_TRUE(commands().empty());
    // The same clip again, from another corner, changes nothing.
    clipRect(20, 20, 10, 10);
    device_->sendCurrentGState(&state_);
    EXPECT_TRUE(commands().empty());
}

TEST_F(Device, NestedSavesRestoreTheirClipsAndChangesAreSentAgain)
{
    make(false);
    std::vector<cliptest::Poly> saved;
    // Index 0 holds the page clip and index n the clip after n nested clips, so restoring level n
    // has to bring back saved[n].
    saved.push_back(current());
    for (int level = 0; level < 3; ++level) {
        device_->saveState(&state_);
        // The boxes shrink by 10 on each side: 0 to 500, 10 to 490, 20 to 480. The middle one uses
        // even-odd, so the rule has to change between levels as well as the shape.
        clipRect(10 * level, 10 * level, 500 - 10 * level, 500 - 10 * level, level == 1);
        saved.push_back(current());
    }
    EXPECT_EQ(device_->gstateDepth, 3);
    EXPECT_EQ(device_->clipRule, 2);
    device_->sendCurrentGState(&state_);
    // Discards the innermost clip's commands, so that the emptiness check after the loop covers
    // the restores alone.
    commands();
    for (int level = 2; level >= 0; --level) {
        SCOPED_TRACE(level);
        device_->restoreState(&state_);
        EXPECT_EQ(current(), saved[static_cast<size_t>(level)]);
        EXPECT_EQ(device_->gstateDepth, level);
    }
    EXPECT_EQ(device_->clipRule, 3);
    // A restore writes nothing; the next drawing sends the page clip.
    EXPECT_TRUE(commands().empty());
    device_->sendCurrentGState(&state_);
    auto sent = commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "capG 0;2");
    // A restore without a save changes nothing.
    device_->restoreState(&state_);
    EXPECT_EQ(device_->gstateDepth, 0);
    EXPECT_EQ(device_->popGState(), filter::clip::kGStateNothingSaved);
}

// Each save copies the clip; under a clip of thousands of points the
// copies are held on the job's memory. A save past it keeps a clip of no
// area, so what follows its restore is clipped away, and says so once.
TEST_F(Device, ManySavesUnderALargeClipStayWithinTheJobMemory)
{
    auto params = filter::job::testing::makeOfflineJob();
    constexpr uint64_t kBudget = 1 << 20;
    // 1 MiB shared by 512 saves leaves 2048 bytes each, about two per point for a clip of over
    // 1000 points, so the copies cannot all fit.
    params->memory().setBudget(kBudget);
    make(false);
    device_->setJobParams(params.get());
    GfxPath* path = state_.getPath();
    constexpr int kCorners = 2000;
    for (int i = 0; i < kCorners; ++i) {
        const double a = 2 * M_PI * i / kCorners;
        const double x = 500 + 450 * std::cos(a);
        const double y = 500 + 450 * std::sin(a);
        if (i == 0)
            path->moveTo(x, y);
        else
            path->lineTo(x, y);
    }
    path->close();
    device_->clip(&state_);
    state_.clearPath();
    const cliptest::Poly large = current();
    // The clip passes through the device and may lose points on the way; with too few left, the
    // saves might fit the budget and the test would prove nothing.
    ASSERT_GT(large.size(), 1000U);

    constexpr int kSaves = 512;
    testing::internal::CaptureStderr();
    for (int i = 0; i < kSaves; ++i) {
        device_->saveState(&state_);
        ASSERT_LE(params->memory().held(), kBudget);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Saves beyond the budget still get a record, so the depth is the full 512 and none counts as
    // failed; otherwise the restores below would not pair up.
    EXPECT_EQ(device_->gstateDepth, kSaves);
    EXPECT_EQ(device_->failedSaves, 0);
    size_t lines = 0;
    for (size_t at = log.find("DEBUG: a saved clip's polygons"); at != std::string::npos;
         at = log.find("DEBUG: a saved clip's polygons", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1U) << log;

    const cliptest::Poly noArea = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    int whole = 0;
    for (int level = kSaves - 1; level >= 0; --level) {
        device_->restoreState(&state_);
        const cliptest::Poly restored = current();
        if (restored == large)
            ++whole;
        else
            ASSERT_EQ(restored, noArea) << level;
        // Saves that fit come first: once one is whole, all outer ones are.
        ASSERT_TRUE(restored == large || whole == 0) << level;
    }
    // Both bounds matter: some saves kept the full clip and at least one fell back to the clip
    // without area.
    EXPECT_GT(whole, 10);
    EXPECT_LT(whole, kSaves);
    EXPECT_EQ(current(), large);
    // After the last restore every byte charged for saved copies has been given back.
    EXPECT_EQ(params->memory().held(), 0U);
}

TEST_F(Device, PrinterIntersectSendsEachClipAtOnceInsideSaveBrackets)
{
    make(true);
    device_->saveState(&state_);
    clipRect(10, 10, 20, 20);
    GfxPath* path = state_.getPath();
    path->moveTo(0, 0);
    // The three points of this curve coincide at (5,5), and the expected output holds no command
    // for it; the curve after it is the first to appear.
    path->curveTo(5, 5, 5, 5, 5, 5);
    path->curveTo(10, 0, 20, 10, 30, 0);
    device_->eoClip(&state_);
    state_.clearPath();
    device_->restoreState(&state_);
    // One restore more than there were saves. In this mode it still writes its closing bracket, so
    // the list ends with two of them; without printer intersection a stray restore writes nothing.
    device_->restoreState(&state_);
    EXPECT_EQ(commands(), (std::vector<std::string>{
                              "cppE 1", "bgpG 0", "mvpG 0;10;10", "lnpG 0;1;20;10", "lnpG 0;1;20;20", "lnpG 0;1;10;20",
                              "lnpG 0;1;10;10", "clpG", "enpG", "capG 0;1;1", "bgpG 0", "mvpG 0;0;0",
                              "bzpG 0;3;10;0;20;10;30;0", "clpG", "enpG", "capG 0;2;1", "cppE 2", "cppE 2"}));
}

TEST_F(Device, CollapsedPolygonsAndPageClipsHaveTheirFixedForms)
{
    make(false);
    // Without their fractions the three points all become (3,4), so the polygon has collapsed to
    // one dot although its exact coordinates differ. A single point counts as collapsed too.
    _CoordinatePoint dot[] = {{3.2, 4.9}, {3.9, 4.1}, {3.0, 4.0}};
    EXPECT_TRUE(DeviceGState::zeroClipCheck(dot, 3));
    EXPECT_TRUE(DeviceGState::zeroClipCheck(dot, 1));
    cliptest::ListGuard list{cliptest::makeList({{{3.2, 4.9}, {3.9, 4.1}, {3.0, 4.0}}})};
    // A collapsed polygon is sent as the unit square at the origin instead of its own points, the
    // same square that stands for a clip without area elsewhere.
    device_->makePathFromPolygon(1, 1, list.list);
    // The origin loses its fraction, so (0.9, 1.9) starts at (0,1), and the size of 10 by 10 puts
    // the opposite corner at (10,11).
    device_->setPageClip(0.9f, 1.9f, 10.0f, 10.0f);
    EXPECT_EQ(commands(), (std::vector<std::string>{"cmE 2", "bgpG 0", "mvpG 0;0;0", "lnpG 0;4;1;0;1;1;0;1;0;0", "clpG",
                                                    "enpG", "capG 0;2", "bgpG 0", "mvpG 0;0;1",
                                                    "lnpG 0;4;10;1;10;11;0;11;0;1", "clpG", "enpG", "capG 0;1;0"}));
}

TEST_F(Device, FlatnessAndMirrorsFollowTheInterpreter)
{
    make(false);
    state_.setFlatness(0);
    device_->updateFlatness(&state_);
    state_.setFlatness(5);
    device_->updateFlatness(&state_);
    device_->updateFlatness(&state_);
    // Flatness 0 writes nothing, 5 is written once, and repeating an unchanged 5 adds no second
    // command.
    EXPECT_EQ(commands(), (std::vector<std::string>{"flpG 5"}));
    struct Mirror {
        double m[6];
        int32_t expected;
    };
    // The signs of the first and fourth entries decide: a negative fourth alone gives 1, a
    // negative first alone gives 2. Both negative is a half turn, not a mirror, and gives 0, as
    // does the quarter turn where both are zero. Scale and offset play no part.
    const Mirror mirrors[] = {{{2, 0, 0, -3, 5, 7}, 1},
                              {{-1, 0, 0, 1, 0, 0}, 2},
                              {{1, 0, 0, 1, 0, 0}, 0},
                              {{-1, 0, 0, -1, 0, 0}, 0},
                              {{0, 1, -1, 0, 0, 0}, 0}};
    for (const Mirror& m : mirrors) {
        SCOPED_TRACE(m.expected);
        state_.setCTM(m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5]);
        EXPECT_EQ(DeviceGState::checkMirrorCTM(&state_), m.expected);
    }
}

// Each allocation of a save, a clip and a restore fails in turn: the clip
// stays as it was or becomes the new one whole, and saves stay paired.
TEST_F(Device, AllocationFailuresLeaveTheClipWholeAndSavesPaired)
{
    // Budget 0 fails the first allocation, and each step lets one more succeed, moving the failure
    // through the save, the clip and the restore.
    for (long budget = 0; budget < 30; ++budget) {
        SCOPED_TRACE(budget);
        make(false);
        clipRect(0, 0, 600, 600);
        cliptest::Poly outer = current();
        // Armed after the outer clip is made, so the state to fall back on is known to be whole.
        clip_.failAllocationAfter(budget);
        device_->saveState(&state_);
        clipRect(100, 100, 300, 300);
        cliptest::Poly inner = current();
        // The comparison is exact, including the starting corner and the direction of the points.
        const cliptest::Poly made = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
        if (device_->clipFailed)
            EXPECT_EQ(inner, outer);
        else
            EXPECT_EQ(inner, made);
        device_->restoreState(&state_);
        // Passing -1 switches the failures off again. It follows the restore, which therefore also
        // runs with whatever budget is left.
        clip_.failAllocationAfter(-1);
        EXPECT_FALSE(device_->clipFailed);
        EXPECT_EQ(device_->gstateDepth, 0);
        EXPECT_EQ(device_->failedSaves, 0);
        EXPECT_EQ(current(), outer);
        // With nothing saved any more, this restore must leave the clip alone; a miscounted save
        // would show up here.
        device_->restoreState(&state_);
        EXPECT_EQ(current(), outer);
    }
}

// A failed clip governs its save level and the ones inside it: a later
// clip intersects with it and so cannot end it; only the restore of its
// level (saved with a record or not) or a new page does.
TEST_F(Device, AFailedClipLastsUntilTheRestoreOfItsLevel)
{
    auto failClip = [this](double x0, double y0, double x1, double y1) {
        clip_.failAllocationAfter(0);
        clipRect(x0, y0, x1, y1);
        clip_.failAllocationAfter(-1);
    };
    for (const bool saveHasRecord : {true, false}) {
        SCOPED_TRACE(saveHasRecord ? "saved with a record" : "save without a record");
        make(false);
        clipRect(0, 0, 600, 600);
        // Failing the save itself leaves no record, and failedSaves counts it so that its restore
        // can still be matched.
        if (!saveHasRecord)
            clip_.failAllocationAfter(0);
        device_->saveState(&state_);
        clip_.failAllocationAfter(-1);
        ASSERT_EQ(device_->failedSaves, saveHasRecord ? 0 : 1);
        failClip(100, 100, 300, 300);
        ASSERT_TRUE(device_->clipFailed);
        clipRect(150, 150, 250, 250);
        EXPECT_TRUE(device_->clipFailed);
        // This pair opens and closes an inner level, so the failure, which belongs to the level
        // outside it, has to survive.
        device_->saveState(&state_);
        device_->restoreState(&state_);
        EXPECT_TRUE(device_->clipFailed);
        device_->restoreState(&state_);
        EXPECT_FALSE(device_->clipFailed);
        // A clip made after the level has ended succeeds and does not raise the flag again.
        clipRect(100, 100, 300, 300);
        EXPECT_FALSE(device_->clipFailed);
    }

    // Outside any save only a new page ends it; a stray restore does not.
    make(false);
    failClip(100, 100, 300, 300);
    ASSERT_TRUE(device_->clipFailed);
    device_->restoreState(&state_);
    EXPECT_TRUE(device_->clipFailed);
    device_->startPage(static_cast<float>(kPage), static_cast<float>(kPage));
    EXPECT_FALSE(device_->clipFailed);
}

TEST_F(Device, IntersectionRectNarrowsADisjointClipToTheUnitSquare)
{
    // Written where a polygon does not overlap the clip: the list keeps one polygon rather than
    // becoming empty, so code that reads the first polygon still finds one.
    const cliptest::Poly unit = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    struct Case {
        const char* name;
        std::vector<cliptest::Poly> polys;
        int32_t result;
    };
    // The current clip is the box (10,10)-(20,20) after clipRect below.
    const Case cases[] = {
        {"overlapping boxes", {cliptest::rect(15, 15, 40, 40)}, 1},
        {"a box inside", {cliptest::rect(12, 12, 13, 13)}, 1},
        {"a triangle whose box overlaps though it misses the clip", {{{0, 30}, {30, 0}, {30, 30}}}, 1},
        {"disjoint boxes", {cliptest::rect(30, 30, 40, 40)}, 0},
        {"boxes that only touch", {cliptest::rect(20, 10, 30, 20)}, 0},
        {"only the first polygon counts", {cliptest::rect(30, 30, 40, 40), cliptest::rect(15, 15, 40, 40)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(false);
        clipRect(10, 10, 20, 20);
        cliptest::Poly before = current();
        cliptest::ListGuard list{cliptest::makeList(c.polys)};
        // The answer is 1 when the clip may stay and 0 when it was narrowed. Boxes sharing just an
        // edge, such as 10 to 20 beside 20 to 30, give 0: an overlap needs area.
        EXPECT_EQ(device_->checkIntersectionRect(static_cast<int32_t>(c.polys.size()), list.list), c.result);
        EXPECT_EQ(device_->clipCount, 1);
        EXPECT_EQ(current(), c.result == 1 ? before : unit);
        // The check changes the host's polygons without writing; nothing reaches the output here.
        EXPECT_TRUE(commands().empty());
    }

    // Several polygons on both sides: nothing is compared.
    make(false);
    cliptest::ListGuard two{cliptest::makeList({cliptest::rect(30, 30, 40, 40), cliptest::rect(50, 50, 60, 60)})};
    ASSERT_EQ(device_->makePathFromPolygon(0, 2, two.list), 3);
    ASSERT_EQ(device_->clipCount, 2);
    cliptest::ListGuard far{
        cliptest::makeList({cliptest::rect(500, 500, 600, 600), cliptest::rect(700, 700, 800, 800)})};
    // These boxes lie far from both current polygons, yet the answer is 1 and the clip stays,
    // because with two on each side no comparison is made. One current polygon against two, as in
    // the last case above, is still compared.
    EXPECT_EQ(device_->checkIntersectionRect(2, far.list), 1);
    EXPECT_EQ(device_->clipCount, 2);

    // The printer keeps the clip: the host has nothing to narrow.
    make(true);
    cliptest::ListGuard one{cliptest::makeList({cliptest::rect(30, 30, 40, 40)})};
    EXPECT_EQ(device_->checkIntersectionRect(1, one.list), 1);
    EXPECT_EQ(device_->clipPolygons, nullptr);
}

TEST_F(Device, IntersectionRectWithoutMemoryKeepsTheClip)
{
    // Failing the first or the second allocation must give the memory error and leave the old
    // polygon in place, so the replacement has to be complete before the current clip is given up.
    for (long budget = 0; budget < 2; ++budget) {
        SCOPED_TRACE(budget);
        make(false);
        clipRect(10, 10, 20, 20);
        cliptest::Poly before = current();
        cliptest::ListGuard list{cliptest::makeList({cliptest::rect(30, 30, 40, 40)})};
        clip_.failAllocationAfter(budget);
        EXPECT_EQ(device_->checkIntersectionRect(1, list.list), filter::clip::kClipMemoryFull);
        clip_.failAllocationAfter(-1);
        EXPECT_EQ(current(), before);
    }
}
