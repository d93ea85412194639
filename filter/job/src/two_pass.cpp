// The answers of a pre-scan object without duty or tables.
#include "filter/job/two_pass.h"

#include "filter/job/page_controller.h"

namespace filter::job {

// Gives fixed, neutral answers to the questions of a two-pass job: no scan, no blank pages,
// nothing counted. The only state is the last page, used as a fallback range, and a pointer to the
// page controller. With these answers PageController skips no page as blank.
TwoPass::TwoPass(int32_t /*firstPage*/, int32_t lastPage) : lastPage_(lastPage)
{}

TwoPass::~TwoPass() = default;

int32_t TwoPass::getTwoPassStatus()
{
    return 0;
}

int32_t TwoPass::getTwoPassProc()
{
    return kTwoPassNoScan;
}

int32_t TwoPass::getTwoPassMode()
{
    return 0;
}

int32_t TwoPass::getTwoPassColorMode(int32_t /*page*/)
{
    return 1;
}

void TwoPass::setTwoPassBlankPage(int32_t /*page*/)
{}

int32_t TwoPass::getTwoPassBlankPage(int32_t /*page*/)
{
    return 0;
}

// An invalid range such as 5 to 3 is replaced by 1 to lastPage_. A valid one is not cut at
// lastPage_, so 3 to 100 counts 98 pages if none is blank.
int32_t TwoPass::getTwoPassEffectivePages(int32_t first, int32_t last)
{
    if (first < 1 || first > last) {
        first = 1;
        last = lastPage_;
    }
    int32_t count = 0;
    // 64-bit so that a last page of INT32_MAX ends the loop.
    for (int64_t page = first; page <= last; ++page) {
        if (getTwoPassBlankPage(static_cast<int32_t>(page)) == 0) {
            ++count;
        }
    }
    return count;
}

void TwoPass::setTwoPassBookletPaperNum()
{}

int32_t TwoPass::getTwoPassBookletPageNum(int32_t /*n*/)
{
    return 1;
}

// Stores a plain pointer that the destructor does not release, so the controller has to live as
// long as it is used here.
void TwoPass::setPageController(PageController* controller)
{
    pageController_ = controller;
}

PageController* TwoPass::getPageController()
{
    return pageController_;
}

int32_t TwoPass::getQwdVersion()
{
    return 0;
}

void TwoPass::setColorMode(int32_t /*flag*/)
{}

void TwoPass::TwoPassParamInit(int32_t /*page*/)
{}

int32_t TwoPass::execPostprocess()
{
    return kTwoPassNoJudgement;
}

int32_t TwoPass::checkTwoPassPrint(int32_t /*page*/)
{
    return 1;
}

int32_t TwoPass::getTwoPassBreak()
{
    return 0;
}

void TwoPass::countObjectData(_twoPassDataInfo /*kind*/)
{}

void TwoPass::setOPCount()
{}

// Answers 1 only if both values are fully opaque: 1.0 with 0.5 gives 0.
int32_t TwoPass::checkOpacity(double strokeOpacity, double fillOpacity)
{
    return (strokeOpacity >= 1.0 && fillOpacity >= 1.0) ? 1 : 0;
}

void TwoPass::countImageData()
{}

void TwoPass::updateFillColor(GfxState* /*state*/, int32_t /*n*/)
{}

void TwoPass::updateStrokeColor(GfxState* /*state*/, int32_t /*n*/)
{}

// Without a controller the page number is 0.
int32_t TwoPass::getCurPageNum()
{
    return pageController_ != nullptr ? pageController_->getPrintingNumber() : 0;
}

}  // namespace filter::job
