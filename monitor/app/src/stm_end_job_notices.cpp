// A status window's end-of-job notices: one window or one a job.

#include "monitor/app/stm_end_job_notices.h"

#include <algorithm>
#include <utility>

namespace statora {

// Shows end-of-job notices in one of two ways, fixed when the object is built. A nonzero
// indication type makes one window up front, which is shown again whenever the newest record
// changes; zero makes a separate window for each record that asks to be shown. Closed per-job
// windows are erased later, by tasks posted to the main loop.
STM_EndJobNotices::STM_EndJobNotices(platform::ui::MainLoop& loop, platform::ui::ViewFactory& views,
                                     const platform::locale::LocalizedStrings& strings,
                                     platform::ui::BundleImages* images, STM_Notifier& host, STM_DocInfo& docs,
                                     int32_t jobMode, int16_t indicationType, std::string title)
    : loop_(loop), views_(views), strings_(strings), images_(images), host_(host), docs_(docs),
      reserveOrSecure_((jobMode & 0xC) != 0), indicationType_(indicationType), title_(std::move(title))
{
    if (indicationType_ != 0) {
        single_ = makeWindow();
    }
}

std::unique_ptr<STM_EndJobWindow> STM_EndJobNotices::makeWindow()
{
    auto window = std::make_unique<STM_EndJobWindow>(views_, strings_, images_);
    window->stm_CreateWindow(reserveOrSecure_, indicationType_, host_, docs_);
    return window;
}

void STM_EndJobNotices::stm_CreateEndJobWindow()
{
    if (single_) {
        // The remembered id keeps repeated calls quiet: with 7 shown and still newest nothing
        // happens, while 8 brings the window up again.
        if (docs_.stm_NoticesCount() >= 1 && docs_.stm_LastDocInfoId() != iLastDocInfoId) {
            single_->stm_showEndJobWindow(title_.c_str());
            iLastDocInfoId = docs_.stm_LastDocInfoId();
        }
        return;
    }
    // The index is 16 bits wide, so a longer list is cut at INT16_MAX instead of wrapping to
    // negative values.
    const auto count = static_cast<int16_t>(std::min<size_t>(docs_.stm_DocInfoList().size(), INT16_MAX));
    for (int16_t i = 0; i < count; ++i) {
        if (docs_.stm_IsShowWindow(i)) {
            perJob_.push_back(makeWindow());
            perJob_.back()->stm_showOldEndJobWindow(docs_.stm_DocInfoIdfromIndex(i), title_.c_str());
        }
    }
}

bool STM_EndJobNotices::stm_isKeyEndJobWindow() const
{
    if (single_ != nullptr) {
        return single_->stm_isKey();
    }
    return std::any_of(perJob_.begin(), perJob_.end(), [](const auto& window) { return window->stm_isKey(); });
}

void STM_EndJobNotices::vpw_EndJobWindowRemove()
{
    // A closing window may still be inside its own method when this call arrives, and erasing it
    // at once would destroy it there. The task also holds this, so it first checks that the object
    // still exists.
    loop_.post([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) {
            removeFirstClosed();
        }
    });
}

// Erases at most one window a call, so two closed windows need two posted tasks.
void STM_EndJobNotices::removeFirstClosed()
{
    const auto closed = std::find_if(perJob_.begin(), perJob_.end(),
                                     [](const auto& window) { return window->stm_isThisWindowClose(); });
    if (closed != perJob_.end()) {
        perJob_.erase(closed);
    }
}

}  // namespace statora
