#pragma once
// A status window's end-of-job notices after each job poll: the one window
// that always shows the newest notice, or one window per ended job, the
// closed ones dropped when they say so.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monitor/app/stm_doc_info.h"
#include "monitor/app/stm_end_job_window.h"
#include "platform/ui/main_loop.h"

namespace statora {

class STM_EndJobNotices {
public:
    // Everything given outlives the notices. indicationType not 0: one
    // window for every notice.
    STM_EndJobNotices(platform::ui::MainLoop& loop, platform::ui::ViewFactory& views,
                      const platform::locale::LocalizedStrings& strings, platform::ui::BundleImages* images,
                      STM_Notifier& host, STM_DocInfo& docs, int32_t jobMode, int16_t indicationType,
                      std::string title);

    void stm_CreateEndJobWindow();
    // A per-job window was closed: the first closed one goes, on the next
    // turn of the loop, as the notice says so from inside its own close.
    void vpw_EndJobWindowRemove();

    bool stm_IsVisibleEndJobWindow() const { return single_ != nullptr && single_->stm_IsVisible(); }
    size_t stm_perJobWindowCount() const { return perJob_.size(); }
    // One of the notices takes the keys.
    bool stm_isKeyEndJobWindow() const;

private:
    std::unique_ptr<STM_EndJobWindow> makeWindow();
    void removeFirstClosed();

    platform::ui::MainLoop& loop_;
    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    platform::ui::BundleImages* images_;
    STM_Notifier& host_;
    STM_DocInfo& docs_;
    bool reserveOrSecure_;
    int16_t indicationType_;
    std::string title_;
    int16_t iLastDocInfoId = 0;
    std::unique_ptr<STM_EndJobWindow> single_;
    std::vector<std::unique_ptr<STM_EndJobWindow>> perJob_;
    // Work posted to the loop runs only while the notices live.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace statora
