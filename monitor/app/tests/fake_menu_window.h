/*
 * Answers the window queries from plain public fields and appends a short text to calls for each
 * action, so a test sets the fields, drives the menus and compares calls in order. Nothing links
 * the two sides: an action changes no field, so after "close details" the window still counts as
 * visible until the test clears detailsVisible.
 */
#pragma once
// A status window as the menus and the windows beside it see it: its state
// set by the test, the calls made on it logged.

#include <memory>
#include <string>
#include <vector>

#include "monitor/app/stm_menu_bar.h"

namespace statora_test {

struct FakeWindow : statora::STM_MenuWindow {
    FakeWindow(int32_t id, std::string name) : id(id), name(std::move(name)) {}
    int32_t stm_windowID() const override { return id; }
    // The pointer goes into name itself, so it holds only until the test changes name or the
    // window is destroyed.
    const char* stm_DispPrinterName() const override { return name.c_str(); }
    int32_t stm_PIOXType() const override { return ioType; }
    int32_t stm_getJobMode() const override { return jobMode; }
    bool stm_showsReplacementParts() const override { return parts; }
    bool stm_StmComErrpOrNoStatus() const override { return comError; }
    bool stm_simpleWindowVisible() const override { return simpleVisible; }
    bool stm_detailsWindowVisible() const override { return detailsVisible; }
    // One number stands for the key window, so at most one of these three queries is true: 1 for
    // simple, 2 for details, 4 for end job. With 0, or an unused value such as 3, all three are
    // false.
    bool stm_isKeyDetailsWindow() const override { return key == 2; }
    bool stm_isKeySimpleWindow() const override { return key == 1; }
    bool stm_isKeyEndJobWindow() const override { return key == 4; }
    std::string stm_detailsWindowTitle() const override { return name + " details"; }
    void stm_setTabInfo(int16_t tab) override { calls.push_back("tab " + std::to_string(tab)); }
    void stm_showWindowAndStaus() override { calls.push_back("show"); }
    void stm_showStatusWindow() override { calls.push_back("simple"); }
    void stm_closeStatusWindow() override { calls.push_back("close simple"); }
    void stm_closeDetailsWindow() override { calls.push_back("close details"); }
    void stm_Status() override { calls.push_back("status"); }
    void stm_writePlistData() override { calls.push_back("write"); }
    void stm_notifiedJobUpdate() override { calls.push_back("jobs"); }
    void stm_notifiedJobSort() override { calls.push_back("sort"); }
    std::shared_ptr<const platform::gfx::Image> stm_statusPicture() const override { return picture; }

    int32_t id;
    std::string name;
    int32_t ioType = 1;
    int32_t jobMode = 0;
    bool parts = false;
    bool comError = false;
    bool simpleVisible = false;
    bool detailsVisible = false;
    int key = 0;
    std::shared_ptr<const platform::gfx::Image> picture;
    std::vector<std::string> calls;
};

}  // namespace statora_test
