// Page turning of the paged consumables tab.

#include "monitor/app/stm_tab2_pages.h"

#include <algorithm>

namespace statora {

// Prepares a turn towards the stored page, or page 1 if that is out of range. With page 2 of 3
// stored, the next page is 2, the current page 3 and the motion backward.
void STM_Tab2Pages::open(int16_t storedPage, int16_t pageCount)
{
    iMaxPageCount = pageCount >= 2 && pageCount <= 4 ? pageCount : 1;
    iNextPageNum = storedPage >= 1 && storedPage <= iMaxPageCount ? storedPage : 1;
    iCurrentPageNum = iNextPageNum == iMaxPageCount ? 1 : static_cast<int16_t>(iNextPageNum + 1);
    iMotionState = 0;
}

std::string STM_Tab2Pages::indicator() const
{
    return std::to_string(iCurrentPageNum) + "/" + std::to_string(iMaxPageCount);
}

bool STM_Tab2Pages::stm_replacementPartsNextPage()
{
    if (!paged()) {
        return false;
    }
    // The wrap looks at the current page but the step counts from the next page, so turned() has
    // to complete one turn before another is asked for.
    iNextPageNum = iCurrentPageNum == iMaxPageCount ? 1 : static_cast<int16_t>(iNextPageNum + 1);
    iMotionState = 1;
    return true;
}

bool STM_Tab2Pages::stm_replacementPartsPreviousPage()
{
    if (!paged()) {
        return false;
    }
    iNextPageNum = iCurrentPageNum == 1 ? iMaxPageCount : static_cast<int16_t>(iNextPageNum - 1);
    iMotionState = 0;
    return true;
}

bool STM_Tab2Pages::stm_controlReplacementPage(int16_t page)
{
    if (!paged() || page < 1 || page > iMaxPageCount || page == iCurrentPageNum) {
        return false;
    }
    iNextPageNum = page;
    iMotionState = 1;
    return true;
}

// Each step is twice the last, held between 0 and the end. A step that moves nothing also ends the
// slide, so a zero width cannot keep it running.
bool STM_Slide::step()
{
    if (iDone) {
        return false;
    }
    iStep *= 2;
    const double before = iPosition;
    iPosition = std::clamp(before + (iForward ? iStep : -iStep), 0.0, std::max(iEnd, 0.0));
    iDone = iPosition == before || (iForward ? iPosition >= iEnd : iPosition <= 0);
    return !iDone;
}

}  // namespace statora
