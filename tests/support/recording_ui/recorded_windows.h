/*
 * Stands in for the native window-level UI in tests: calls from presenters become log lines in a
 * shared core instead of anything on screen. Setters log first and then keep just enough state,
 * either in the object or in its core node, for later queries and simulated input to work. The
 * user methods run the other way: they check that a person could perform the action, fail the test
 * if not, and otherwise call the listener. Modal windows need their actions queued in the core
 * before they run.
 */
#pragma once
// The recording windows and what runs beside them: menu bars, alerts,
// progress sheets, file choosers, tray icons and notifications.

#include <cstdio>

#include "platform/ui/window_geometry.h"
#include "recording_core.h"

namespace test_support {

// Records one window and plays its modal runs from a script. Besides its log lines it keeps its
// frame, the views placed in it and the code that ends a modal run; whether it is shown lives in
// the core node.
class RecordingWindow : public Recorded<ui::Window>, public ui::WindowGeometry {
public:
    RecordingWindow(std::shared_ptr<RecordingViews::Core> core, std::string name, ui::WindowKind kind,
                    Listener& listener, ui::Window* parent)
        : Recorded(std::move(core), std::move(name), "window"), kind_(kind), listener_(listener), parent_(parent)
    {
        // Indexed by the numeric value of the window kind, so the order must match the enum, and a
        // new kind needs an entry here.
        static constexpr const char* kKinds[] = {"normal", "utility", "sheet"};
        std::string made = std::string("made ") + kKinds[static_cast<int>(kind)];
        if (parent != nullptr) {
            made += " on " + parent->name();
        }
        log(made);
        // Only a sheet marks its parent as blocked in the node; for other kinds the parent shows
        // up in the log line alone.
        if (kind == ui::WindowKind::Sheet) {
            state().sheetParent = parent;
            if (parent == nullptr) {
                // The constructor parameter called name was moved into the base, so the text has
                // to come from the member function.
                ADD_FAILURE() << "sheet " << this->name() << " has no parent window";
            }
        }
    }
    // Goes to the core directly and so skips the thread check that log makes. The base destructor
    // erases the node only after this body, so the node still exists while the line is written.
    ~RecordingWindow() override { core_->logView(*this, "destroyed"); }

    ui::WindowKind kind() const override { return kind_; }
    void setTitle(std::string_view title) override
    {
        log("title " + textValue(title));
        shows(title);
    }
    void setContent(const ui::Layout& layout) override
    {
        log("content " + layoutText(layout, *core_));
        content_ = layout.views();
        placeViews();
    }
    // Replaces the overlays and leaves the content as it was. A view named find at 10,20 sized
    // 200x30 gives "overlays find 10,20 200x30". A null view is logged as "-" with its frame but
    // is not placed.
    void setOverlays(const std::vector<ui::PlacedView>& views) override
    {
        std::string line = "overlays";
        overlays_.clear();
        for (const ui::PlacedView& v : views) {
            // Each %g prints at most 13 characters, as in -1.23457e-308, so four numbers, four
            // separators and the terminator take 57 bytes.
            char text[64];
            const platform::gfx::Rect& f = v.frame;
            std::snprintf(text, sizeof text, " %g,%g %gx%g", f.origin.x, f.origin.y, f.size.width, f.size.height);
            line += (overlays_.empty() ? " " : "; ") + (v.view != nullptr ? v.view->name() : std::string("-")) + text;
            if (v.view != nullptr) {
                overlays_.push_back(v.view);
            }
        }
        log(line);
        placeViews();
    }
    void setMenuBar(ui::MenuBar* bar) override
    {
        log("menubar " + (bar != nullptr ? bar->name() : std::string("none")));
        // The window becomes the bar's container, which links the bar to the window it belongs to.
        if (bar != nullptr) {
            core_->node(*bar).container = this;
        }
    }
    void setDefaultButton(ui::Button* button) override
    {
        log("default button " + (button != nullptr ? button->name() : std::string("none")));
    }
    void setCancelButton(ui::Button* button) override
    {
        log("cancel button " + (button != nullptr ? button->name() : std::string("none")));
    }
    void show() override
    {
        log("show");
        state().shown = true;
    }
    void hide() override
    {
        log("hide");
        state().shown = false;
    }
    bool isVisible() const override { return state().shown; }
    void center() override { log("center"); }
    platform::gfx::Rect frame() const override { return frame_; }
    // The new frame is stored at once, even when animate is true; animation only adds a word to
    // the log line.
    void setFrame(const platform::gfx::Rect& frame, bool animate) override
    {
        char text[96];
        std::snprintf(text, sizeof text, "frame %g,%g %gx%g%s", frame.origin.x, frame.origin.y, frame.size.width,
                      frame.size.height, animate ? " animated" : "");
        log(text);
        frame_ = frame;
    }
    platform::gfx::Rect availableArea() const override { return core_->availableArea; }
    // Nothing lays the recorded content out.
    platform::gfx::Size fittingSize() const override { return {}; }
    // Takes the next script queued under this window's name and runs it synchronously in place of
    // an event loop. The script must lead to endModal: if it calls endModal(1), the code is kept
    // and 1 is returned once the script finishes. With no script, or one that never ends the run,
    // the test fails and -1 comes back.
    int runModal() override
    {
        log("run modal");
        state().shown = true;
        auto& queue = core_->modalActions[name()];
        if (queue.empty()) {
            ADD_FAILURE() << "window " << name() << " runs modally with no scripted actions";
            return -1;
        }
        // Taken off the queue before it runs, so a script that runs the same window again gets the
        // next entry and not itself.
        std::function<void()> actions = std::move(queue.front());
        queue.pop_front();
        // Clears the code of an earlier run; otherwise a script that never ends this one would
        // pass with the old answer.
        modalCode_.reset();
        ++modalDepth_;
        actions();
        --modalDepth_;
        if (!modalCode_) {
            ADD_FAILURE() << "the scripted actions of window " << name() << " did not end its modal run";
            return -1;
        }
        return *modalCode_;
    }
    // Outside a modal run the call is only logged. Inside one it does not interrupt the script, so
    // the last code given wins.
    void endModal(int code) override
    {
        log("end modal " + std::to_string(code));
        if (modalDepth_ > 0) {
            modalCode_ = code;
        }
    }

    // Only asks the listener; the window itself stays shown until something calls hide.
    void userClose()
    {
        if (reach("close " + name())) {
            listener_.windowShouldClose(*this);
        }
    }
    void userModifiers(ui::Modifiers held)
    {
        if (reach("modifiers " + name() + " [" + ui::modifiersText(held) + "]")) {
            listener_.windowModifiersChanged(*this, held);
        }
    }
    // Tells the listener directly, with no log line and no check that the window can be reached.
    void becomeKey(bool key)
    {
        if (key) {
            listener_.windowBecameKey(*this);
        } else {
            listener_.windowResignedKey(*this);
        }
    }

private:
    // The content's views and the overlays are the window's to reach.
    void placeViews()
    {
        // Both lists go in one call because place makes the window hold exactly what it is given;
        // placing them separately would drop the first. The copy keeps the overlays out of
        // content_.
        std::vector<ui::View*> views = content_;
        views.insert(views.end(), overlays_.begin(), overlays_.end());
        core_->place(*this, views);
    }

    ui::WindowKind kind_;
    Listener& listener_;
    ui::Window* parent_;
    // Above zero while a script is running; a counter rather than a flag, so that nested runs of
    // the same window balance.
    int modalDepth_ = 0;
    std::optional<int> modalCode_;
    platform::gfx::Rect frame_;
    // Raw pointers the window does not own, kept so that changing either list can place both
    // again.
    std::vector<ui::View*> content_;
    std::vector<ui::View*> overlays_;
};

class RecordingMenuBar : public Recorded<ui::MenuBar> {
public:
    RecordingMenuBar(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : Recorded(std::move(core), std::move(name), "menubar"), listener_(listener)
    {}
    void setMenus(std::vector<ui::Menu> menus) override
    {
        std::string text;
        for (size_t i = 0; i < menus.size(); ++i) {
            text += (i == 0 ? "" : ", ") + textValue(menus[i].title) + " " + itemsText(menus[i].items, nullptr);
        }
        // The text is built and logged before the menus are moved into the member.
        log("menus [" + text + "]");
        menus_ = std::move(menus);
    }
    const std::vector<ui::Menu>& menus() const override { return menus_; }

    void userChoose(std::string_view represented)
    {
        if (!reach("menu " + name() + " " + textValue(represented))) {
            return;
        }
        // The first menu holding the item decides: if it is disabled there, the test fails and
        // later menus are not searched.
        for (const ui::Menu& menu : menus_) {
            const ui::MenuItem* item = ui::findRepresented(menu.items, represented);
            if (item != nullptr) {
                if (!item->enabled) {
                    ADD_FAILURE() << "menu item " << represented << " is disabled";
                    return;
                }
                // The listener may replace the menus.
                const std::string chosen = item->represented;
                listener_.menuItemChosen(*this, chosen);
                return;
            }
        }
        ADD_FAILURE() << "menu bar " << name() << " has no item " << represented;
    }

private:
    Listener& listener_;
    std::vector<ui::Menu> menus_;
};

class RecordingAlertView : public Recorded<ui::Alert> {
public:
    RecordingAlertView(std::shared_ptr<RecordingViews::Core> core, std::string name)
        : Recorded(std::move(core), std::move(name), "alert")
    {}
    ui::AlertAnswer run(const ui::AlertContent& content, ui::Window* parent) override;
    void abort() override
    {
        log("abort");
        // Aborting counts only during a run; on an idle alert this leaves the flag false.
        aborted_ = running_;
    }
    bool isRunning() const override { return running_; }

private:
    bool running_ = false;
    bool aborted_ = false;
};

class RecordingProgressSheet : public Recorded<ui::ProgressSheet> {
public:
    RecordingProgressSheet(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : Recorded(std::move(core), std::move(name), "progress-sheet"), listener_(listener)
    {}
    void setMessage(std::string_view message) override
    {
        log("message " + textValue(message));
        shows(message);
    }
    void setCancelTitle(std::string_view title) override { log("cancel title " + textValue(title)); }
    // An empty value means progress of unknown length and is logged as "fraction busy"; 0.4 is
    // logged as "fraction 0.40".
    void setFraction(std::optional<double> fraction) override { log(fractionText(fraction)); }
    void show(ui::Window* parent) override
    {
        log(parent != nullptr ? "show on " + parent->name() : std::string("show"));
        state().shown = true;
        state().sheetParent = parent;
    }
    void hide() override
    {
        log("hide");
        state().shown = false;
        // Drops the link to the parent together with the shown flag, so a hidden sheet no longer
        // counts as blocking that window.
        state().sheetParent = nullptr;
    }
    bool isShown() const override { return state().shown; }

    // Being shown is the only condition here; reach is not used. The sheet stays up unless the
    // listener hides it.
    void userCancel()
    {
        core_->log("> cancel " + name());
        if (!state().shown) {
            ADD_FAILURE() << "progress sheet " << name() << " is not shown";
            return;
        }
        listener_.progressCancelled(*this);
    }

private:
    Listener& listener_;
};

class RecordingFileChooser : public Recorded<ui::FileChooser> {
public:
    RecordingFileChooser(std::shared_ptr<RecordingViews::Core> core, std::string name)
        : Recorded(std::move(core), std::move(name), "chooser")
    {}
    std::optional<std::string> run(const ui::FileChooserOptions& options, ui::Window* parent) override;
};

class RecordingTrayIcon : public Recorded<ui::TrayIcon> {
public:
    RecordingTrayIcon(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : Recorded(std::move(core), std::move(name), "tray"), listener_(listener)
    {}
    bool isAvailable() const override { return core_->trayAvailable; }
    void setIcon(std::shared_ptr<const platform::gfx::Image> icon) override { log("icon " + imageText(icon)); }
    void setToolTip(std::string_view text) override { log("tooltip " + textValue(text)); }
    void setMenu(std::vector<ui::MenuItem> items) override
    {
        log("menu " + itemsText(items, nullptr));
        items_ = std::move(items);
    }
    void show() override
    {
        log("show");
        // The call is logged either way, but without a tray the icon stays unshown, and userChoose
        // and userClick then fail the test.
        state().shown = core_->trayAvailable;
    }
    void hide() override
    {
        log("hide");
        state().shown = false;
    }

    void userChoose(std::string_view represented)
    {
        core_->log("> tray " + name() + " " + textValue(represented));
        const ui::MenuItem* item = ui::findRepresented(items_, represented);
        // The null test must come before the enabled test. A hidden icon, an unknown item and a
        // disabled one share the same failure message.
        if (!state().shown || item == nullptr || !item->enabled) {
            ADD_FAILURE() << "tray " << name() << " shows no enabled item " << represented;
            return;
        }
        // The item points into items_, which the listener may replace through setMenu, so the text
        // is copied first.
        const std::string chosen = item->represented;
        listener_.trayItemChosen(*this, chosen);
    }
    void userClick()
    {
        core_->log("> tray click " + name());
        if (!state().shown) {
            ADD_FAILURE() << "tray " << name() << " is not shown";
            return;
        }
        listener_.trayActivated(*this);
    }

private:
    Listener& listener_;
    std::vector<ui::MenuItem> items_;
};

class RecordingNotification : public Recorded<ui::Notification> {
public:
    RecordingNotification(std::shared_ptr<RecordingViews::Core> core, std::string name)
        : Recorded(std::move(core), std::move(name), "notification")
    {}
    // The core's flag decides the result, letting a test play a desktop that refuses
    // notifications. A refused one is still logged, with " not taken" at the end.
    bool post(std::string_view title, std::string_view message) override
    {
        log("post " + quotedText(title) + " " + quotedText(message) + (core_->notificationsTaken ? "" : " not taken"));
        return core_->notificationsTaken;
    }
};

}  // namespace test_support
