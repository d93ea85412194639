// PageController's tables: kept sheets and pages of a skip-blank pass, the
// pages of each booklet side, and the pages of the selection list.
#include <algorithm>

#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "page_controller_math.h"

namespace filter::job {

using pagemath::ceilDiv;
using pagemath::isOdd;
using pagemath::saturate;

// Builds the lookup tables that the page sequence reads instead of computing each answer anew. For
// a skip-blank pass, pages are tested singly and grouped into sheets, and the sheets with a wanted
// page are numbered consecutively. For a booklet, page pairs are worked out as ordinals per
// section, shifted to real page numbers or, if there is a selection list, translated through it.
// The list index must therefore exist before the booklet table, and logicalPages and bookletPages
// before both uses. Index 0 of the tables is unused.
bool PageController::isWantedBySheet(int32_t page) const
{
    if (isBlank(page)) {
        return false;
    }
    if (isPrescanPass() || pageSet == 0) {
        return true;
    }
    // Sheet index counted from page 1.
    const int64_t sheet = (int64_t{layoutPage} + page - 1) / layoutPage;
    return pageSet == 1 ? isOdd(sheet) : (pageSet == 2 && !isOdd(sheet));
}

// Returns the logical page count and records the kept sheets. For pages 1 to 10 at 4 per sheet
// with 5 to 8 blank and no page set, the table holds 1, 3 from index 1, nonBlankPapers is 2 and
// the result is 10 - 4 = 6. The unused tail stays 0, which getPrintPageNum reads as the end.
int32_t PageController::setPaperNumberTbl()
{
    const int32_t n = layoutPage;
    const int32_t range = lastPage - firstPage + 1;
    const int32_t sheets = ceilDiv(range, n);
    // Entries from 1; at most one per sheet is used.
    paperNumberTbl.assign(static_cast<size_t>(sheets) + 1, 0);
    int64_t count = range;
    int32_t kept = 0;
    int32_t sheetNumber = 0;
    for (int64_t start = firstPage; start <= lastPage; start += n) {
        ++sheetNumber;
        const int64_t end = std::min<int64_t>(start + n - 1, lastPage);
        bool wanted = false;
        for (int64_t page = start; page <= end && !wanted; ++page) {
            // One wanted page keeps the whole sheet, including its blank cells.
            wanted = isWantedBySheet(static_cast<int32_t>(page));
        }
        if (wanted) {
            paperNumberTbl[static_cast<size_t>(++kept)] = sheetNumber;
        } else if (end - start + 1 == n) {
            count -= n;
        }
        // A last, incomplete sheet without a wanted page leaves the count.
    }
    nonBlankPapers = kept;

    // Indexed by page number, with 0 for a page that is blank or outside the set. Here the set
    // goes by the page's own parity, not by its sheet.
    if (!isPrescanPass()) {
        pageNumberTbl.assign(static_cast<size_t>(lastPage) + 1, 0);
        for (int64_t page = firstPage; page <= lastPage; ++page) {
            const auto p = static_cast<int32_t>(page);
            const bool inSet = pageSet == 0 || (pageSet == 1 && isOdd(p)) || (pageSet == 2 && !isOdd(p));
            if (inSet && !isBlank(p)) {
                pageNumberTbl[static_cast<size_t>(p)] = p;
            }
        }
    }
    return saturate(count);
}

// Finds the first page kept by the table, or 1 when no table was built or no page qualifies.
int32_t PageController::getFirstPaperNumber() const
{
    if (pageNumberTbl.empty() || lastPage < firstPage) {
        return 1;
    }
    const int64_t last = std::min<int64_t>(lastPage, static_cast<int64_t>(pageNumberTbl.size()) - 1);
    for (int64_t page = firstPage; page <= last; ++page) {
        if (pageNumberTbl[static_cast<size_t>(page)] != 0) {
            return pageNumberTbl[static_cast<size_t>(page)];
        }
    }
    return 1;
}

// Bytes 0, 1, 1, 0, 1 give pages 2, 3, 5, so ordinal 3 is page 5. hasList depends on the pointer
// alone and is true even if no byte selects a page.
void PageController::buildListIndex()
{
    listPages.clear();
    const uint8_t* list = params != nullptr ? params->getPageInfoList() : nullptr;
    hasList = list != nullptr;
    if (!hasList) {
        return;
    }
    // The whole list and never beyond it: overlapping ranges count more
    // logical pages than the list has bytes, and a gap between ranges puts
    // selected pages past the logicalPages-th byte.
    const size_t length = params->getPageInfoListLength();
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == 1) {
            listPages.push_back(static_cast<int32_t>(i + 1));
        }
    }
}

// Pairs the pages of one section of 2 * h pages, from the innermost side outwards; each pair adds
// up to 2 * h + 1. For h = 4 the pairs are (4, 5), (6, 3), (2, 7), (8, 1). With 5 logical pages,
// 6, 7 and 8 become blank.
PageController::BookletPair PageController::setBookletLayoutNum(int32_t k, int32_t h) const
{
    const int64_t s = 2 * int64_t{k} - 1;  // the k-th odd number
    const int64_t j = int64_t{h} + 1 - k;
    int64_t left = isOdd(j) ? s + j : j;
    int64_t right = isOdd(j) ? j : s + j;
    if (bookletOpenForm != 0) {
        std::swap(left, right);
    }
    const auto limit = [this](int64_t v) { return v > logicalPages ? kPageBookletBlank : static_cast<int32_t>(v); };
    return {limit(left), limit(right)};
}

void PageController::setBookletPaperNumberTbl()
{
    bookletTbl.assign(static_cast<size_t>(bookletPages / 2) + 1, BookletPair{kPageBookletBlank, kPageBookletBlank});
    // Zero means one section for the whole booklet. It must not reach setSeparateBookletTbl, whose
    // loop advances by the section size.
    if (bookletSheets == 0) {
        setAllPagesBookletTbl();
    } else {
        setSeparateBookletTbl();
    }
    if (hasList) {
        mapBookletThroughList();
    }
}

void PageController::setAllPagesBookletTbl()
{
    // With a selection list the table holds ordinals, mapped afterwards.
    const int32_t shift = hasList ? 0 : firstPage - 1;
    const int32_t h = bookletPages / 2;
    for (int32_t k = 1; k <= h; ++k) {
        BookletPair pair = setBookletLayoutNum(k, h);
        for (int32_t& v : pair) {
            if (v != kPageBookletBlank) {
                v = saturate(int64_t{v} + shift);
            }
        }
        bookletTbl[static_cast<size_t>(k)] = pair;
    }
}

// Lays out each section on its own and adds its offset. Ten pages in sections of one sheet give
// (2, 3), (4, 1), then (6, 7), (8, 5), then (10, blank), (blank, 9). The last section may be
// shorter than the others, and index runs on across sections.
void PageController::setSeparateBookletTbl()
{
    const int32_t shift = hasList ? 0 : firstPage - 1;
    const int64_t sectionPages = 4 * int64_t{bookletSheets};
    size_t index = 1;
    for (int64_t offset = 0; offset < bookletPages; offset += sectionPages) {
        const auto size = static_cast<int32_t>(std::min<int64_t>(sectionPages, bookletPages - offset));
        const int32_t h = size / 2;
        for (int32_t k = 1; k <= h && index < bookletTbl.size(); ++k, ++index) {
            BookletPair pair = setBookletLayoutNum(k, h);
            for (int32_t& v : pair) {
                if (v == kPageBookletBlank) {
                    continue;  // stays blank in every section
                }
                // setBookletLayoutNum compared the page number within the section with
                // logicalPages, so the limit has to be tested again with the offset added.
                v = offset + v > logicalPages ? kPageBookletBlank : saturate(offset + v + shift);
            }
            bookletTbl[index] = pair;
        }
    }
}

// Replaces ordinals by listed pages. An ordinal beyond the list becomes blank, and blank entries
// are left alone.
void PageController::mapBookletThroughList()
{
    for (BookletPair& pair : bookletTbl) {
        for (int32_t& v : pair) {
            if (v > 0) {
                v = static_cast<size_t>(v) <= listPages.size() ? listPages[static_cast<size_t>(v) - 1]
                                                               : kPageBookletBlank;
            }
        }
    }
}

// An index outside the table yields two blanks, and a null pointer skips that half.
void PageController::getBookletPaperNum(int32_t i, int32_t* left, int32_t* right) const
{
    BookletPair pair{kPageBookletBlank, kPageBookletBlank};
    if (i >= 1 && static_cast<size_t>(i) < bookletTbl.size()) {
        pair = bookletTbl[static_cast<size_t>(i)];
    }
    if (left != nullptr) {
        *left = pair[0];
    }
    if (right != nullptr) {
        *right = pair[1];
    }
}

}  // namespace filter::job
