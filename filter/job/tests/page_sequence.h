#pragma once
// Runs a page controller to the end of its pass and writes its answers as
// one line of text: the answer, then its flags (f form feed, d dummy side,
// b back side, r reversed, u end of unit, s end of side, e end of print)
// and, when asked, "#" and the unit count.

#include <cstdint>
#include <string>
#include <vector>

#include "filter/job/page_controller.h"

namespace filter::job::testing {

struct Answer {
    int32_t page = 0;
    bool formFeed = false;
    bool dummy = false;
    bool back = false;
    bool reversed = false;
    bool endOfUnit = false;
    bool endOfSide = false;
    bool endOfPrint = false;
    int32_t unit = 0;
    int32_t index = 0;
};

// Every answer up to and including the first kPageEndOfPass, at most limit.
inline std::vector<Answer> runPass(PageController& controller, size_t limit = 100000)
{
    std::vector<Answer> answers;
    while (answers.size() < limit) {
        Answer a;
        a.page = controller.getPageNumber();
        a.formFeed = controller.getIsNeedFormFeed() != 0;
        a.dummy = controller.getIsDummyPage() != 0;
        a.back = controller.getIsBackSide() != 0;
        a.reversed = controller.getIsReversePrint() != 0;
        a.endOfUnit = controller.getIsEndOfUnit() != 0;
        a.endOfSide = controller.getIsEndOfSide() != 0;
        a.endOfPrint = controller.getIsEndOfPrint() != 0;
        a.unit = controller.getUnitCount();
        a.index = controller.getIndexOfPaper();
        answers.push_back(a);
        if (a.page == kPageEndOfPass) {
            break;
        }
    }
    return answers;
}

inline std::string trace(const std::vector<Answer>& answers, bool units = false)
{
    std::string out;
    for (const Answer& a : answers) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(a.page);
        if (a.page == kPageEndOfPass) {
            break;
        }
        out += a.formFeed ? "f" : "";
        out += a.dummy ? "d" : "";
        out += a.back ? "b" : "";
        out += a.reversed ? "r" : "";
        out += a.endOfUnit ? "u" : "";
        out += a.endOfSide ? "s" : "";
        out += a.endOfPrint ? "e" : "";
        if (units) {
            out += "#" + std::to_string(a.unit);
        }
    }
    return out;
}

}  // namespace filter::job::testing
