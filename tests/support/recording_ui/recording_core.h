#pragma once
// What the recording views share: the log, the live views with their place
// and state, the scripted answers, and the normalised text of values.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control_state.h"
#include "platform/ui/view_factory.h"
#include "test_support/recording_views.h"

namespace test_support {

struct RecordingViews::Core {
    struct Node {
        std::string kind;
        ui::Element* container = nullptr;  // window, box or tab view holding it
        bool enabled = true;
        bool hidden = false;
        bool shown = false;                 // windows and sheets on screen
        ui::Window* sheetParent = nullptr;  // sheets (windows, progress sheets, alerts): the window they block
        ui::View* shownTab = nullptr;       // tab views: the content shown
    };

    std::vector<std::string> lines;
    // Every text the presenters put on a view for the user to read.
    std::vector<std::string> shown;
    std::map<const ui::Element*, Node> nodes;
    std::map<std::string, std::deque<ui::AlertAnswer>, std::less<>> alertAnswers;
    std::map<std::string, std::deque<std::optional<std::string>>, std::less<>> fileAnswers;
    std::map<std::string, std::deque<std::function<void()>>, std::less<>> modalActions;
    const ui::Element* keyWindow = nullptr;
    bool trayAvailable = true;
    bool desktopAnimates = true;
    platform::gfx::Rect availableArea = platform::gfx::Rect::make(0, 0, 1440, 900);
    bool notificationsTaken = true;

    void log(std::string line);
    void logView(const ui::Element& e, std::string_view what);
    Node& node(const ui::Element& e) { return nodes[&e]; }
    // Makes the container hold exactly these views.
    void place(const ui::Element& container, const std::vector<ui::View*>& views);
    // Why the user cannot reach the element now; empty when they can.
    std::string unreachable(const ui::Element& e) const;
    const ui::Element* windowOf(const ui::Element& e) const;
};

// Normalised texts of values: as they are ("" when empty), and in quotes
// where a line holds several texts; line ends as \n either way.
std::string textValue(std::string_view text);
std::string quotedText(std::string_view text);
std::string onOff(bool on);
// "fraction 0.40" or "fraction busy".
std::string fractionText(std::optional<double> fraction);
std::string imageText(const std::shared_ptr<const platform::gfx::Image>& image);
// Items with "*" on the chosen one (with a choice) or on checked ones.
std::string itemsText(const std::vector<ui::MenuItem>& items, const ui::ChoiceState* choice);
std::string layoutText(const ui::Layout& layout, const RecordingViews::Core& core);

// The base of every recording view: registers with the core and logs.
template <class Base>
class Recorded : public Base {
public:
    Recorded(std::shared_ptr<RecordingViews::Core> core, std::string name, const char* kind)
        : Base(std::move(name)), core_(std::move(core))
    {
        core_->node(*this).kind = kind;
    }
    ~Recorded() override { core_->nodes.erase(this); }

protected:
    void log(std::string_view what) const
    {
        this->checkThread(what);
        core_->logView(*this, what);
    }
    // A text the user reads on the view.
    void shows(std::string_view text) const { core_->shown.emplace_back(text); }
    void showsItems(const std::vector<ui::MenuItem>& items) const
    {
        for (const ui::MenuItem& item : items) {
            if (!item.separator) {
                shows(item.title);
                showsItems(item.submenu);
            }
        }
    }
    RecordingViews::Core::Node& state() const { return core_->node(*this); }
    // For user actions: logs them and fails the test when the user cannot
    // reach the view; false then.
    bool reach(std::string_view action) const;

    std::shared_ptr<RecordingViews::Core> core_;
};

template <class Base>
bool Recorded<Base>::reach(std::string_view action) const
{
    core_->log("> " + std::string(action));
    const std::string why = core_->unreachable(*this);
    if (!why.empty()) {
        ADD_FAILURE() << action << ": " << why;
        return false;
    }
    return true;
}

// Views that stand in layouts add enable and hide.
template <class Base>
class RecordedView : public Recorded<Base> {
public:
    using Recorded<Base>::Recorded;
    void setEnabled(bool enabled) override
    {
        this->log("enabled " + onOff(enabled));
        this->state().enabled = enabled;
    }
    void setHidden(bool hidden) override
    {
        this->log("hidden " + onOff(hidden));
        this->state().hidden = hidden;
    }
    void setToolTip(std::string_view text) override { this->log("tool tip " + textValue(text)); }
};

}  // namespace test_support
