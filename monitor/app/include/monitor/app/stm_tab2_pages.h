#pragma once
// The paged consumables tab's page turning and the slide of a turn, without
// views: which page comes next, the "n/m" indicator, and the slide's
// positions one main-loop timer step at a time.

#include <algorithm>
#include <cstdint>
#include <string>

namespace statora {

class STM_Tab2Pages {
public:
    // A count other than 2, 3 or 4 reads as one page with no paging; a
    // stored page outside the pages reads as page 1. The stored page then
    // comes in backwards, from the page after it.
    void open(int16_t storedPage, int16_t pageCount);

    int16_t stm_tab2PageNum() const { return iCurrentPageNum; }
    int16_t nextPage() const { return iNextPageNum; }
    int16_t pageCount() const { return iMaxPageCount; }
    bool paged() const { return iMaxPageCount > 1; }
    // 1 forward (the next page from the right), 0 backward.
    int16_t motion() const { return iMotionState; }
    // "2/3" for page 2 of 3.
    std::string indicator() const;

    // Each prepares a turn (false: nothing to turn); turned() ends it.
    bool stm_replacementPartsNextPage();
    bool stm_replacementPartsPreviousPage();
    // The page of a part (0: none) comes in forwards unless it is shown.
    bool stm_controlReplacementPage(int16_t page);
    void turned() { iCurrentPageNum = iNextPageNum; }

private:
    int16_t iCurrentPageNum = 1;
    int16_t iNextPageNum = 1;
    int16_t iMaxPageCount = 1;
    int16_t iMotionState = 0;
};

// The slide of a turn: every step doubles (2, 4, 8, ... points) and the
// position stays within 0 and the end. It stops at its end, or when a step
// no longer moves.
class STM_Slide {
public:
    STM_Slide(double position, double end, bool forward) : iPosition(position), iEnd(end), iForward(forward) {}
    // One timer step; false when no step follows.
    bool step();
    double position() const { return iPosition; }
    // Where the slide ends: the end forwards, 0 backwards.
    double target() const { return iForward ? std::max(iEnd, 0.0) : 0; }

private:
    double iPosition;
    double iEnd;
    bool iForward;
    double iStep = 1;
    bool iDone = false;
};

}  // namespace statora
