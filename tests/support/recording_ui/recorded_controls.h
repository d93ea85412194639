#pragma once
// The recording views that stand in layouts: boxes, labels, buttons, check
// boxes, popups, radio groups, sliders, steppers, fields, images, tabs,
// tables and progress indicators. Each logs its calls and takes the user's
// actions of its kind.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/ui/box_placing.h"
#include "recording_core.h"

namespace test_support {

// Takes its content either as a layout or as views at given frames. Both ways end in the core's
// place(), which gets the box and its views.
class RecordingBox : public RecordedView<ui::Box>, public ui::BoxPlacing {
public:
    RecordingBox(std::shared_ptr<RecordingViews::Core> core, std::string name, ui::BoxStyle style)
        : RecordedView(std::move(core), std::move(name), "box"), style_(style)
    {}
    ui::BoxStyle style() const override { return style_; }
    void setTitle(std::string_view title) override
    {
        log("title " + textValue(title));
        shows(title);
    }
    void setContent(const ui::Layout& layout) override
    {
        log("content " + layoutText(layout, *core_));
        core_->place(*this, layout.views());
    }
    // "placed 490x280 of 980x280: iPage1 0,0 490x280; iPage2 490,0 490x280"
    void setPlacedContent(const platform::gfx::Size& shown, const platform::gfx::Size& content,
                          const std::vector<ui::PlacedView>& views) override
    {
        // One buffer serves the heading and then each frame. snprintf cuts a longer text off
        // instead of writing past the end, and %g drops trailing zeros, so 490.0 reads 490.
        char text[96];
        std::snprintf(text, sizeof text, "placed %gx%g of %gx%g:", shown.width, shown.height, content.width,
                      content.height);
        std::string line = text;
        std::vector<ui::View*> placed;
        for (const ui::PlacedView& v : views) {
            const platform::gfx::Rect& f = v.frame;
            std::snprintf(text, sizeof text, " %g,%g %gx%g", f.origin.x, f.origin.y, f.size.width, f.size.height);
            // The list of placed views also tells whether a separator is due. Null views are
            // therefore pushed too, and appear in the line as "-".
            line += (placed.empty() ? " " : "; ") + (v.view != nullptr ? v.view->name() : std::string("-")) + text;
            placed.push_back(v.view);
        }
        log(line);
        // The nulls were needed only for the separators above; place() gets the real views.
        std::erase(placed, nullptr);
        core_->place(*this, placed);
    }
    void setScrollX(double x) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "scroll %g", x);
        log(text);
    }

private:
    ui::BoxStyle style_;
};

class RecordingLabel : public RecordedView<ui::Label> {
public:
    RecordingLabel(std::shared_ptr<RecordingViews::Core> core, std::string name)
        : RecordedView(std::move(core), std::move(name), "label")
    {}
    void setText(std::string_view text) override
    {
        log("text " + textValue(text));
        shows(text);
    }
    void setWraps(bool wraps) override { log("wraps " + onOff(wraps)); }
    void setAlignment(ui::Align align) override
    {
        // Indexed by the enum's numeric value, so the entries must follow the order of ui::Align.
        // Its first two values both read "leading".
        static constexpr const char* kAligns[] = {"leading", "leading", "center", "trailing"};
        log(std::string("alignment ") + kAligns[static_cast<int>(align)]);
    }
    void setSmallFont(bool small) override { log("small font " + onOff(small)); }
};

class RecordingButton : public RecordedView<ui::Button> {
public:
    RecordingButton(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "button"), listener_(listener)
    {}
    void setTitle(std::string_view title) override
    {
        log("title " + textValue(title));
        shows(title);
    }
    void setImage(std::shared_ptr<const platform::gfx::Image> image) override { log("image " + imageText(image)); }

    // The button has no state to change, so the listener is called as soon as reach() agrees.
    // Modifiers are named in the action only when there are some.
    void userPress(ui::Modifiers modifiers)
    {
        std::string action = "click " + name();
        if (!modifiers.none()) {
            action += " with " + ui::modifiersText(modifiers);
        }
        if (reach(action)) {
            listener_.buttonPressed(*this, modifiers);
        }
    }

private:
    Listener& listener_;
};

class RecordingCheckBox : public RecordedView<ui::CheckBox> {
public:
    RecordingCheckBox(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "checkbox"), listener_(listener)
    {}
    void setTitle(std::string_view title) override
    {
        log("title " + textValue(title));
        shows(title);
    }
    // Stores the state without telling the listener; only userToggle() reports a change.
    void setChecked(bool checked) override
    {
        log("checked " + onOff(checked));
        checked_ = checked;
    }
    bool isChecked() const override { return checked_; }

    void userToggle()
    {
        if (reach("click " + name())) {
            // Flipped before the call, since the listener reads isChecked() to learn the new
            // state.
            checked_ = !checked_;
            listener_.checkBoxToggled(*this);
        }
    }

private:
    Listener& listener_;
    bool checked_ = false;
};

// Items and selection both live in choice_, so the program's selects and the user's choices change
// the same state and the queries read it back from there.
class RecordingPopup : public RecordedView<ui::Popup> {
public:
    RecordingPopup(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "popup"), listener_(listener)
    {}
    void setItems(std::vector<ui::MenuItem> items) override
    {
        choice_.setItems(std::move(items));
        // The argument has been moved from by now, so the line and the shown items are read from
        // choice_.
        log("items " + itemsText(choice_.items(), &choice_));
        showsItems(choice_.items());
    }
    const std::vector<ui::MenuItem>& items() const override { return choice_.items(); }
    bool selectIndex(int index) override
    {
        // choice_ judges the index first. The title is looked up only after it agrees, so a
        // refused index such as -1 is written as a number and never used as a subscript.
        const bool ok = choice_.selectIndex(index);
        log(ok ? "select " + textValue(choice_.items()[index].title) : "select " + std::to_string(index) + " refused");
        return ok;
    }
    bool selectRepresented(std::string_view represented) override
    {
        const bool ok = choice_.selectRepresented(represented);
        if (ok) {
            // Dereferenced without a check because this branch runs only once choice_ has accepted
            // the same value from the same items.
            log("select " + textValue(ui::findRepresented(choice_.items(), represented)->title));
        } else {
            log("select =" + textValue(represented) + " refused");
        }
        return ok;
    }
    int selectedIndex() const override { return choice_.selectedIndex(); }
    std::string selectedRepresented() const override { return choice_.selectedRepresented(); }

    // The first enabled item with the title, through submenus.
    void userChoose(std::string_view title)
    {
        if (!reach("choose " + name() + " " + textValue(title))) {
            return;
        }
        const ui::MenuItem* item = findTitle(choice_.items(), title);
        if (item == nullptr) {
            ADD_FAILURE() << "popup " << name() << " has no enabled item " << title;
            return;
        }
        const auto& items = choice_.items();
        // Compares addresses, not titles: findTitle() returns a pointer into these same items, so
        // a match means the item stands at the top level. An equal title inside a submenu cannot
        // be mistaken for it.
        const auto top = std::find_if(items.begin(), items.end(), [&](const ui::MenuItem& i) { return &i == item; });
        if (top != items.end()) {
            choice_.selectIndex(static_cast<int>(top - items.begin()));
        } else {
            // An item inside a submenu has no top-level index, so it is selected by its
            // represented value.
            choice_.selectRepresented(item->represented);
        }
        listener_.popupChose(*this);
    }

private:
    // Searches depth first in menu order and returns null if nothing fits. A disabled item hides
    // its whole submenu, and an item with a submenu only leads into it, so its own title never
    // matches. With a submenu holding "Open" ahead of a top-level "Open", the inner one is
    // returned.
    static const ui::MenuItem* findTitle(const std::vector<ui::MenuItem>& items, std::string_view title)
    {
        for (const ui::MenuItem& item : items) {
            if (item.separator || !item.enabled) {
                continue;
            }
            if (!item.submenu.empty()) {
                if (const ui::MenuItem* inner = findTitle(item.submenu, title)) {
                    return inner;
                }
            } else if (item.title == title) {
                return &item;
            }
        }
        return nullptr;
    }

    Listener& listener_;
    ui::ChoiceState choice_;
};

// Like the popup, keeps items and selection in choice_, but its items are taken as one flat list
// of buttons.
class RecordingRadioGroup : public RecordedView<ui::RadioGroup> {
public:
    RecordingRadioGroup(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "radio"), listener_(listener)
    {}
    void setItems(std::vector<ui::MenuItem> items) override
    {
        choice_.setItems(std::move(items));
        log("items " + itemsText(choice_.items(), &choice_));
        showsItems(choice_.items());
    }
    const std::vector<ui::MenuItem>& items() const override { return choice_.items(); }
    void setColumns(int columns) override { log("columns " + std::to_string(columns)); }
    bool select(int index) override
    {
        const bool ok = choice_.selectIndex(index);
        // The title is read only for an accepted index; a refused one is logged by number.
        log(ok ? "select " + textValue(choice_.items()[index].title) : "select " + std::to_string(index) + " refused");
        return ok;
    }
    void setItemEnabled(int index, bool enabled) override
    {
        log("item " + std::to_string(index) + " enabled " + onOff(enabled));
        // Kept in choice_ as well as logged, because userChoose() looks at the enabled flag of the
        // items.
        choice_.setItemEnabled(index, enabled);
    }
    int selectedIndex() const override { return choice_.selectedIndex(); }
    std::string selectedRepresented() const override { return choice_.selectedRepresented(); }

    void userChoose(std::string_view title)
    {
        if (!reach("choose " + name() + " " + textValue(title))) {
            return;
        }
        const auto& items = choice_.items();
        for (size_t i = 0; i < items.size(); ++i) {
            // A disabled button with the title is passed over, so a later enabled one with the
            // same title can still be chosen.
            if (items[i].title == title && items[i].enabled) {
                choice_.selectIndex(static_cast<int>(i));
                listener_.radioChose(*this);
                // Leaving here means the failure below is reached only when no button matched.
                return;
            }
        }
        ADD_FAILURE() << "radio group " << name() << " has no enabled button " << title;
    }

private:
    Listener& listener_;
    ui::ChoiceState choice_;
};

// The range and value are held by range_, while the tick settings are kept here, since they matter
// only when the user lets go of the knob.
class RecordingSlider : public RecordedView<ui::Slider> {
public:
    RecordingSlider(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "slider"), listener_(listener)
    {}
    void setRange(int min, int max) override
    {
        log("range " + std::to_string(min) + ".." + std::to_string(max));
        range_.setRange(min, max);
    }
    // Affects later calls of userSlide() only: the current value is not moved to a mark, and
    // neither is one given to setValue().
    void setTicks(int interval, bool onlyTicks) override
    {
        log("ticks " + std::to_string(interval) + (onlyTicks ? " only" : ""));
        tickInterval_ = interval;
        onlyTicks_ = onlyTicks;
    }
    void setValue(int value) override
    {
        // The line holds the value as asked for; value() answers with what range_ keeps.
        log("value " + std::to_string(value));
        range_.setValue(value);
    }
    int value() const override { return range_.value(); }

    // Where the user lets the knob go: kept in range and, with only tick
    // marks, on the nearest mark.
    void userSlide(int value)
    {
        if (!reach("slide " + name() + " " + std::to_string(value))) {
            return;
        }
        // The test for a positive interval also keeps the division below from dividing by zero.
        if (onlyTicks_ && tickInterval_ > 0) {
            const int from = range_.min();
            // Marks are counted from the minimum, and adding half an interval before the integer
            // division rounds to the nearest. From 10 with interval 20, 37 gives (27 + 10) / 20 =
            // 1 and lands on 30, while 40 gives 2 and lands on 50.
            value = from + (value - from + tickInterval_ / 2) / tickInterval_ * tickInterval_;
        }
        // Comes after the rounding, which can pass the maximum: in 0..90 with interval 25, letting
        // go at 90 gives 100.
        range_.setValue(value);
        listener_.sliderMoved(*this);
    }

private:
    Listener& listener_;
    ui::RangeState range_;
    int tickInterval_ = 0;
    bool onlyTicks_ = false;
};

// Leaves the arithmetic to range_, which is given the bounds, the increment and the wrapping, and
// is then moved one step at a time.
class RecordingStepper : public RecordedView<ui::Stepper> {
public:
    RecordingStepper(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "stepper"), listener_(listener)
    {}
    void setRange(int min, int max) override
    {
        log("range " + std::to_string(min) + ".." + std::to_string(max));
        range_.setRange(min, max);
    }
    void setIncrement(int increment) override
    {
        log("increment " + std::to_string(increment));
        range_.setIncrement(increment);
    }
    void setWraps(bool wraps) override
    {
        log("wraps " + onOff(wraps));
        range_.setWraps(wraps);
    }
    void setValue(int value) override
    {
        log("value " + std::to_string(value));
        range_.setValue(value);
    }
    int value() const override { return range_.value(); }

    // One press an arrow (up for positive steps), steps times.
    void userStep(int steps)
    {
        if (!reach("step " + name() + " " + std::to_string(steps))) {
            return;
        }
        // Each press is its own step and its own report: -3 steps down three times and calls the
        // listener three times, with the value of that moment. Zero steps call nothing.
        for (int i = 0; i < std::abs(steps); ++i) {
            range_.step(steps > 0 ? 1 : -1);
            listener_.stepperStepped(*this);
        }
    }

private:
    Listener& listener_;
    ui::RangeState range_;
};

// Fields: what the user types goes through the checker a character at a
// time, as keystrokes would.
template <class Base>
class RecordingFieldOf : public RecordedView<Base> {
public:
    // Serves plain and secure fields alike. Apart from the kind, the two differ only in secure,
    // which decides whether typed text is masked in the log and in failure messages.
    RecordingFieldOf(std::shared_ptr<RecordingViews::Core> core, std::string name, const char* kind,
                     ui::TextField::Listener& listener, bool secure)
        : RecordedView<Base>(std::move(core), std::move(name), kind), listener_(listener), secure_(secure)
    {}
    void setText(std::string_view text) override
    {
        // The base class depends on the template parameter, so inherited members are found only
        // through this->.
        this->log("text " + shown(text));
        // The real text is kept even in a secure field; the masking is for the log alone.
        text_ = text;
    }
    std::string text() const override { return text_; }
    void setPlaceholder(std::string_view text) override { this->log("placeholder " + textValue(text)); }
    void setEditable(bool editable) override
    {
        this->log("editable " + onOff(editable));
        editable_ = editable;
    }
    // A checker and an editor exclude each other: setting either drops the other, even when the
    // new one is empty, so the last call decides how typing is judged.
    void setInputChecker(ui::InputChecker checker) override
    {
        // Logged before the move, after which the argument could no longer tell whether it held a
        // function.
        this->log(checker ? "checker set" : "checker none");
        editor_ = nullptr;
        checker_ = std::move(checker);
    }
    void setInputEditor(ui::InputEditor editor) override
    {
        this->log(editor ? "editor set" : "editor none");
        // Without this a checker set earlier would stay behind and judge typing again once the
        // editor was taken away.
        checker_ = nullptr;
        editor_ = std::move(editor);
    }

    // Selects all and types the text; characters the checker refuses are
    // not taken (and fail the test, since a script types what it means).
    // An editor's refusals and replacements are the field's behaviour, so
    // they are logged instead.
    void userEdit(std::string_view text)
    {
        // Branches off before reach(), because editorEdit() calls it itself and the action would
        // otherwise be offered twice.
        if (editor_) {
            editorEdit(text);
            return;
        }
        if (!this->reach("type " + this->name() + " " + shown(text))) {
            return;
        }
        if (!editable_) {
            ADD_FAILURE() << this->name() << " is not editable";
            return;
        }
        // The first character replaces the selected text; typing nothing
        // deletes it.
        std::string typed;
        // Deleting everything is judged once, as the empty text. A refusal fails the test and
        // leaves the old text in place.
        if (text.empty()) {
            if (!accepts(typed)) {
                ADD_FAILURE() << "the checker of " << this->name() << " refused an empty text";
                return;
            }
            text_.clear();
            listener_.textChanged(*this);
        }
        for (const char c : text) {
            // The checker sees the whole text as it would stand after the key, not the key alone.
            // Typing "1a2" against a digits-only checker asks about "1", "1a" and "12".
            if (!accepts(typed + c)) {
                ADD_FAILURE() << "the checker of " << this->name() << " refused " << shown(typed + c);
                // A refused character is dropped and typing goes on from what was taken so far. If
                // all are refused, text_ still holds the old text.
                continue;
            }
            typed += c;
            // typed starts out empty, so the first character taken replaces the whole old text.
            // The listener is called for each one and sees the text grow.
            text_ = typed;
            listener_.textChanged(*this);
        }
    }
    // Reports the text as it stands. Typing does not commit by itself, so a test that needs both
    // calls userEdit() first.
    void userCommit()
    {
        if (this->reach("commit " + this->name())) {
            listener_.textCommitted(*this);
        }
    }

private:
    // With no checker set, every text is accepted.
    bool accepts(const std::string& text) const { return !checker_ || checker_(text); }
    // Typing when an editor is set: each character goes through judge, which may take it, put
    // another text in its place or refuse it.
    void editorEdit(std::string_view text)
    {
        if (!this->reach("type " + this->name() + " " + shown(text))) {
            return;
        }
        if (!editable_) {
            ADD_FAILURE() << this->name() << " is not editable";
            return;
        }
        // As keystrokes, one character (not byte) at a time: the first
        // taken replaces the selection, each is judged on the whole text it
        // would leave.
        const auto judge = [this](const std::string& wanted) {
            const ui::InputVerdict verdict = editor_(wanted);
            if (verdict.beep) {
                this->log("beep");
            }
            // Acceptance is tested first, so a replacement that comes with an accepting verdict is
            // ignored.
            if (verdict.accepted) {
                text_ = wanted;
            } else if (verdict.replacement) {
                this->log("replaced " + shown(wanted) + " by " + shown(*verdict.replacement));
                text_ = *verdict.replacement;
            } else {
                this->log("refused " + shown(wanted));
                return false;
            }
            listener_.textChanged(*this);
            return true;
        };
        if (text.empty()) {
            // Deleting the selection is a single keystroke, judged on the empty text.
            judge(std::string());
            return;
        }
        // Stays true until a character is taken, so a refused first key leaves the old text
        // selected. With "ab" in the field, typing "x1" with x refused ends as "1", not "ab1".
        bool selected = true;
        for (size_t at = 0; at < text.size();) {
            const auto lead = static_cast<unsigned char>(text[at]);
            // The lead byte of a UTF-8 character tells its length: below 0xC0 one byte, below 0xE0
            // two, below 0xF0 three, otherwise four. "é" is C3 A9, so both bytes are judged
            // together.
            const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // substr stops at the end of the text, so a sequence cut short there yields just the
            // bytes that are left.
            const std::string character(text.substr(at, length));
            at += length;
            // Builds on text_ and not on the raw keys, so a replacement carries over: if "1" was
            // turned into "01", typing 2 next asks about "012".
            if (judge(selected ? character : text_ + character)) {
                selected = false;
            }
        }
    }
    // Masks with four stars whatever the length, so the log does not give that away either. Empty
    // text is not masked, which keeps clearing a secure field visible in the log.
    std::string shown(std::string_view text) const
    {
        return secure_ && !text.empty() ? std::string("****") : textValue(text);
    }

    ui::TextField::Listener& listener_;
    bool secure_;
    // Limits the user only; setText() works on a field that is not editable.
    bool editable_ = true;
    std::string text_;
    // At most one of checker_ and editor_ holds a function, and with neither set typing is taken
    // as it comes.
    ui::InputChecker checker_;
    ui::InputEditor editor_;
};

class RecordingTextField : public RecordingFieldOf<ui::TextField> {
public:
    RecordingTextField(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordingFieldOf(std::move(core), std::move(name), "field", listener, false)
    {}
};

// Reaches the listener as a ui::TextField&, so a listener that must treat secure fields
// differently has to cast, as ListenerSpy does.
class RecordingSecureField : public RecordingFieldOf<ui::SecureField> {
public:
    RecordingSecureField(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordingFieldOf(std::move(core), std::move(name), "secure", listener, true)
    {}
};

// Only logs: there is no listener, and no image or size is kept.
class RecordingImageView : public RecordedView<ui::ImageView> {
public:
    RecordingImageView(std::shared_ptr<RecordingViews::Core> core, std::string name)
        : RecordedView(std::move(core), std::move(name), "image")
    {}
    void setImage(std::shared_ptr<const platform::gfx::Image> image) override { log("image " + imageText(image)); }
    void setScaling(ui::ImageScaling scaling) override
    {
        log(std::string("scaling ") + (scaling == ui::ImageScaling::None             ? "none"
                                       : scaling == ui::ImageScaling::Proportionally ? "proportionally"
                                                                                     : "axes independently"));
    }
    void setMinimumSize(int width, int height) override
    {
        log("minimum " + std::to_string(width) + "x" + std::to_string(height));
    }
};

// A canvas logs what it is asked; its listener is the presenter's, for
// tests that act as the user.
class RecordingCanvasView : public RecordedView<ui::CanvasView> {
public:
    RecordingCanvasView(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "canvas"), listener_(listener)
    {}
    void setNeedsDisplay() override { log("needs display"); }
    void setCursor(ui::CanvasCursor cursor) override
    {
        // Indexed by the enum's numeric value, so the names must stay in the order of
        // ui::CanvasCursor.
        static constexpr const char* kNames[] = {"arrow", "crosshair", "closed hand", "pointing hand"};
        log(std::string("cursor ") + kNames[static_cast<int>(cursor)]);
    }
    // Logs the size as asked but keeps at least 1 by 1, so that userPaint() has a bitmap with some
    // area even after a size of 0x0.
    void setSize(int width, int height) override
    {
        log("size " + std::to_string(width) + "x" + std::to_string(height));
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
    }
    Listener& listener() { return listener_; }

    // The values index kVerbs in userPointer(), so the order of both must change together.
    enum class Pointer { Press, Drag, Release };
    void userPointer(Pointer what, platform::gfx::Point location, ui::Modifiers modifiers)
    {
        static constexpr const char* kVerbs[] = {"press ", "drag ", "release "};
        char at[64];
        std::snprintf(at, sizeof at, " at %g,%g", location.x, location.y);
        // The action names the phase, the canvas and the exact point, as in "press map at 12.5,40"
        // for a canvas named map.
        std::string action = kVerbs[static_cast<int>(what)] + name() + at;
        if (!modifiers.none()) {
            action += " with " + ui::modifiersText(modifiers);
        }
        if (!reach(action)) {
            return;
        }
        // Each phase has its own listener call. No state links them, so a test has to send press,
        // drag and release in the order it wants.
        switch (what) {
        case Pointer::Press:
            listener_.pointerPressed(location, modifiers);
            break;
        case Pointer::Drag:
            listener_.pointerDragged(location, modifiers);
            break;
        case Pointer::Release:
            listener_.pointerReleased(location, modifiers);
            break;
        }
    }
    // The toolkit's paint, into a bitmap of the canvas's size in the
    // canvas's flipped space.
    void userPaint()
    {
        if (!reach("paint " + name())) {
            return;
        }
        // One 32-bit value holds a pixel, hence the row length of width times 4 below. The vector
        // starts zeroed, and it is declared before the context so that it outlives it.
        std::vector<uint32_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        const std::unique_ptr<platform::gfx::Context> context =
            platform::gfx::Context::createBitmap(pixels.data(), width_, height_, static_cast<size_t>(width_) * 4,
                                                 platform::gfx::PixelLayout::RGBAPremultipliedLast);
        // Without a context the listener is not asked to draw, and the test does not fail for it.
        if (context) {
            // Moves the origin to the opposite edge and turns the y axis round. In a canvas 100
            // high, y 0 lands on 100 and y 30 on 70. The shift has to come before the scaling, or
            // it would be turned round as well.
            context->translateCTM(0, height_);
            context->scaleCTM(1, -1);
            listener_.draw(*context);
        }
    }

private:
    Listener& listener_;
    int width_ = 1;
    int height_ = 1;
};

// Hands presses to the listener and lets a test decide what the scene answers about the graphics
// hardware and the desktop.
class RecordingLayerSceneView : public RecordedView<ui::LayerSceneView> {
public:
    RecordingLayerSceneView(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "scene"), listener_(listener)
    {}
    void setSource(Source* source) override
    {
        log(source != nullptr ? "source set" : "source none");
        // Held as a plain pointer and never deleted here; null takes the source away.
        source_ = source;
    }
    void display() override { log("display"); }
    void setMinimumSize(int width, int height) override
    {
        log("minimum " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool runsFragmentPrograms() const override { return fragmentPrograms_; }
    // Read from the shared core at each call, so a change there shows at once in every scene that
    // uses the core.
    bool desktopAnimates() const override { return core_->desktopAnimates; }
    Source* source() const { return source_; }
    // What the graphics hardware answers (none by default).
    void setFragmentPrograms(bool runs) { fragmentPrograms_ = runs; }

    void userPress(platform::gfx::Point location, ui::Modifiers modifiers)
    {
        char at[64];
        // Keeps fractions, unlike ListenerSpy, which rounds: a press at 10.6,3 is offered here as
        // "at 10.6,3" and heard there as "at 11,3".
        std::snprintf(at, sizeof at, " at %g,%g", location.x, location.y);
        std::string action = "press " + name() + at;
        if (!modifiers.none()) {
            action += " with " + ui::modifiersText(modifiers);
        }
        if (reach(action)) {
            listener_.scenePressed(*this, location, modifiers);
        }
    }

private:
    Listener& listener_;
    Source* source_ = nullptr;
    bool fragmentPrograms_ = false;
};

// tabs_ and enabled_ run in parallel, and selected_ is an index into both, or -1 when there are no
// tabs.
class RecordingTabView : public RecordedView<ui::TabView> {
public:
    RecordingTabView(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "tabs"), listener_(listener)
    {}
    void setTabs(std::vector<Tab> tabs) override
    {
        tabs_ = std::move(tabs);
        // New tabs start afresh: all are enabled, whatever was disabled before, and the first is
        // selected without a call to the listener.
        enabled_.assign(tabs_.size(), true);
        selected_ = tabs_.empty() ? -1 : 0;
        std::string text;
        std::vector<ui::View*> views;
        for (size_t i = 0; i < tabs_.size(); ++i) {
            // A star marks the selected tab, which at this point is the first.
            text += (i == 0 ? "" : ", ") + textValue(tabs_[i].title) + (static_cast<int>(i) == selected_ ? "*" : "");
            shows(tabs_[i].title);
            // A tab without content keeps its index and title but gives place() nothing to put in.
            if (tabs_[i].content != nullptr) {
                views.push_back(tabs_[i].content);
            }
        }
        log("tabs [" + text + "]");
        core_->place(*this, views);
        showSelected();
    }
    // Refuses an index outside the tabs. It does not look at enabled_, so the program can show a
    // tab that the user could not choose.
    bool selectTab(int index) override
    {
        if (index < 0 || static_cast<size_t>(index) >= tabs_.size()) {
            log("select " + std::to_string(index) + " refused");
            return false;
        }
        log("select " + textValue(tabs_[index].title));
        selected_ = index;
        showSelected();
        return true;
    }
    int selectedTab() const override { return selected_; }
    void setTabEnabled(int index, bool enabled) override
    {
        log("tab " + std::to_string(index) + " enabled " + onOff(enabled));
        // An index outside the tabs is logged but changes nothing. Disabling the selected tab
        // leaves it selected.
        if (index >= 0 && static_cast<size_t>(index) < enabled_.size()) {
            enabled_[index] = enabled;
        }
    }
    void setTabBarHidden(bool hidden) override
    {
        log("tab bar hidden " + onOff(hidden));
        // Stops userChoose() only; selectTab() still works with the bar hidden.
        barHidden_ = hidden;
    }

    void userChoose(std::string_view title)
    {
        if (!reach("choose " + name() + " " + textValue(title))) {
            return;
        }
        if (barHidden_) {
            ADD_FAILURE() << "the tab bar of " << name() << " is hidden";
            return;
        }
        for (size_t i = 0; i < tabs_.size(); ++i) {
            // The first enabled tab with the title wins. Choosing the one already selected is
            // reported like any other choice.
            if (tabs_[i].title == title && enabled_[i]) {
                selected_ = static_cast<int>(i);
                showSelected();
                listener_.tabChose(*this);
                return;
            }
        }
        ADD_FAILURE() << "tab view " << name() << " has no enabled tab " << title;
    }

private:
    // Publishes the selected tab's content in the view's state, or null when there is no tab or it
    // has no content. It must run after each change of tabs_ or selected_, or shownTab would point
    // to the earlier content.
    void showSelected() { state().shownTab = selected_ >= 0 ? tabs_[selected_].content : nullptr; }

    Listener& listener_;
    std::vector<Tab> tabs_;
    std::vector<bool> enabled_;
    int selected_ = -1;
    bool barHidden_ = false;
};

// Keeps the columns, the number of rows, the selection and the cell choices, but not the cell
// texts. Rows are known by number and columns by id, and the user methods check both against this
// state before they report.
class RecordingTableView : public RecordedView<ui::TableView> {
public:
    RecordingTableView(std::shared_ptr<RecordingViews::Core> core, std::string name, Listener& listener)
        : RecordedView(std::move(core), std::move(name), "table"), listener_(listener)
    {}
    void setColumns(std::vector<ui::TableColumn> columns) override
    {
        std::string text;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ui::TableColumn& c = columns[i];
            text += (i == 0 ? "" : ", ") + textValue(c.title);
            // Only what departs from the plain case is written: the id when it differs from the
            // title, the width when positive, "fixed" when the column cannot be resized. A
            // sortable column titled Size with id size and width 80 lists those in that order.
            if (c.id != c.title) {
                text += "=" + textValue(c.id);
            }
            if (c.width > 0) {
                text += " " + std::to_string(c.width);
            }
            if (!c.resizable) {
                text += " fixed";
            }
            if (c.sortable) {
                text += " sortable";
            }
            if (c.comboBox) {
                text += " combo";
            }
            if (c.checkBox) {
                text += " check";
            }
            if (c.picture) {
                text += " picture";
            }
            if (c.cut == ui::TextCut::Middle) {
                text += " cut middle";
            }
            if (!c.titlePicture.empty()) {
                text += " title picture " + textValue(c.titlePicture);
            }
        }
        log("columns [" + text + "]");
        // Moved only after the line is built from it. Rows, selection and choices are left as they
        // were.
        columns_ = std::move(columns);
    }
    void setColumnsMovable(bool movable) override
    {
        log("movable " + onOff(movable));
        movable_ = movable;
    }
    // Cells are written by the current columns, so setColumns() has to come first or the logged
    // rows are empty. A short row is filled up with empty values, and cells beyond the last column
    // are not logged.
    void setRows(std::vector<std::vector<std::string>> rows) override
    {
        std::string text;
        for (size_t r = 0; r < rows.size() && r < RecordingViews::kLoggedRows; ++r) {
            text += r == 0 ? "" : "; ";
            for (size_t c = 0; c < columns_.size(); ++c) {
                text += (c == 0 ? "" : " | ") + textValue(c < rows[r].size() ? rows[r][c] : std::string());
            }
        }
        // Only the first kLoggedRows rows are written out; the rest are counted, so a large table
        // still gives a short line.
        if (rows.size() > RecordingViews::kLoggedRows) {
            text += "; ... " + std::to_string(rows.size() - RecordingViews::kLoggedRows) + " more";
        }
        log("rows " + std::to_string(rows.size()) + " [" + text + "]");
        rowCount_ = static_cast<int>(rows.size());
        // Selection and choices are held by row number, which means nothing once the rows are
        // replaced. The listener is not told.
        selection_.clear();
        choices_.clear();
    }
    int rowCount() const override { return rowCount_; }
    void setSelectionMode(ui::SelectionMode mode) override
    {
        log(std::string("selection mode ") + (mode == ui::SelectionMode::None     ? "none"
                                              : mode == ui::SelectionMode::Single ? "single"
                                                                                  : "multiple"));
        mode_ = mode;
        // A change of mode drops the selection, which might not be allowed in the new one.
        selection_.clear();
    }
    // Rows outside the table are dropped without a failure, and the set removes duplicates and
    // sorts. In a table of 5 rows, 4, 1, 1, 9 becomes [1, 4]. The line is logged last, so it shows
    // what was kept.
    void setSelection(std::vector<int> rows) override
    {
        selection_.clear();
        for (const int r : rows) {
            if (r >= 0 && r < rowCount_) {
                selection_.insert(r);
            }
        }
        log("selection " + selectionText());
    }
    std::vector<int> selection() const override { return {selection_.begin(), selection_.end()}; }
    void setSortIndicator(const std::string& columnId, ui::SortOrder order) override
    {
        // An empty id means no column is sorted. The indicator is only logged, not kept.
        log(columnId.empty()
                ? std::string("sort none")
                : "sort " + textValue(columnId) + (order == ui::SortOrder::Ascending ? " ascending" : " descending"));
    }
    void scrollToRow(int row) override { log("scroll to " + std::to_string(row)); }
    void setRowStyles(std::vector<ui::TableRowStyle> styles) override
    {
        std::string text;
        for (size_t r = 0; r < styles.size() && r < RecordingViews::kLoggedRows; ++r) {
            const ui::TableRowStyle& style = styles[r];
            // A row without a picture still gets a "-", so the flags that follow have something to
            // stand behind, as in "- dimmed bold".
            std::string row = style.picture.empty() ? std::string("-") : textValue(style.picture);
            row += style.dimmed ? " dimmed" : "";
            row += style.bold ? " bold" : "";
            text += (r == 0 ? "" : "; ") + row;
        }
        log("row styles [" + text + "]");
    }
    void setCellChoices(int row, std::vector<std::string> choices) override
    {
        std::string text;
        for (size_t i = 0; i < choices.size(); ++i) {
            text += (i == 0 ? "" : ", ") + textValue(choices[i]);
        }
        log("choices row " + std::to_string(row) + " [" + text + "]");
        // Choices for a row outside the table are logged but not stored, so each key in choices_
        // is a row that exists.
        if (row >= 0 && row < rowCount_) {
            choices_[row] = std::move(choices);
        }
    }
    void setRowHeight(int points) override { log("row height " + std::to_string(points)); }
    void setAlternatingRows(bool alternating) override { log("alternating rows " + onOff(alternating)); }

    void userSelect(std::vector<int> rows)
    {
        std::string text;
        for (size_t i = 0; i < rows.size(); ++i) {
            text += (i == 0 ? "" : ", ") + std::to_string(rows[i]);
        }
        if (!reach("select " + name() + " [" + text + "]")) {
            return;
        }
        // The limit counts the rows passed in, so with Single even the same row given twice is too
        // many. An empty list passes in every mode and clears the selection.
        const size_t allowed = mode_ == ui::SelectionMode::None     ? 0
                               : mode_ == ui::SelectionMode::Single ? 1
                                                                    : rows.size();
        if (rows.size() > allowed) {
            ADD_FAILURE() << "table " << name() << " takes at most " << allowed << " selected rows";
            return;
        }
        selection_.clear();
        for (const int r : rows) {
            if (r < 0 || r >= rowCount_) {
                ADD_FAILURE() << "table " << name() << " has no row " << r;
                return;
            }
            selection_.insert(r);
        }
        // Reached only when every row exists. It is called even if the selection is the same as
        // before.
        listener_.tableSelectionChanged(*this);
    }
    // The table sorts nothing itself: it passes the wish on, and any new order has to come back
    // through setRows() and setSortIndicator().
    void userSort(const std::string& columnId, ui::SortOrder order)
    {
        if (!reach("sort " + name() + " " + columnId)) {
            return;
        }
        const ui::TableColumn* c = column(columnId);
        if (c == nullptr || !c->sortable) {
            ADD_FAILURE() << "table " << name() << " has no sortable column " << columnId;
            return;
        }
        listener_.tableSortRequested(*this, columnId, order);
    }
    void userMove(std::vector<std::string> order)
    {
        std::string text;
        for (size_t i = 0; i < order.size(); ++i) {
            text += (i == 0 ? "" : ", ") + order[i];
        }
        if (!reach("move columns " + name() + " [" + text + "]")) {
            return;
        }
        std::vector<std::string> have;
        for (const ui::TableColumn& c : columns_) {
            have.push_back(c.id);
        }
        // Sorting copies of both lists tests that the new order holds the same ids, each as often
        // as before, while order itself stays as the user left it. With columns a, b, c, the order
        // c, a is turned down.
        std::vector<std::string> sortedOrder = order;
        std::sort(have.begin(), have.end());
        std::sort(sortedOrder.begin(), sortedOrder.end());
        if (!movable_ || have != sortedOrder) {
            ADD_FAILURE() << "table " << name() << " cannot take that column order";
            return;
        }
        std::vector<ui::TableColumn> moved;
        for (const std::string& id : order) {
            // column() cannot return null here, because the comparison above has matched every id.
            // It searches columns_, so that list is replaced only after the loop.
            moved.push_back(*column(id));
        }
        columns_ = std::move(moved);
        listener_.tableColumnsMoved(*this, order);
    }
    void userResize(const std::string& columnId, int width)
    {
        if (!reach("resize " + name() + " " + columnId + " " + std::to_string(width))) {
            return;
        }
        const ui::TableColumn* c = column(columnId);
        if (c == nullptr || !c->resizable) {
            ADD_FAILURE() << "table " << name() << " has no resizable column " << columnId;
            return;
        }
        // The width goes to the listener as given; columns_ keeps the width it was set with.
        listener_.tableColumnResized(*this, columnId, width);
    }
    void userChooseCell(int row, const std::string& columnId, std::string_view title)
    {
        if (!reach("choose cell " + name() + " " + std::to_string(row) + " " + columnId + " " + std::string(title))) {
            return;
        }
        const ui::TableColumn* c = column(columnId);
        if (c == nullptr || !c->comboBox) {
            ADD_FAILURE() << "table " << name() << " has no combo column " << columnId;
            return;
        }
        // Uses find() and not the index operator, which would add an empty entry for the row. A
        // row outside the table has no entry and fails here as well.
        const auto found = choices_.find(row);
        if (found == choices_.end() || found->second.empty()) {
            ADD_FAILURE() << "table " << name() << " row " << row << " offers no choices";
            return;
        }
        const std::vector<std::string>& offered = found->second;
        const auto at = std::find(offered.begin(), offered.end(), title);
        if (at == offered.end()) {
            ADD_FAILURE() << "table " << name() << " row " << row << " does not offer " << title;
            return;
        }
        // Reports the position in the row's choices: with A, B and C on offer, B gives 1. Of equal
        // titles the first is meant.
        listener_.tableCellChose(*this, row, columnId, static_cast<int>(at - offered.begin()));
    }
    // The table holds no check state, so nothing is flipped here; the listener learns which cell
    // was clicked and has to answer with new rows.
    void userClickCheck(int row, const std::string& columnId)
    {
        if (!reach("click cell " + name() + " " + std::to_string(row) + " " + columnId)) {
            return;
        }
        const ui::TableColumn* c = column(columnId);
        if (c == nullptr || !c->checkBox) {
            ADD_FAILURE() << "table " << name() << " has no check column " << columnId;
            return;
        }
        if (row < 0 || row >= rowCount_) {
            ADD_FAILURE() << "table " << name() << " has no row " << row;
            return;
        }
        listener_.tableCheckClicked(*this, row, columnId);
    }
    // Activating a row does not select it, so selection() stays as it was.
    void userActivate(int row)
    {
        if (!reach("activate " + name() + " " + std::to_string(row))) {
            return;
        }
        if (row < 0 || row >= rowCount_) {
            ADD_FAILURE() << "table " << name() << " has no row " << row;
            return;
        }
        listener_.tableRowActivated(*this, row);
    }

private:
    // Returns null for an unknown id. The pointer leads into columns_ and lasts only until that
    // list is replaced.
    const ui::TableColumn* column(const std::string& id) const
    {
        for (const ui::TableColumn& c : columns_) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }
    std::string selectionText() const
    {
        std::string text;
        for (const int r : selection_) {
            text += (text.empty() ? "" : ", ") + std::to_string(r);
        }
        return "[" + text + "]";
    }

    Listener& listener_;
    std::vector<ui::TableColumn> columns_;
    // The bound for the row checks in this class; it changes only with setRows().
    int rowCount_ = 0;
    ui::SelectionMode mode_ = ui::SelectionMode::Single;
    // A set, so selection() and the log give the rows in ascending order and without duplicates.
    std::set<int> selection_;
    std::map<int, std::vector<std::string>> choices_;
    bool movable_ = true;
};

// Only logs: it has no listener and keeps neither the fraction nor whether it is running.
class RecordingProgressIndicator : public RecordedView<ui::ProgressIndicator> {
public:
    RecordingProgressIndicator(std::shared_ptr<RecordingViews::Core> core, std::string name)
        : RecordedView(std::move(core), std::move(name), "progress")
    {}
    void setFraction(std::optional<double> fraction) override { log(fractionText(fraction)); }
    void start() override { log("start"); }
    void stop() override { log("stop"); }
    void setDisplayedWhenStopped(bool displayed) override { log("displayed when stopped " + onOff(displayed)); }
    void setBarImage(std::shared_ptr<const platform::gfx::Image> image) override
    {
        log("bar image " + imageText(image));
    }
};

}  // namespace test_support
