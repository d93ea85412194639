/*
 * Answers from public fields and hands out a pointer to its own settings object, so what the
 * window writes there the test sees at once, and the other way round. Paths are recorded before
 * the answer is given, so a refused one is in the record too, while writing the settings only
 * raises a count.
 */
#pragma once
// A status window as the notice settings window sees it: its model's
// answers set by the test, the guide it opens and the folders offered
// recorded.

#include <string>
#include <vector>

#include "monitor/app/stm_notice_window.h"

namespace statora_test {

struct FakePrinter : statora::STM_NoticePrinter {
    bool stm_IsOverseas() const override { return overseas; }
    statora::STM_Plist* stm_PlistClass() override { return &settings; }
    int32_t stm_PIOXType() const override { return ioType; }
    // Differs from the network default, so a result shows which of the two was taken.
    int16_t stm_STMIntervalDefaultLocal() const override { return 10; }
    int16_t stm_STMIntervalDefaultNetwork() const override { return 20; }
    int32_t stm_getJobMode() const override { return jobMode; }
    int32_t stm_isJobControlMode() const override { return jobControl; }
    bool stm_isQuickGuideSupport() const override { return guide; }
    bool stm_isPDFVewerSupport() const override { return pdf; }
    int32_t stm_OrderOnlineSupport() const override { return orderOnline; }
    bool stm_OpenTopPDFFile(const char* path) override
    {
        opened.emplace_back(path);
        return opens;
    }
    bool stm_ChangeQuickGuidePath(const std::string& path) override
    {
        offered.push_back(path);
        // Any path with "good" in it is accepted: "/x/good" passes, "/x/bad" does not.
        return path.find("good") != std::string::npos;
    }
    void stm_writePlistData() override { ++writes; }

    statora::STM_Plist settings;
    bool overseas = false;
    int32_t ioType = 1;
    int32_t jobMode = 1;
    int32_t jobControl = 1;
    bool guide = true;
    bool pdf = true;
    int32_t orderOnline = 0;
    bool opens = true;
    std::vector<std::string> opened;
    std::vector<std::string> offered;
    int writes = 0;
};

}  // namespace statora_test
