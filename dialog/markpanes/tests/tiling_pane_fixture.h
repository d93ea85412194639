/*
 * Builds a pane of the type under test over a fresh model and gives tests short ways to work it
 * and read it back. make() has to succeed first, because the helpers dereference the model and the
 * host without checking. Tests then act through the recording views, by ticking boxes and choosing
 * popup items, and read the outcome from the model, from the tiling info or from the log of
 * recorded view calls. make() can be called again in one test for another model or system version.
 */
#pragma once
// A tiling mark pane over a sample model on the recording views, with the
// tiling model set up for its target as the panel sets it up, and a host
// window for the pane's sheets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/os_version.h"
#include "dialog/model/pde_util.h"
#include "dialog/security/tiling_security_info.h"
#include "mark_pane_fixture.h"
#include "model_fixture.h"
#include "test_support/recording_views.h"

namespace dialog::markpanes {

namespace ui = platform::ui;
using platform::gfx::Rect;

struct TilingHost : test_support::RecordingViews, MarkPaneHostFixture, ui::Window::Listener {
    // RecordingViews is the first base, so it is already constructed when the second base receives
    // a reference to it.
    TilingHost(model::PDEDataManager& m, int32_t id, std::pair<std::string, panes::LayoutFunction> layout)
        : MarkPaneHostFixture(m, id, static_cast<test_support::RecordingViews&>(*this), {std::move(layout)},
                              model::kPrefTilingStampMarks | model::kPrefTintBlocks)
    {}
    void windowShouldClose(ui::Window&) override {}
};

template <class Pane>
class TilingPaneTest : public ::testing::Test {
protected:
    // The system version is cached outside the fixture, so a version set by one test would
    // otherwise reach the next.
    ~TilingPaneTest() override { kernova::resetOSVersionCache(); }

    void make(int32_t id, const char* osVersion, std::string_view target, std::string_view numberKeyword,
              std::pair<std::string, panes::LayoutFunction> layout)
    {
        // The pane was built on the host and the host on the model, so they go in that order
        // before the model is replaced.
        pane.reset();
        host.reset();
        harness.root().setOSVersion(osVersion);
        // Without this the version just set would be ignored in favour of the cached one.
        kernova::resetOSVersionCache();
        model = harness.createModel(id);
        ASSERT_NE(model, nullptr);
        host = std::make_unique<TilingHost>(*model, id, std::move(layout));
        window = views().window("Print", ui::WindowKind::Normal, *host);
        host->hostWindow = window.get();
        security::PDETilingSecurityInfo* info = tiling();
        ASSERT_NE(info, nullptr);
        prepareTilingMarks(*model, *info, target, numberKeyword);
        pane = std::make_unique<Pane>(*host);
        // The host knows its window and its pane before the view is first asked for.
        host->pane = pane.get();
        ASSERT_NE(pane->getView(), nullptr);
    }
    security::PDETilingSecurityInfo* tiling()
    {
        return dynamic_cast<security::PDETilingSecurityInfo*>(host->hub.getTilingSecurityInfo());
    }
    test_support::RecordingViews& views() { return *host; }
    // The marker text keeps a missing value apart from one that is present but empty.
    std::string setting(std::string_view keyword) const { return model->choiceFromKeyword(keyword).value_or("<none>"); }
    std::string current() { return tiling()->getCurrentMarkNo().value_or("<none>"); }
    std::string name() { return tiling()->getCurrentStampmarkforMarkName().value_or("<none>"); }
    int lines() { return static_cast<int>(model::choiceInteger(tiling()->getCurrentStampmarkforstringCount())); }
    // Whether the view was last set enabled (views start enabled).
    bool enabled(const std::string& kindAndName) const
    {
        const auto& all = host->lines();
        // Searches from the end, so the latest recorded state counts and earlier ones are passed
        // over.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->rfind(kindAndName + ": enabled ", 0) == 0) {
                return it->ends_with(" on");
            }
        }
        return true;
    }
    void setChecked(const char* box, bool on)
    {
        // A click toggles the box, so it is sent only when the state differs.
        if (host->find<ui::CheckBox>(box)->isChecked() != on) {
            views().click(box);
        }
    }
    // Chooses the popup's item of the value.
    void choose(const char* popup, std::string_view value)
    {
        for (const ui::MenuItem& item : host->find<ui::Popup>(popup)->items()) {
            if (item.represented == value) {
                views().choose(popup, item.title);
                return;
            }
        }
        ADD_FAILURE() << popup << " has no item " << value;
    }
    // Whether the popup's item of the value is enabled; false without one.
    bool offered(const char* popup, std::string_view value)
    {
        for (const ui::MenuItem& item : host->find<ui::Popup>(popup)->items()) {
            if (item.represented == value) {
                return item.enabled;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order: the pane and the window go before the host, and the
    // host before the model and the harness.
    dialog_test::ModelHarness harness;
    std::unique_ptr<model::PDEDataManager> model;
    std::unique_ptr<TilingHost> host;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<Pane> pane;
};

}  // namespace dialog::markpanes
