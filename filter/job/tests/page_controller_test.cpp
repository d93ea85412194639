// The page controller's answer sequences for the cases that matter: N-up,
// page sets, reverse order, duplex dummies, booklets, copies, manual
// duplex, skip-blank, clamping and cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_two_pass.h"
#include "filter/job/page_controller.h"
#include "page_sequence.h"

namespace filter::job {
namespace {

using testing::FakeTwoPass;
using testing::runPass;
using testing::trace;

// Builds the one-up, one-copy job that each case then alters. Both ends of the range count, so
// pages(1, 5) has 5 effective pages.
PageControlParam pages(int32_t first, int32_t last)
{
    PageControlParam p;
    p.startUnit = 1;
    p.endUnit = 1;
    p.firstPage = first;
    p.lastPage = last;
    p.layoutPage = 1;
    p.effectivePages = last - first + 1;
    return p;
}

struct Case {
    const char* name;
    PageControlParam param;
    std::string expected;
    bool units = false;
};

std::vector<Case> cases()
{
    std::vector<Case> c;
    {
        // Page 5 is alone on its side, so the end of the job forces its form feed, not a full
        // layout.
        PageControlParam p = pages(1, 5);
        p.layoutPage = 2;
        c.push_back({"5 pages 2-up simplex", p, "1 2f 3 4f 5fe -2"});
    }
    {
        PageControlParam p = pages(1, 4);
        p.pageSet = 2;
        c.push_back({"page set 2 skips the first side", p, "2f 4fe -2"});
        p.pageSet = 1;
        c.push_back({"page set 1", p, "1f 3fe -2"});
    }
    {
        PageControlParam p = pages(1, 4);
        p.isReverse = 1;
        p.pageSet = 1;
        c.push_back({"page set 1 reverse maps side p to 2p-1", p, "3f 1fe -2"});
        p.pageSet = 2;
        c.push_back({"page set 2 reverse maps side p to 2p", p, "4f 2fe -2"});
        p.pageSet = 0;
        c.push_back({"reverse", p, "4f 3f 2f 1fe -2"});
    }
    {
        PageControlParam p = pages(1, 3);
        p.isHostbase = 1;
        p.isBothSide = 1;
        p.isBindingFirstFace = 1;
        c.push_back({"host duplex 3 sides binding first face: 1 dummy", p, "2fbr 1f 0db 3fe -2"});
    }
    {
        PageControlParam p = pages(1, 4);
        // With binding first face off, page 1 goes out as a back side. A dummy front completes its
        // sheet, and another dummy backs page 4.
        p.isHostbase = 1;
        p.isBothSide = 1;
        c.push_back({"host duplex 4 sides binding off: 2 dummies", p, "1fbr 0d 3fbr 2f 0db 4fe -2"});
    }
    {
        PageControlParam p = pages(1, 5);
        // Five pages round up to 8 cells on two sheets, inner sheet first: 4 5, blank 3, 2 blank,
        // blank 1. A blank cell answers -4, a wholly blank side a single 0.
        p.isBooklet = 1;
        c.push_back({"booklet of 5 pages", p, "4 5f -4d 3f 2 -4fd -4d 1fe -2"});
        p.bookletSheets = 1;
        c.push_back({"booklet of 5 pages in 1-sheet sections", p, "2 3f 4 1f 0d -4d 5fe -2"});
    }
    {
        PageControlParam p = pages(1, 1);
        p.isBooklet = 1;
        c.push_back({"booklet of 1 page skips the blank sheet", p, "0d -4d 1fe -2"});
    }
    {
        PageControlParam p = pages(1, 3);
        p.endUnit = 2;
        c.push_back({"two collated copies", p, "1f#1 2f#1 3fu#1 1f#2 2f#2 3fe#2 -2", true});
        p.isNoCollate = 1;
        c.push_back({"two uncollated copies", p, "1f#1 1fu#1 2f#1 2fu#1 3f#1 3fue#1 -2", true});
    }
    {
        // Back sides go out first with the unit counting down from 2 to 1. After the s flag the
        // fronts follow with the unit counting up, and the dummy stands in for the missing back of
        // page 3.
        PageControlParam p = pages(1, 3);
        p.endUnit = 2;
        p.isManualDuplex = 1;
        p.isBothSide = 1;
        p.isBindingFirstFace = 1;
        c.push_back(
            {"manual duplex, first variant, 2 copies", p, "0d#2 2fbru#2 0d#1 2fbrs#1 1f#1 3fu#1 1f#2 3fe#2 -2", true});
    }
    {
        PageControlParam p = pages(0, -3);
        // The helper's formula gives -2 for this range, so the count is set to match the clamped
        // single page.
        p.effectivePages = 1;
        c.push_back({"first 0 and last -3 clamp to 1 and 1", p, "1fe -2"});
    }
    return c;
}

TEST(PageControllerTest, AnswerSequencesOfTheEdgeCases)
{
    // Each case needs a fresh controller, because a pass uses up its state.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        PageController controller(c.param);
        EXPECT_EQ(trace(runPass(controller), c.units), c.expected);
    }
}

}  // namespace
}  // namespace filter::job
