// Every combination of the page controller's options, checked against what
// a printed job must hold: each selected page once per unit, dummy sides
// only to even out two-sided sheets, booklet blanks only past the last page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "filter/job/page_controller.h"
#include "page_sequence.h"

namespace filter::job {
namespace {

using testing::Answer;
using testing::runPass;
using testing::trace;

// Runs the page controller through a grid of option combinations and checks each answer sequence
// against rules worked out separately from the options. Job holds one combination and turns it
// into controller parameters; selectedPages and expectedDummies say what should come out. check
// plays a whole pass, tallies pages, dummy sides and booklet blanks per unit and in total, and
// returns the first problem as text, or an empty string. The test at the end loops over the
// combinations and reports the failures.
enum class Sides { Simplex, HostDuplex, Manual1, Manual2, Booklet };

struct Job {
    int32_t first = 1;
    int32_t pages = 1;
    int32_t nUp = 1;
    int32_t pageSet = 0;
    bool reverse = false;
    bool binding = false;
    Sides sides = Sides::Simplex;
    int32_t bookletSheets = 0;
    int32_t copies = 1;
    bool noCollate = false;

    std::string describe() const
    {
        std::ostringstream s;
        s << "first " << first << " pages " << pages << " nUp " << nUp << " set " << pageSet << " rev " << reverse
          << " bind " << binding << " sides " << static_cast<int>(sides) << " sheets " << bookletSheets << " copies "
          << copies << " noCollate " << noCollate;
        return s.str();
    }

    PageControlParam param() const
    {
        PageControlParam p;
        p.startUnit = 1;
        p.endUnit = copies;
        p.firstPage = first;
        // The last page is inclusive: first 3 with 4 pages ends at 6.
        p.lastPage = first + pages - 1;
        p.layoutPage = nUp;
        p.pageSet = pageSet;
        p.isReverse = reverse ? 1 : 0;
        p.isBindingFirstFace = binding ? 1 : 0;
        p.isNoCollate = noCollate ? 1 : 0;
        p.effectivePages = pages;
        p.isHostbase = sides == Sides::HostDuplex ? 1 : 0;
        p.isBothSide = sides == Sides::Simplex || sides == Sides::Booklet ? 0 : 1;
        // Manual2 sets this flag as well as its own, so the second manual mode comes on top of the
        // first.
        p.isManualDuplex = sides == Sides::Manual1 || sides == Sides::Manual2 ? 1 : 0;
        p.isManualDuplex2 = sides == Sides::Manual2 ? 1 : 0;
        p.isBooklet = sides == Sides::Booklet ? 1 : 0;
        p.bookletSheets = bookletSheets;
        return p;
    }
};

// Pages a job prints: the page set picks sheet sides of N pages.
std::vector<int32_t> selectedPages(const Job& job)
{
    // The page set is expected to have an effect on one-sided jobs only; in the other modes every
    // page must come out.
    const bool pageSetApplies = job.sides == Sides::Simplex;
    std::vector<int32_t> out;
    for (int32_t i = 0; i < job.pages; ++i) {
        // Sides count from 1. With 5 pages at 2 per side, pages 1-2 are side 1, 3-4 side 2 and 5
        // side 3, so set 1 keeps 1, 2 and 5 and set 2 keeps 3 and 4.
        const int32_t side = i / job.nUp + 1;
        if (pageSetApplies && job.pageSet == 1 && side % 2 == 0) {
            continue;
        }
        if (pageSetApplies && job.pageSet == 2 && side % 2 == 1) {
            continue;
        }
        out.push_back(job.first + i);
    }
    return out;
}

// Blank sides that make a two-sided job whole sheets.
int32_t expectedDummies(const Job& job)
{
    if (job.sides != Sides::HostDuplex && job.sides != Sides::Manual1 && job.sides != Sides::Manual2) {
        return 0;
    }
    // Rounded up, as a part-filled side still takes a side: 5 pages at 2 per side make 3 sides,
    // and one dummy completes the second sheet.
    const int32_t sides = (job.pages + job.nUp - 1) / job.nUp;
    if (sides % 2 == 1) {
        return 1;
    }
    // An even number of sides already fills its sheets. Without binding two dummies are still
    // expected, one more whole sheet: 4 sides become 6.
    return job.binding ? 0 : 2;
}

// The problems of one run; empty when it is right.
std::string check(const Job& job)
{
    PageController controller(job.param());
    // The limit stops a controller that never finishes; the last answer is then not the end mark
    // and the run is reported.
    const std::vector<Answer> answers = runPass(controller, 10000);
    if (answers.empty() || answers.back().page != kPageEndOfPass) {
        return "does not end";
    }
    const std::vector<int32_t> selected = selectedPages(job);
    const bool booklet = job.sides == Sides::Booklet;
    const bool manual = job.sides == Sides::Manual1 || job.sides == Sides::Manual2;
    const int32_t dummies = expectedDummies(job);

    std::map<int32_t, int32_t> total;
    std::map<int32_t, int32_t> unit;
    int32_t zeros = 0;
    int32_t blanks = 0;
    int32_t unitZeros = 0;
    int32_t unitBlanks = 0;
    int32_t units = 0;
    // Manual duplex and uncollated copies are checked by their totals alone. A booklet is checked
    // unit by unit even when noCollate is set.
    const bool perUnit = !manual && (!job.noCollate || booklet);
    auto closeUnit = [&]() -> std::string {
        ++units;
        if (!perUnit) {
            return "";
        }
        for (int32_t page : selected) {
            // Indexing adds a zero entry for a page that never came, so a missing page is reported
            // as 0 times.
            if (unit[page] != 1) {
                return "page " + std::to_string(page) + " " + std::to_string(unit[page]) + " times in unit " +
                       std::to_string(units);
            }
        }
        if (booklet) {
            // A booklet sheet has four cells, so 5 pages need 8 and leave 3 blank. An empty side
            // stands for two cells: one blank and one empty side also make 3.
            const int32_t cells = ((job.pages + 3) / 4) * 4;
            if (unitBlanks + 2 * unitZeros != cells - job.pages) {
                return "booklet blanks " + std::to_string(unitBlanks) + "+2x" + std::to_string(unitZeros);
            }
        } else if (unitZeros != dummies) {
            return std::to_string(unitZeros) + " dummy sides in a unit, not " + std::to_string(dummies);
        }
        unit.clear();
        unitZeros = 0;
        unitBlanks = 0;
        return "";
    };

    // Stops before the last answer, the end mark already checked above.
    for (size_t i = 0; i + 1 < answers.size(); ++i) {
        const Answer& a = answers[i];
        if (a.page > 0) {
            ++total[a.page];
            ++unit[a.page];
        } else if (a.page == kPageNone) {
            ++zeros;
            ++unitZeros;
            if (!a.dummy) {
                return "an empty answer that is no dummy side";
            }
        } else if (a.page == kPageBookletBlank && booklet) {
            ++blanks;
            ++unitBlanks;
        } else {
            return "answer " + std::to_string(a.page);
        }
        // The last answer before the end mark closes a unit even if it is not flagged as the end
        // of one.
        const bool last = i + 2 == answers.size();
        if (perUnit && (a.endOfUnit || last)) {
            if (std::string e = closeUnit(); !e.empty()) {
                return e;
            }
        }
    }
    for (const auto& [page, count] : total) {
        if (count != job.copies) {
            return "page " + std::to_string(page) + " " + std::to_string(count) + " times in all";
        }
    }
    // A page that never came out has no entry in total, so the loop above cannot notice it; the
    // number of distinct pages does.
    if (total.size() != selected.size()) {
        return std::to_string(total.size()) + " distinct pages, not " + std::to_string(selected.size());
    }
    // A selection can be empty, as with one page and set 2; then no unit may appear, however many
    // copies are asked for.
    if (perUnit && units != (selected.empty() ? 0 : job.copies)) {
        return std::to_string(units) + " units";
    }
    // Booklets are left out because their empty sides were already counted as cells in each unit.
    if (!booklet && zeros != dummies * job.copies) {
        return std::to_string(zeros) + " dummy sides in all";
    }
    return "";
}

TEST(PageControllerBruteTest, EverySelectedPageOncePerUnitAndDummiesOnlyForSheets)
{
    int failures = 0;
    int runs = 0;
    for (int32_t first : {1, 3}) {
        for (int32_t pages = 1; pages <= 9; ++pages) {
            for (int32_t nUp : {1, 2, 4, 6}) {
                for (Sides sides :
                     {Sides::Simplex, Sides::HostDuplex, Sides::Manual1, Sides::Manual2, Sides::Booklet}) {
                    for (int32_t sheets : {0, 1, 2}) {
                        if (sides != Sides::Booklet && sheets != 0) {
                            continue;
                        }
                        for (int32_t pageSet = 0; pageSet <= 2; ++pageSet) {
                            for (int mask = 0; mask < 8; ++mask) {
                                for (int32_t copies = 1; copies <= 3; ++copies) {
                                    Job job;
                                    job.first = first;
                                    job.pages = pages;
                                    // A booklet side holds two pages, whatever the loop's nUp is.
                                    job.nUp = sides == Sides::Booklet ? 2 : nUp;
                                    job.sides = sides;
                                    job.bookletSheets = sheets;
                                    job.pageSet = pageSet;
                                    job.reverse = (mask & 1) != 0;
                                    job.binding = (mask & 2) != 0;
                                    job.noCollate = (mask & 4) != 0;
                                    job.copies = copies;
                                    ++runs;
                                    const std::string problem = check(job);
                                    if (!problem.empty() && std::getenv("BRUTE_SUMMARY") != nullptr) {
                                        std::printf("FAIL sides %d set %d rev %d noc %d cop>1 %d bind %d nup %d: %s\n",
                                                    static_cast<int>(sides), pageSet, mask & 1, (mask & 4) != 0,
                                                    copies > 1, (mask & 2) != 0, nUp, problem.c_str());
                                    }
                                    // The count rises only for a failed run, and the first 20
                                    // failures are printed in detail. Later ones show up only in
                                    // the final total.
                                    if (!problem.empty() && ++failures <= 20) {
                                        // check used up its own controller, so the trace needs a
                                        // new one; 200 answers at most keep the message readable.
                                        PageController again(job.param());
                                        ADD_FAILURE() << job.describe() << ": " << problem << "\n  "
                                                      << trace(runPass(again, 200), true);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << runs << " runs";
}

}  // namespace
}  // namespace filter::job
