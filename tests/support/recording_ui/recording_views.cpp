// The recording factory: the log, where views stand, the script of user
// actions and of modal answers.

#include "test_support/recording_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "recorded_controls.h"
#include "recorded_windows.h"
#include "test_support/harness_files.h"

namespace test_support {

void RecordingViews::Core::log(std::string line)
{
    lines.push_back(std::move(line));
}

// Looks up the kind by address and falls back to "?" for an element that is not registered, so the
// line is written either way, as in "button OK: title Print".
void RecordingViews::Core::logView(const ui::Element& e, std::string_view what)
{
    const auto it = nodes.find(&e);
    log((it != nodes.end() ? it->second.kind : std::string("?")) + " " + e.name() + ": " + std::string(what));
}

// Sets the complete content of a container, replacing what stood there. Clearing comes first, so
// views missing from the new list end up with no container. Each node holds a single container
// pointer, so placing a view here also takes it out of wherever it stood before. No pointer in the
// list may be null.
void RecordingViews::Core::place(const ui::Element& container, const std::vector<ui::View*>& views)
{
    for (auto& [element, n] : nodes) {
        if (n.container == &container) {
            n.container = nullptr;
        }
    }
    for (ui::View* v : views) {
        node(*v).container = const_cast<ui::Element*>(&container);
    }
}

// Climbs from container to container until there is none, then accepts the outermost element only
// if it is a window. An element in an unplaced box therefore yields null, and a window yields
// itself.
const ui::Element* RecordingViews::Core::windowOf(const ui::Element& e) const
{
    const ui::Element* at = &e;
    for (;;) {
        const auto it = nodes.find(at);
        if (it == nodes.end() || it->second.container == nullptr) {
            return it != nodes.end() && it->second.kind == "window" ? at : nullptr;
        }
        at = it->second.container;
    }
}

// Walks outwards and returns the first obstacle as a sentence for the failure message; an empty
// string means the user can reach the element. The innermost obstacle wins, and at one level
// disabled is reported before hidden.
std::string RecordingViews::Core::unreachable(const ui::Element& e) const
{
    const ui::Element* at = &e;
    const ui::Element* inner = nullptr;
    for (;;) {
        const auto it = nodes.find(at);
        if (it == nodes.end()) {
            return "the view is gone";
        }
        const Node& n = it->second;
        if (!n.enabled) {
            return n.kind + " " + at->name() + " is disabled";
        }
        if (n.hidden) {
            return n.kind + " " + at->name() + " is hidden";
        }
        // inner is the element the walk just came from, so it is the tab's direct content. It is
        // null when the walk starts at the tab view itself, which can be used whichever tab is
        // shown.
        if (n.kind == "tabs" && inner != nullptr && n.shownTab != inner) {
            return "the tab holding " + inner->name() + " is not shown";
        }
        if (n.kind == "window") {
            if (!n.shown) {
                return "window " + at->name() + " is not shown";
            }
            // A sheet points at its parent and not the other way round, so finding one that blocks
            // this window takes a search through the nodes.
            for (const auto& [other, o] : nodes) {
                if (o.shown && o.sheetParent == at) {
                    return "window " + at->name() + " is blocked by " + o.kind + " " + other->name();
                }
            }
        }
        // An outermost element that is no window still counts as reachable, which lets a test
        // drive a box that was never placed.
        if (n.container == nullptr) {
            return {};
        }
        inner = at;
        at = n.container;
    }
}

// Runs without waiting: it logs the alert, hands its texts to shows(), then takes the next
// scripted answer for this name. The line is logged before the answer is looked up, so the log
// shows the alert even when the script has no answer for it.
ui::AlertAnswer RecordingAlertView::run(const ui::AlertContent& content, ui::Window* parent)
{
    static constexpr const char* kStyles[] = {"informational", "warning", "critical"};
    std::vector<std::string> buttons = content.buttons;
    // At most three buttons are kept, and an alert without buttons gets "OK". The answer is later
    // checked against this adjusted list, so button 3 is out of range even if the content named
    // four.
    if (buttons.size() > 3) {
        buttons.resize(3);
    }
    if (buttons.empty()) {
        buttons.push_back("OK");
    }
    std::string text = std::string("run ") + kStyles[static_cast<int>(content.style)] + " " +
                       quotedText(content.title) + " " + quotedText(content.message) + " [";
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The star goes to the first button and "(cancel)" to the one at cancelButton, so Print
        // and Cancel with cancelButton 1 read "[Print*, Cancel (cancel)]". An index outside the
        // list marks nothing.
        text += (i == 0 ? "" : ", ") + textValue(buttons[i]) + (i == 0 ? "*" : "") +
                (static_cast<int>(i) == content.cancelButton ? " (cancel)" : "");
    }
    text += "]";
    if (content.suppression) {
        text += " suppression " + quotedText(*content.suppression);
    }
    if (parent != nullptr) {
        text += " on " + parent->name();
    }
    log(text);
    shows(content.title);
    shows(content.message);
    for (const std::string& button : buttons) {
        shows(button);
    }

    // Indexing creates an empty queue for a name that was never scripted. That is harmless later,
    // because the destructor complains only about queues with something left.
    auto& queue = core_->alertAnswers[name()];
    if (queue.empty()) {
        ADD_FAILURE() << "alert " << name() << " runs with no scripted answer";
        log("answer aborted");
        return {ui::AlertAnswer::kAborted, false};
    }
    ui::AlertAnswer answer = queue.front();
    queue.pop_front();
    // An index outside the list is turned into kAborted here, before the log line below uses it to
    // look up the button's title.
    if (answer.button < 0 || static_cast<size_t>(answer.button) >= buttons.size()) {
        ADD_FAILURE() << "alert " << name() << " has no button " << answer.button;
        answer.button = ui::AlertAnswer::kAborted;
    }
    // A scripted tick counts only if the alert offers a suppression box; otherwise it is dropped
    // from both the log and the result.
    answer.suppressed = answer.suppressed && content.suppression.has_value();
    log(answer.button == ui::AlertAnswer::kAborted
            ? std::string("answer aborted")
            : "answer " + textValue(buttons[answer.button]) + (answer.suppressed ? ", suppressed" : ""));
    return answer;
}

// Works like the alert: log the request, then take the next scripted answer for this name. An
// empty optional in the queue is a scripted cancel and passes quietly, whereas an empty queue
// fails the test and then also returns as a cancel.
std::optional<std::string> RecordingFileChooser::run(const ui::FileChooserOptions& options, ui::Window* parent)
{
    static constexpr const char* kModes[] = {"open", "save", "folder"};
    std::string text = std::string("run ") + kModes[static_cast<int>(options.mode)] + " " + quotedText(options.title);
    if (!options.folder.empty()) {
        text += " in " + options.folder;
    }
    if (!options.fileName.empty()) {
        text += " name " + textValue(options.fileName);
    }
    if (!options.extensions.empty()) {
        text += " types [";
        for (size_t i = 0; i < options.extensions.size(); ++i) {
            text += (i == 0 ? "" : ", ") + options.extensions[i];
        }
        text += "]";
    }
    if (parent != nullptr) {
        text += " on " + parent->name();
    }
    log(text);
    auto& queue = core_->fileAnswers[name()];
    if (queue.empty()) {
        ADD_FAILURE() << "file chooser " << name() << " runs with no scripted answer";
        log("answer cancel");
        return std::nullopt;
    }
    // The answer is moved out before pop_front destroys the element it came from.
    std::optional<std::string> answer = std::move(queue.front());
    queue.pop_front();
    log(answer ? "answer " + textValue(*answer) : std::string("answer cancel"));
    return answer;
}

RecordingViews::RecordingViews() : core_(std::make_shared<Core>())
{}

// Fails the test for scripted answers and modal runs that were never used, so a dialog that did
// not appear is noticed even when the test checks nothing about it. EXPECT lets the remaining
// queues be reported too.
RecordingViews::~RecordingViews()
{
    for (const auto& [name, queue] : core_->alertAnswers) {
        EXPECT_TRUE(queue.empty()) << "alert " << name << " left " << queue.size() << " scripted answers";
    }
    for (const auto& [name, queue] : core_->fileAnswers) {
        EXPECT_TRUE(queue.empty()) << "file chooser " << name << " left " << queue.size() << " scripted answers";
    }
    for (const auto& [name, queue] : core_->modalActions) {
        EXPECT_TRUE(queue.empty()) << "window " << name << " left " << queue.size() << " scripted modal runs";
    }
}

// Returns the live log and not a copy: later actions add to it, and takeLines() or clear() empties
// it.
const std::vector<std::string>& RecordingViews::lines() const
{
    return core_->lines;
}

const std::vector<std::string>& RecordingViews::shownTexts() const
{
    return core_->shown;
}

// Returns one line for each text that looks like an identifier, or an empty string if there is
// none. Texts with a space or a line end are passed over as sentences.
std::string textsThatAreNoWords(const std::vector<std::string>& texts)
{
    std::string faults;
    for (const std::string& text : texts) {
        if (text.find(' ') != std::string::npos || text.find('\n') != std::string::npos) {
            continue;
        }
        const char* fault = nullptr;
        if (text.find('_') != std::string::npos || text.find("%@") != std::string::npos) {
            fault = "a key";
        }
        // Looks for a lower-case letter directly followed by a capital, as in "StatusSheet" at
        // "sS". It is skipped once the text counts as a key, so "PaperSize_100" is reported once,
        // as a key. The casts are needed because these character functions are undefined for
        // negative values.
        for (size_t i = 1; fault == nullptr && i < text.size(); ++i) {
            if (std::islower(static_cast<unsigned char>(text[i - 1])) != 0 &&
                std::isupper(static_cast<unsigned char>(text[i])) != 0) {
                fault = "a keyword";
            }
        }
        if (fault != nullptr) {
            faults += text + ": " + fault + "\n";
        }
    }
    return faults;
}

// Joins the log with a line end after every line, the last included, and leaves the log as it is.
std::string RecordingViews::text() const
{
    std::string out;
    for (const std::string& line : core_->lines) {
        out += line + "\n";
    }
    return out;
}

// Hands over the log and leaves it empty, so the next call returns only what came after this one.
// The shown texts stay; clear() drops both.
std::vector<std::string> RecordingViews::takeLines()
{
    std::vector<std::string> out;
    out.swap(core_->lines);
    return out;
}

void RecordingViews::clear()
{
    core_->lines.clear();
    core_->shown.clear();
}

// Finds the elements whose own name is the last part of the path and whose containers carry the
// earlier parts in order. Containers in between may be left out: "Main/OK" finds a button OK in a
// box Options in the window Main, and so does "Options/OK".
std::vector<ui::Element*> RecordingViews::matches(std::string_view path) const
{
    std::vector<std::string_view> parts;
    // Splits at each slash. Even an empty path yields one part, so parts.back() below always
    // exists.
    for (size_t from = 0;;) {
        const size_t slash = path.find('/', from);
        parts.push_back(path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos) {
            break;
        }
        from = slash + 1;
    }
    std::vector<ui::Element*> found;
    for (const auto& [element, n] : core_->nodes) {
        if (element->name() != parts.back()) {
            continue;
        }
        // The outer names must be met, innermost last, on the way out.
        int outer = static_cast<int>(parts.size()) - 2;
        // outer is the index of the next name to meet, counted down from the innermost. For
        // "Main/Options/OK" it starts at 1, drops to 0 at Options and to -1 at Main. A path with
        // one part starts at -1, so the loop does not run and the name alone decides.
        for (auto it = core_->nodes.find(element); outer >= 0 && it != core_->nodes.end() && it->second.container;
             it = core_->nodes.find(it->second.container)) {
            if (it->second.container->name() == parts[outer]) {
                --outer;
            }
        }
        // If outer is still 0 or more, the walk ran out of containers before meeting all the
        // names.
        if (outer < 0) {
            found.push_back(const_cast<ui::Element*>(element));
        }
    }
    return found;
}

// Demands exactly one match. None or several fail the test and give null, because picking one of
// several would make the script depend on the order of the nodes.
ui::Element* RecordingViews::findElement(std::string_view path) const
{
    const std::vector<ui::Element*> found = matches(path);
    if (found.size() > 1) {
        ADD_FAILURE() << "\"" << path << "\" names more than one view; say which window or box holds it";
        return nullptr;
    }
    if (found.empty()) {
        ADD_FAILURE() << "no view at \"" << path << "\"";
        return nullptr;
    }
    return found.front();
}

void RecordingViews::failWrongKind(const ui::Element* found, std::string_view path) const
{
    // Null means findElement() has already failed the test, so staying silent here keeps it at one
    // failure for one mistake.
    if (found != nullptr) {
        ADD_FAILURE() << "the view at \"" << path << "\" is a " << core_->nodes.at(found).kind
                      << ", not of the kind asked";
    }
}

// Asks only whether something stands at the path. Several matches count as yes, nothing is logged
// or failed, and the element may be hidden or disabled.
bool RecordingViews::has(std::string_view path) const
{
    return !matches(path).empty();
}

// Unlike has(), this needs a single match, so an ambiguous path gives false without failing the
// test.
bool RecordingViews::reachable(std::string_view path) const
{
    const std::vector<ui::Element*> found = matches(path);
    return found.size() == 1 && core_->unreachable(*found.front()).empty();
}

// The kind is found by trying the casts in turn. A null from findElement() fails both casts and
// ends in failWrongKind(), which ignores it. Modifiers reach only a button; a check box toggles
// without them.
void RecordingViews::click(std::string_view path, ui::Modifiers modifiers)
{
    ui::Element* e = findElement(path);
    if (auto* b = dynamic_cast<RecordingButton*>(e)) {
        b->userPress(modifiers);
    } else if (auto* c = dynamic_cast<RecordingCheckBox*>(e)) {
        c->userToggle();
    } else {
        failWrongKind(e, path);
    }
}

// A press works on a layer scene or a canvas, while drag() and release() look for a canvas only.
void RecordingViews::press(std::string_view path, platform::gfx::Point location, ui::Modifiers modifiers)
{
    ui::Element* e = findElement(path);
    if (auto* v = dynamic_cast<RecordingLayerSceneView*>(e)) {
        v->userPress(location, modifiers);
    } else if (auto* c = dynamic_cast<RecordingCanvasView*>(e)) {
        c->userPointer(RecordingCanvasView::Pointer::Press, location, modifiers);
    } else {
        failWrongKind(e, path);
    }
}

void RecordingViews::drag(std::string_view path, platform::gfx::Point location, ui::Modifiers modifiers)
{
    if (auto* c = find<RecordingCanvasView>(path)) {
        c->userPointer(RecordingCanvasView::Pointer::Drag, location, modifiers);
    }
}

void RecordingViews::release(std::string_view path, platform::gfx::Point location, ui::Modifiers modifiers)
{
    if (auto* c = find<RecordingCanvasView>(path)) {
        c->userPointer(RecordingCanvasView::Pointer::Release, location, modifiers);
    }
}

void RecordingViews::paint(std::string_view path)
{
    if (auto* c = find<RecordingCanvasView>(path)) {
        c->userPaint();
    }
}

// One verb serves popups, radio groups and tab views; each view resolves the title among its own
// entries.
void RecordingViews::choose(std::string_view path, std::string_view title)
{
    ui::Element* e = findElement(path);
    if (auto* p = dynamic_cast<RecordingPopup*>(e)) {
        p->userChoose(title);
    } else if (auto* r = dynamic_cast<RecordingRadioGroup*>(e)) {
        r->userChoose(title);
    } else if (auto* t = dynamic_cast<RecordingTabView*>(e)) {
        t->userChoose(title);
    } else {
        failWrongKind(e, path);
    }
}

namespace {

// Both kinds of field take the same edits.
template <class Fn>
bool withField(ui::Element* e, Fn fn)
{
    // The callable is generic and is instantiated once for each class, so both classes must offer
    // the methods it calls, with no need for a common base. False means the element is neither
    // kind of field, or null.
    if (auto* f = dynamic_cast<RecordingTextField*>(e)) {
        fn(*f);
        return true;
    }
    if (auto* s = dynamic_cast<RecordingSecureField*>(e)) {
        fn(*s);
        return true;
    }
    return false;
}

}  // namespace

// A full entry: the edit followed by the commit, in that order, so the listener hears the changes
// before the committed text.
void RecordingViews::type(std::string_view path, std::string_view text)
{
    ui::Element* e = findElement(path);
    if (!withField(e, [&](auto& f) {
            f.userEdit(text);
            f.userCommit();
        })) {
        failWrongKind(e, path);
    }
}

// Leaves the text uncommitted, which lets a test look at the state before Return. It is still
// logged as "> type".
void RecordingViews::edit(std::string_view path, std::string_view text)
{
    ui::Element* e = findElement(path);
    if (!withField(e, [&](auto& f) { f.userEdit(text); })) {
        failWrongKind(e, path);
    }
}

void RecordingViews::commit(std::string_view path)
{
    ui::Element* e = findElement(path);
    if (!withField(e, [&](auto& f) { f.userCommit(); })) {
        failWrongKind(e, path);
    }
}

void RecordingViews::slide(std::string_view path, int value)
{
    if (auto* s = find<RecordingSlider>(path)) {
        s->userSlide(value);
    }
}

// The sign gives the direction; -1 is one press downwards.
void RecordingViews::step(std::string_view path, int steps)
{
    if (auto* s = find<RecordingStepper>(path)) {
        s->userStep(steps);
    }
}

void RecordingViews::selectRows(std::string_view path, std::vector<int> rows)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userSelect(std::move(rows));
    }
}

void RecordingViews::sortBy(std::string_view path, const std::string& columnId, ui::SortOrder order)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userSort(columnId, order);
    }
}

void RecordingViews::moveColumns(std::string_view path, std::vector<std::string> order)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userMove(std::move(order));
    }
}

void RecordingViews::resizeColumn(std::string_view path, const std::string& columnId, int width)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userResize(columnId, width);
    }
}

// The cell is addressed by row and column id, the choice by its title.
void RecordingViews::chooseCell(std::string_view path, int row, const std::string& columnId, std::string_view title)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userChooseCell(row, columnId, title);
    }
}

void RecordingViews::clickCell(std::string_view path, int row, const std::string& columnId)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userClickCheck(row, columnId);
    }
}

void RecordingViews::activateRow(std::string_view path, int row)
{
    if (auto* t = find<RecordingTableView>(path)) {
        t->userActivate(row);
    }
}

// Takes the item's represented value and not its title, so a script does not depend on the wording
// of the menu.
void RecordingViews::chooseMenu(std::string_view menuBar, std::string_view represented)
{
    if (auto* m = find<RecordingMenuBar>(menuBar)) {
        m->userChoose(represented);
    }
}

void RecordingViews::chooseTrayItem(std::string_view tray, std::string_view represented)
{
    if (auto* t = find<RecordingTrayIcon>(tray)) {
        t->userChoose(represented);
    }
}

void RecordingViews::clickTray(std::string_view tray)
{
    if (auto* t = find<RecordingTrayIcon>(tray)) {
        t->userClick();
    }
}

void RecordingViews::cancelProgress(std::string_view sheet)
{
    if (auto* s = find<RecordingProgressSheet>(sheet)) {
        s->userCancel();
    }
}

void RecordingViews::close(std::string_view window)
{
    if (auto* w = find<RecordingWindow>(window)) {
        w->userClose();
    }
}

void RecordingViews::holdModifiers(std::string_view window, ui::Modifiers held)
{
    if (auto* w = find<RecordingWindow>(window)) {
        w->userModifiers(held);
    }
}

// Moves the key state between windows. The request is logged even if the window is already key,
// but then no window is told anything.
void RecordingViews::focus(std::string_view window)
{
    auto* w = find<RecordingWindow>(window);
    if (w == nullptr) {
        return;
    }
    core_->log("> focus " + w->name());
    if (core_->keyWindow == w) {
        return;
    }
    // The remembered pointer may belong to a window that has since been destroyed, so it is looked
    // up among the nodes before it is used. The old window is told first, while keyWindow still
    // names it, and the new one after the change.
    if (core_->keyWindow != nullptr && core_->nodes.contains(core_->keyWindow)) {
        const_cast<RecordingWindow*>(static_cast<const RecordingWindow*>(core_->keyWindow))->becomeKey(false);
    }
    core_->keyWindow = w;
    w->becomeKey(true);
}

// Answers queue up by alert name and are used in the order given. The button index is not checked
// here but when the alert runs, since its buttons are unknown until then.
void RecordingViews::answerAlert(std::string name, int button, bool suppressed)
{
    core_->alertAnswers[std::move(name)].push_back({button, suppressed});
}

// An empty path scripts a cancel.
void RecordingViews::answerFileChooser(std::string name, std::optional<std::string> path)
{
    core_->fileAnswers[std::move(name)].push_back(std::move(path));
}

// Queues the actions for a later modal run of this window. Each entry has to be used up before the
// factory is destroyed, or the destructor fails the test.
void RecordingViews::whileModal(std::string window, std::function<void()> actions)
{
    core_->modalActions[std::move(window)].push_back(std::move(actions));
}

// This setter and the three after it only store a value in the shared core. They log nothing, so a
// test can call them without changing the lines it expects.
void RecordingViews::setTrayAvailable(bool available)
{
    core_->trayAvailable = available;
}

void RecordingViews::setDesktopAnimates(bool animates)
{
    core_->desktopAnimates = animates;
}

void RecordingViews::setAvailableArea(const platform::gfx::Rect& area)
{
    core_->availableArea = area;
}

void RecordingViews::setNotificationsTaken(bool taken)
{
    core_->notificationsTaken = taken;
}

// Each factory method from here to notification() passes the same core to the new object. That
// sharing is what puts the lines of all views into one log and lets a path reach from one view to
// its containers.
std::unique_ptr<ui::Window> RecordingViews::window(std::string name, ui::WindowKind kind,
                                                   ui::Window::Listener& listener, ui::Window* parent)
{
    return std::make_unique<RecordingWindow>(core_, std::move(name), kind, listener, parent);
}

std::unique_ptr<ui::Box> RecordingViews::box(std::string name, ui::BoxStyle style)
{
    return std::make_unique<RecordingBox>(core_, std::move(name), style);
}

std::unique_ptr<ui::Label> RecordingViews::label(std::string name)
{
    return std::make_unique<RecordingLabel>(core_, std::move(name));
}

std::unique_ptr<ui::Button> RecordingViews::button(std::string name, ui::Button::Listener& listener)
{
    return std::make_unique<RecordingButton>(core_, std::move(name), listener);
}

std::unique_ptr<ui::CheckBox> RecordingViews::checkBox(std::string name, ui::CheckBox::Listener& listener)
{
    return std::make_unique<RecordingCheckBox>(core_, std::move(name), listener);
}

std::unique_ptr<ui::Popup> RecordingViews::popup(std::string name, ui::Popup::Listener& listener)
{
    return std::make_unique<RecordingPopup>(core_, std::move(name), listener);
}

std::unique_ptr<ui::RadioGroup> RecordingViews::radioGroup(std::string name, ui::RadioGroup::Listener& listener)
{
    return std::make_unique<RecordingRadioGroup>(core_, std::move(name), listener);
}

std::unique_ptr<ui::Slider> RecordingViews::slider(std::string name, ui::Slider::Listener& listener)
{
    return std::make_unique<RecordingSlider>(core_, std::move(name), listener);
}

std::unique_ptr<ui::Stepper> RecordingViews::stepper(std::string name, ui::Stepper::Listener& listener)
{
    return std::make_unique<RecordingStepper>(core_, std::move(name), listener);
}

std::unique_ptr<ui::TextField> RecordingViews::textField(std::string name, ui::TextField::Listener& listener)
{
    return std::make_unique<RecordingTextField>(core_, std::move(name), listener);
}

// Reports to the same listener type as a plain text field, so one presenter can serve both kinds.
std::unique_ptr<ui::SecureField> RecordingViews::secureField(std::string name, ui::TextField::Listener& listener)
{
    return std::make_unique<RecordingSecureField>(core_, std::move(name), listener);
}

std::unique_ptr<ui::ImageView> RecordingViews::imageView(std::string name)
{
    return std::make_unique<RecordingImageView>(core_, std::move(name));
}

std::unique_ptr<ui::CanvasView> RecordingViews::canvasView(std::string name, ui::CanvasView::Listener& listener)
{
    return std::make_unique<RecordingCanvasView>(core_, std::move(name), listener);
}

std::unique_ptr<ui::LayerSceneView> RecordingViews::layerSceneView(std::string name,
                                                                   ui::LayerSceneView::Listener& listener)
{
    return std::make_unique<RecordingLayerSceneView>(core_, std::move(name), listener);
}

std::unique_ptr<ui::TabView> RecordingViews::tabView(std::string name, ui::TabView::Listener& listener)
{
    return std::make_unique<RecordingTabView>(core_, std::move(name), listener);
}

std::unique_ptr<ui::TableView> RecordingViews::tableView(std::string name, ui::TableView::Listener& listener)
{
    return std::make_unique<RecordingTableView>(core_, std::move(name), listener);
}

std::unique_ptr<ui::ProgressIndicator> RecordingViews::progressIndicator(std::string name)
{
    return std::make_unique<RecordingProgressIndicator>(core_, std::move(name));
}

std::unique_ptr<ui::MenuBar> RecordingViews::menuBar(std::string name, ui::MenuBar::Listener& listener)
{
    return std::make_unique<RecordingMenuBar>(core_, std::move(name), listener);
}

std::unique_ptr<ui::Alert> RecordingViews::alert(std::string name)
{
    return std::make_unique<RecordingAlertView>(core_, std::move(name));
}

std::unique_ptr<ui::ProgressSheet> RecordingViews::progressSheet(std::string name,
                                                                 ui::ProgressSheet::Listener& listener)
{
    return std::make_unique<RecordingProgressSheet>(core_, std::move(name), listener);
}

std::unique_ptr<ui::FileChooser> RecordingViews::fileChooser(std::string name)
{
    return std::make_unique<RecordingFileChooser>(core_, std::move(name));
}

std::unique_ptr<ui::TrayIcon> RecordingViews::trayIcon(std::string name, ui::TrayIcon::Listener& listener)
{
    return std::make_unique<RecordingTrayIcon>(core_, std::move(name), listener);
}

std::unique_ptr<ui::Notification> RecordingViews::notification(std::string name)
{
    return std::make_unique<RecordingNotification>(core_, std::move(name));
}

void RecordingViews::beep()
{
    core_->log("beep");
}

// A made-up width of 6 for each character, so layout results do not depend on installed fonts.
// Counting the bytes that are not UTF-8 continuation bytes gives the number of code points: "é" is
// two bytes but one character, so its width is 6 and not 12.
double RecordingViews::smallTextWidth(std::string_view text) const
{
    // Continuation bytes belong to the character before them.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return 6.0 * static_cast<double>(characters);
}

const ui::Window* RecordingViews::keyWindow() const
{
    // A destroyed window leaves its address behind in keyWindow, so the lookup must come before
    // the cast, which would otherwise read a dead object.
    if (core_->keyWindow == nullptr || !core_->nodes.contains(core_->keyWindow)) {
        return nullptr;
    }
    const auto* window = dynamic_cast<const ui::Window*>(core_->keyWindow);
    // A hidden window is not reported as key, yet the stored pointer stays, so the same window is
    // reported again once it is visible.
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Compares a log with its reviewed file. With VORNA_UPDATE_GOLDEN set to exactly "1" it writes the
// file instead and compares nothing, so such a run says nothing about whether the log is right.
void expectReviewedLog(const std::string& log, const std::string& reviewedFile)
{
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writeTextFile(reviewedFile, log)) << reviewedFile;
        return;
    }
    const std::string reviewed = readTextFile(reviewedFile);
    // An empty text counts as no reviewed log, so an empty log cannot pass against an empty file.
    // The fatal check stops here and spares the reader a second failure from the comparison.
    ASSERT_FALSE(reviewed.empty()) << "no reviewed log " << reviewedFile << "; write it with VORNA_UPDATE_GOLDEN=1";
    EXPECT_EQ(log, reviewed) << "the log differs from " << reviewedFile;
}

}  // namespace test_support
