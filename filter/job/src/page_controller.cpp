// PageController: construction, the counts of a pass and the answer for
// each cell position.
#include "filter/job/page_controller.h"

#include <algorithm>

#include "filter/job/global_vp_params.h"
#include "filter/job/two_pass.h"
#include "filter/params/bounded.h"
#include "page_controller_math.h"

namespace filter::job {

using pagemath::ceilDiv;
using pagemath::isOdd;
using pagemath::mul;
using pagemath::saturate;

// Turns a job's page range, layout, duplex, copy and booklet settings into a sequence of answers,
// one logical page or marker per cell position. The constructor settles conflicting settings, then
// resetController derives page and paper counts and builds the tables. After that, getPageNumber
// is called repeatedly: it asks getPrintPageNumber for the next position, which maps the running
// paper number to a sheet side, picks the page on it and updates the flags for side, form feed and
// end. When a pass ends, getPageNumber restarts it for the next collated copy or for the back pass
// of manual duplex.
PageController::PageController(const PageControlParam& param)
{
    twoPass = param.twoPass;
    int32_t recordPageSet = param.pageSet;
    startUnit = param.startUnit;
    endUnit = param.endUnit;
    firstPage = param.firstPage;
    lastPage = param.lastPage;
    layoutPage = param.layoutPage;
    if (isPrescanPass()) {
        recordPageSet = 0;
    }

    isReverse = param.isReverse;
    isHostbase = param.isHostbase;
    isLandscape = param.isLandscape;
    isBindingFirstFace = param.isBindingFirstFace;
    isBothSide = param.isBothSide;
    isManualDuplex = param.isManualDuplex;
    isSideTransport = param.isSideTransport;
    isManualDuplex2 = param.isManualDuplex2;
    bothSideBind = param.bothSideBind;
    isNoCollate = param.isNoCollate;
    isSkipBlank = param.isSkipBlank;
    effectivePages = param.effectivePages;
    params = param.params;
    isBooklet = param.isBooklet;
    bookletOpenForm = param.bookletOpenForm;
    // A negative section size would never end the section walk.
    bookletSheets = std::max(param.bookletSheets, 0);
    printingNumber = kPageEndOfPass;
    isFirstPass = 1;
    isEndOfSide = 0;

    if (isBooklet != 0) {
        isSkipBlank = 0;
        isNoCollate = 0;
        isReversePrint = 0;
        isReverse = 0;
        recordPageSet = 0;
        layoutPage = 2;
        isBindingFirstFace = 1;
        bothSideBind = isLandscape != 0 ? 1 : 0;
    }

    // Later arithmetic relies on these lower bounds: layoutPage is a divisor, and 1 <= firstPage
    // <= lastPage keeps the range length positive and within int32.
    firstPage = std::max(firstPage, 1);
    lastPage = std::max(lastPage, firstPage);
    layoutPage = std::max(layoutPage, 1);
    endUnit = std::max(endUnit, 1);

    // Manual duplex runs in two passes, so isBothSide is cleared to keep the same-sheet swap of
    // printer duplex out of it. getPageNumber later switches pageSet to 1 and isReverse to 0 for
    // the back pass.
    if (isManualDuplex != 0) {
        isReverse = isManualDuplex2 != 0 ? 0 : 1;
        pageSet = 2;  // the front pass prints the even sides
        isBothSide = 0;
    } else {
        pageSet = isBothSide != 0 ? 0 : recordPageSet;
    }
    // Uncollated output repeats one side until its copies are done, which would break the
    // alternation of front and back that this duplex mode needs.
    if (isHostbase != 0 && isBothSide != 0) {
        isNoCollate = 0;
    }

    // Needs the final pageSet, isBooklet and clamped range, as it counts pages and fills tables
    // from them. It also sets copies, so the test below cannot move above it.
    resetController();
    if (copies == 1) {
        isNoCollate = 0;
    }
}

PageController::~PageController() = default;

bool PageController::isTwoSidedControlled() const
{
    return (isHostbase != 0 && isBothSide != 0) || isManualDuplex != 0;
}

bool PageController::isPrescanPass() const
{
    return twoPass != nullptr && twoPass->getTwoPassProc() == kTwoPassScanPass;
}

bool PageController::isBlank(int32_t page) const
{
    return twoPass != nullptr && twoPass->getTwoPassBlankPage(page) != 0;
}

// The order matters: logicalPages feeds logicalPapers, which feeds dummyPapers and allPapers.
// isEndOfPrint is cleared first because setAllLogicalPages raises it again for an empty job, and
// the selection list is read before the booklet table, which depends on hasList.
void PageController::resetController()
{
    sideCounter = 0;
    cellNumber = 1;
    paperNumber = 1;
    isDummyPage = 0;
    isBackSide = 0;
    isReversePrint = 0;
    isEndOfPrint = 0;
    isNeedFormFeed = 0;
    isNewUnit = 1;
    setAllLogicalPages();
    setLogicalPapers();
    // The first pass of manual duplex counts units down, and getPageNumber subtracts one before
    // use: endUnit 3 starts at 4 and yields 3, 2, 1.
    unitCount = (isManualDuplex != 0 && isManualDuplex2 == 0) ? saturate(static_cast<int64_t>(endUnit) + 1) : 0;
    unitCounter = 0;
    copyCounter = 0;
    copies = endUnit;
    allPapers = saturate(static_cast<int64_t>(logicalPapers) + dummyPapers);
    indexOfPaper = 0;
    buildListIndex();
    if (isBooklet != 0) {
        setBookletPaperNumberTbl();
        isBookletFront = 1;
    }
}

void PageController::setAllLogicalPages()
{
    if (isSkipBlank != 0) {
        logicalPages = setPaperNumberTbl();
    } else {
        int32_t pages = params != nullptr ? params->getLogicalPages() : 0;
        if (pages <= 0) {
            pages = lastPage - firstPage + 1;  // lastPage >= firstPage >= 1: no overflow
        }
        logicalPages = std::max(std::min(pages, effectivePages), 0);
        if (isBooklet != 0) {
            // Rounded up to whole sheets of four pages, within int32.
            constexpr int64_t kMaxBookletPages = (int64_t{INT32_MAX} / 4) * 4;
            // Five logical pages become 8 booklet pages. If one section of bookletSheets sheets
            // needs more than that, say 3 sheets with 12 pages, the booklet is made as a single
            // section instead.
            bookletPages = static_cast<int32_t>(std::min((int64_t{logicalPages} + 3) / 4 * 4, kMaxBookletPages));
            if (bookletPages < mul(4, bookletSheets)) {
                bookletSheets = 0;
            }
        }
    }
    if (logicalPages == 0) {
        isEndOfPrint = 1;
    }
}

void PageController::setLogicalPapers()
{
    // With one page per side, the count returned by a skip-blank pass already equals the number of
    // kept sides. With more, a kept side may hold blank cells, so the sides counted while filling
    // the table are used.
    if (isSkipBlank == 0 || layoutPage < 2) {
        logicalPapers = ceilDiv(logicalPages, layoutPage);
    } else {
        logicalPapers = nonBlankPapers;
    }
    // Five sides give 3 for set 1 and 2 for set 2. Skip-blank passes are left out because
    // isWantedBySheet has already applied the set.
    if (isManualDuplex == 0 && pageSet != 0 && isSkipBlank == 0) {
        // Only every other sheet side is printed.
        logicalPapers = pageSet == 1 ? ceilDiv(logicalPapers, 2) : logicalPapers / 2;
    }
    setDummyPages();
    // A job of one side printed with set 2 has nothing to print. Zero logicalPages makes
    // getPrintPageNumber answer kPageEndOfPass at once.
    if (logicalPapers == 0) {
        logicalPages = 0;
    }
}

// Fills the sides up to whole sheets. Three sides need one dummy. If the first page does not start
// on a front face, 4 sides shift by one and need a dummy before and after, 6 in total, while 3
// sides need just the one in front.
void PageController::setDummyPages()
{
    dummyPapers = 0;
    if (!isTwoSidedControlled()) {
        return;
    }
    if (isOdd(logicalPapers)) {
        dummyPapers = 1;
    } else if (logicalPapers != 0 && isBindingFirstFace == 0) {
        dummyPapers = 2;
    }
}

int32_t PageController::getLogicalAllPapers() const
{
    return saturate(mul(endUnit, allPapers));
}

// Takes effect at the next request: getPrintPageNumber returns before it would clear these flags.
void PageController::setJobCancel()
{
    isEndOfUnit = 1;
    isEndOfSide = 1;
    isEndOfPrint = 1;
}

// Swaps the two sides of each sheet so that the back comes first: 1, 2, 3, 4 become 2, 1, 4, 3.
// Without first-face binding the result drops by one, giving 1, 0, 3, 2, where 0 is the empty
// front of the first sheet. Sides outside 1 to logicalPapers become dummies, except in a booklet,
// whose table lookup checks the range itself.
int32_t PageController::getDuplexForwardPaper(int32_t k)
{
    if (!isTwoSidedControlled()) {
        return k;
    }
    int64_t m = isOdd(k) ? int64_t{k} + 1 : int64_t{k} - 1;
    if (isBindingFirstFace == 0) {
        m -= 1;
    }
    if (isBooklet != 0) {
        return saturate(m);
    }
    if (m < 1) {
        isDummyPage = 1;
        isBackSide = 0;
        return kPageNone;
    }
    if (m <= logicalPapers) {
        return static_cast<int32_t>(m);
    }
    isDummyPage = 1;
    isBackSide = 1;
    return kPageNone;
}

// Counts from the last side down. With printer duplex and 4 papers, k = 1, 2, 3, 4 gives r = 4, 3,
// 2, 1 and after the swap 3, 4, 1, 2: last sheet first, its lower-numbered side leading.
int32_t PageController::getDuplexReversePaper(int32_t k)
{
    int64_t r = int64_t{allPapers} + 1 - k;
    if (isHostbase != 0 && isBothSide != 0) {
        r = isOdd(r) ? r + 1 : r - 1;  // the other side of the same sheet
    }
    if (!isTwoSidedControlled()) {
        return saturate(r);
    }
    const int64_t m = isBindingFirstFace == 0 ? r - 1 : r;
    if (isBooklet != 0) {
        return saturate(m);
    }
    if (m < 1) {
        isDummyPage = 1;
        isBackSide = 1;
        return kPageNone;
    }
    if (m <= logicalPapers) {
        return static_cast<int32_t>(m);
    }
    isDummyPage = 1;
    isBackSide = 0;
    return kPageNone;
}

// Each call uses up one position, dummies included, so sideCounter can be compared with the
// position totals in procEndofPrint. The paper number is mapped before the page is chosen, because
// choosing the page may already move paperNumber on.
int32_t PageController::getPrintPageNumber()
{
    if (isEndOfPrint != 0 || logicalPages == 0) {
        return kPageEndOfPass;
    }
    isDummyPage = 0;
    isReversePrint = 0;
    isEndOfUnit = 0;
    isEndOfSide = 0;
    isEndOfPrint = 0;
    isNeedFormFeed = 0;
    isBackSide = 0;
    sideCounter = saturate(int64_t{sideCounter} + 1);

    if (isNewUnit != 0) {
        const bool plain = isManualDuplex == 0 && isBothSide == 0 && isReverse == 0;
        if ((plain && pageSet == 2 && isSkipBlank == 0) || (isManualDuplex != 0 && pageSet == 1)) {
            // The first sheet side is the other set's.
            isNewUnit = 0;
            paperNumber += 1;
        }
    }

    const int32_t p = isReverse == 0 ? getDuplexForwardPaper(paperNumber) : getDuplexReversePaper(paperNumber);
    // A dummy side has had isBackSide set by the mapping functions, so just real sides are judged
    // here by parity.
    if (isTwoSidedControlled() && p != kPageNone) {
        if (isReverse == 0 || isManualDuplex != 0) {
            isBackSide = isOdd(p) ? 0 : 1;
        } else {
            isBackSide = isOdd(p) ? 1 : 0;  // printer duplex in reverse order
        }
        // Page 1 then lies on a back face, so the parity reading turns round.
        if (isBindingFirstFace == 0) {
            isBackSide = isBackSide != 0 ? 0 : 1;
        }
    }

    int32_t answer = kPageNone;
    if (isBooklet != 0 && !bookletTbl.empty()) {
        answer = getBookletPrintPageNum(p);
    } else if (!hasList) {
        answer = getPrintPageNum(p);
    } else {
        // The list's pages are counted as ordinals 1 to logicalPages.
        const int32_t savedFirst = firstPage;
        const int32_t savedLast = lastPage;
        // getPrintPageNum ends a short side when it meets lastPage, so both bounds must be
        // ordinals during the call. They are restored because other code needs the real page
        // range.
        firstPage = 1;
        lastPage = logicalPages;
        const int32_t ordinal = getPrintPageNum(p);
        firstPage = savedFirst;
        lastPage = savedLast;
        answer =
            (ordinal >= 1 && static_cast<size_t>(ordinal) <= listPages.size()) ? listPages[ordinal - 1] : kPageNone;
    }
    setIsReversePrint();
    // Runs after the answer, since it tests the counters as already advanced for the next
    // position.
    procEndofPrint();
    return answer;
}

int32_t PageController::getPrintPageNum(int32_t p)
{
    // In reverse order the papers are numbered within their set and are spread out here: paper 3
    // is side 5 in set 1 and side 6 in set 2.
    if (isManualDuplex == 0 && isBothSide == 0 && isSkipBlank == 0 && isReverse != 0 && pageSet != 0) {
        p = saturate(pageSet == 1 ? mul(2, p) - 1 : mul(2, p));
    }
    cellsPerSide = layoutPage;

    // A dummy side takes a single position whatever the layout. In uncollated output it is
    // repeated once per copy, like a printed side, before the paper number moves.
    if (p == kPageNone) {
        const int32_t step = isManualDuplex != 0 ? 2 : 1;
        if (isNoCollate == 0) {
            paperNumber = saturate(int64_t{paperNumber} + step);
            cellNumber = 1;
        } else {
            copyCounter += 1;
            if (copyCounter >= copies) {
                paperNumber = saturate(int64_t{paperNumber} + step);
                copyCounter = 0;
                isEndOfUnit = 1;
            }
        }
        return kPageNone;
    }

    // In a skip-blank pass p counts kept sheets, and the table turns it into the sheet's place in
    // the range. Entry 0 means no further sheet.
    if (!paperNumberTbl.empty()) {
        p = (p >= 1 && static_cast<size_t>(p) < paperNumberTbl.size()) ? paperNumberTbl[p] : 0;
        if (p == 0) {
            isEndOfPrint = 1;
            return kPageEndOfPass;
        }
    }

    // With 4 cells per side and firstPage 1, paper 3 starts at page 9, so cell 2 holds page 10.
    const int64_t base = mul(cellsPerSide, p - 1) + firstPage;
    const int32_t page = saturate(base + (cellNumber - 1) % layoutPage);
    cellNumber += 1;

    // The last page closes its side even if cells remain: of 10 pages at 4 per side, the third
    // side ends after two cells.
    if (page == lastPage) {
        advancePaper();
        cellNumber = 1;
        const int64_t positions = isNoCollate != 0 ? mul(copies, logicalPages) : int64_t{logicalPages} + dummyPapers;
        isNeedFormFeed = sideCounter > positions ? 0 : 1;
        return page;
    }
    if (cellNumber > cellsPerSide) {
        cellNumber = 1;
        advancePaper();
        isNeedFormFeed = page == base + layoutPage - 1 ? 1 : 0;
    }
    return page;
}

// Called when a side is complete. Uncollated output stays on the same paper until copies
// repetitions are done: with 3 copies the paper numbers run 1, 1, 1 and then move on.
void PageController::advancePaper()
{
    const bool skipsOtherSet = isReverse == 0 && pageSet != 0;
    if (isNoCollate != 0) {
        copyCounter += 1;
        if (copyCounter >= copies) {
            const int32_t step = (isManualDuplex != 0 || skipsOtherSet) ? 2 : 1;
            paperNumber = saturate(int64_t{paperNumber} + step);
            copyCounter = 0;
            isEndOfUnit = 1;
        }
        return;
    }
    // Stepping by 2 passes over the other set's sides. Skip-blank tables hold just the sheets of
    // the set, so there the step is 1.
    const int32_t step = (isManualDuplex != 0 || (skipsOtherSet && isSkipBlank == 0)) ? 2 : 1;
    paperNumber = saturate(int64_t{paperNumber} + step);
}

// Needs two calls per sheet side, first for the left entry and then for the right. isBookletFront
// tells them apart, and paperNumber moves only with the second, so that both calls look up the
// same entry.
int32_t PageController::getBookletPrintPageNum(int32_t p)
{
    BookletPair entry{kPageBookletBlank, kPageBookletBlank};
    if (p >= 1 && static_cast<size_t>(p) < bookletTbl.size()) {
        entry = bookletTbl[p];
    }
    const int32_t times = isManualDuplex != 0 ? 2 : 1;
    if (isBookletFront != 0) {
        if (entry[0] == kPageBookletBlank && entry[1] == kPageBookletBlank) {
            // A whole blank sheet is left out.
            indexOfPaper = 0;
            isDummyPage = 1;
            cellNumber += 2 * times;
            paperNumber += times;
            // One answer stands for both cells here, so the second position is counted by hand.
            // Otherwise the pass would run past bookletPages positions.
            sideCounter += 1;
            return kPageNone;
        }
        isBookletFront = 0;
        indexOfPaper = 1;
        if (entry[0] > 0) {
            return entry[0];
        }
        isDummyPage = 1;
        return kPageBookletBlank;
    }
    isBookletFront = 1;
    indexOfPaper = 2;
    cellNumber += 2 * times;
    paperNumber += times;
    isNeedFormFeed = 1;
    if (entry[1] > 0) {
        return entry[1];
    }
    isDummyPage = 1;
    return kPageBookletBlank;
}

// Layouts of 2 and 6 answer the opposite of 1, 4, 9 and 16, and isLandscape swaps the two groups.
// Other layouts answer false either way.
bool PageController::isPortraitPrint() const
{
    const int32_t n = layoutPage;
    if (isLandscape != 0) {
        return n == 2 || n == 6;
    }
    return n == 1 || n == 4 || n == 9 || n == 16;
}

// Each condition that holds flips the result, so an even number of them cancels out: portrait
// alone turns the back side, portrait together with bothSideBind 1 does not.
void PageController::setIsReversePrint()
{
    isReversePrint = 0;
    if (isTwoSidedControlled() && isBackSide != 0 && isDummyPage == 0) {
        const bool portrait = isPortraitPrint();
        const bool sideways = isSideTransport != 0;
        const bool manual2 = isManualDuplex2 != 0 && isManualDuplex != 0;
        const bool bind = bothSideBind == 1;
        isReversePrint = (portrait ^ sideways ^ manual2 ^ bind) ? 1 : 0;
    }
}

void PageController::procEndofPrint()
{
    const int64_t s = sideCounter;
    const int32_t n = layoutPage;
    bool end = false;
    if (isManualDuplex != 0) {
        // Both passes step by 2: with 4 papers the first runs 1, 3 and stops at 5, the second runs
        // 2, 4 and stops at 6.
        end = paperNumber > allPapers;
    } else if (pageSet == 0) {
        if (isBooklet != 0) {
            end = s + 1 > (isNoCollate != 0 ? mul(copies, bookletPages) : int64_t{bookletPages});
        } else if (s + 1 > (isNoCollate != 0 ? mul(copies, logicalPages) : int64_t{logicalPages} + dummyPapers)) {
            end = true;
        } else if (n >= 2 && isSkipBlank != 0 && isDummyPage == 0) {
            // After the last kept sheet. Counting non-blank pages instead
            // would end early when a kept sheet holds a blank cell.
            end = cellNumber == 1 && paperNumber > allPapers;
        }
    } else if (isSkipBlank == 0) {
        // Every other sheet side: the pass ends when the paper number has
        // passed the last side of the set. Counting positions instead loses
        // the cells of a short last side and repeated sides of uncollated
        // copies.
        end = isReverse != 0 ? paperNumber > allPapers : paperNumber > ceilDiv(logicalPages, n);
    } else if (isReverse != 0) {
        if (n >= 2) {
            // Single precision, as the sheet count has always been taken.
            const float sheets = static_cast<float>(s + n - 1) / static_cast<float>(n);
            const int64_t v = filter::params::truncSaturated(static_cast<double>(static_cast<float>(n) * sheets));
            const int64_t cells = mul(n, allPapers);
            end = isNoCollate != 0 ? v >= cells : v > cells;
        } else {
            end = s >= allPapers;
        }
    } else if (n == 1) {
        end = s >= allPapers;
    } else {
        end = ceilDiv(logicalPages, n) < paperNumber || s == mul(n, nonBlankPapers);
    }
    if (end) {
        isEndOfPrint = 1;
    }
}

int32_t PageController::getPageNumber()
{
    // Reads the flag left by the previous answer, so it must come before getPrintPageNumber clears
    // it.
    if (isNeedFormFeed != 0) {
        indexOfPaper = 0;
    }
    // A zero sideCounter marks the start of a unit. isEndOfSide is still set from the end of the
    // front pass and restarts the unit count at 1 for the back pass.
    if (sideCounter == 0) {
        if (isEndOfSide != 0) {
            unitCount = 0;
        }
        if (isManualDuplex != 0 && isManualDuplex2 == 0 && isFirstPass != 0) {
            unitCount = std::max(unitCount - 1, 1);  // the front pass makes the units backwards
        } else {
            unitCount = std::min(unitCount + 1, endUnit);
        }
    }

    const int32_t a = getPrintPageNumber();

    // A cancelled booklet pass answers kPageEndOfPass and must not restart.
    if ((a >= 0 || (isBooklet != 0 && a == kPageBookletBlank)) && isEndOfPrint != 0) {
        bool nextUnit = false;
        const bool collated = isNoCollate == 0 && endUnit > 1;
        if (collated) {
            // With 2 copies of 3 pages the third answer rewinds the counters and clears
            // isEndOfPrint, so the caller sees 1, 2, 3, 1, 2, 3 and the end flag only with the
            // last.
            unitCounter += 1;
            if (unitCounter < copies) {
                isEndOfUnit = 1;
                sideCounter = 0;
                cellNumber = 1;
                paperNumber = 1;
                isNewUnit = 1;
                isEndOfPrint = 0;
                nextUnit = true;
            }
        }
        // Reached once the front sides of the last copy are done, so manual duplex prints the
        // fronts of every copy before any back.
        if (!nextUnit && isManualDuplex != 0 && isFirstPass != 0) {
            // The back pass over the turned stack.
            isEndOfSide = 1;
            isFirstPass = 0;
            if (collated) {
                unitCounter = 0;
            }
            sideCounter = 0;
            cellNumber = 1;
            paperNumber = 1;
            isNewUnit = 1;
            pageSet = 1;
            isReverse = 0;
            isEndOfPrint = 0;
        }
    }

    printingNumber = a;
    if (a > 0 && isBooklet == 0) {
        // Runs from 1 to layoutPage and starts over. Booklet answers set the index themselves.
        indexOfPaper = indexOfPaper >= layoutPage ? 1 : indexOfPaper + 1;
    } else if (a == kPageNone || (isBooklet == 0 && a < 0)) {
        indexOfPaper = 0;
    }
    return a;
}

}  // namespace filter::job
