#pragma once
// The mark pane's host on Qt's offscreen platform: a window's close button
// hides it.

#include "mark_pane_fixture.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::markpanes {

struct QtHost : MarkPaneHostFixture, platform::ui::Window::Listener {
    QtHost(model::PDEDataManager& m, int32_t id, panes::LayoutTable table, int32_t storeModes = model::kPrefStampMarks)
        : MarkPaneHostFixture(m, id, ui_qt_testing::application().views(), std::move(table), storeModes)
    {}
    void windowShouldClose(platform::ui::Window& sender) override { sender.hide(); }
};

}  // namespace dialog::markpanes
