#pragma once
// Counts the updates the jobs tab tells its window of, one after each
// answer of a cancel or a print.

#include <string_view>

#include "monitor/app/stm_tab3_view.h"

namespace statora_test {

class TabUpdates : public statora::STM_Notifier {
public:
    void stm_notify(std::string_view name) override { count += name == "notified_update" ? 1 : 0; }
    int count = 0;
};

}  // namespace statora_test
